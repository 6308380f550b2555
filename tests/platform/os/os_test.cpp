// File lookup, listing, plain-name checks and atomic replacement.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>

#include "platform/error.h"
#include "platform/os/atomic_file.h"
#include "platform/os/os.h"
#include "support/scratch_dir.h"

namespace {

using namespace kv::os;

// Checks the kv::os helpers against real files in a scratch directory. Each test sets up files
// with touch(), calls the code under test, then compares contents through read() and the whole
// listing through entries(), which also exposes leftover temporaries. The crash tests fork a child
// that dies in the middle of a write and hands its temporary's name back through a pipe.
class OsTest : public ::testing::Test {
 protected:
  void touch(const std::string& name, const std::string& text = "x") { std::ofstream(dir_ + name) << text; }
  std::string read(const std::string& name) {
    std::ifstream in(dir_ + name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Names of every entry of the directory, sorted.
  std::vector<std::string> entries() {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    // Byte order puts a leading dot before letters, so a temporary sorts ahead of "T.DBF".
    std::sort(out.begin(), out.end());
    return out;
  }
  // A child process writes half of a new T.DBF and is then ended by the signal;
  // returns the name of the child's temporary.
  std::string killedWhileWriting(int sig) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
      AtomicFile f(dir_ + "T.DBF");
      f.write("half");
      std::string name = baseName(f.tempPath());
      if (::write(fds[1], name.data(), name.size()) < 0) _exit(2);
      close(fds[1]);
      // Death by signal runs no destructor, so f cannot clean up here. If the signal does not end
      // the child, _exit(3) does, and the WIFSIGNALED check in the parent fails.
      raise(sig);
      _exit(3);
    }
    // The parent must drop its own write end, or the read below would block forever when the child
    // dies before writing.
    close(fds[1]);
    char buf[256];
    ssize_t n = ::read(fds[0], buf, sizeof buf);
    close(fds[0]);
    int status = 0;
    // Waiting here means the child is gone before the caller looks at the directory.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig);
    return std::string(buf, n > 0 ? size_t(n) : 0);
  }
  kvtest::ScratchDir scratch_{"kvos"};
  // Initialised from scratch_, so it must stay declared after it.
  const std::string dir_ = scratch_.slash();
};

TEST_F(OsTest, FindsExactNameFirstThenIgnoringCase) {
  touch("cust.dbf");
  touch("Orders.NTX");
  EXPECT_EQ(findFile(dir_ + "cust.dbf"), dir_ + "cust.dbf");
  EXPECT_EQ(findFile(dir_ + "CUST.DBF"), dir_ + "cust.dbf");
  EXPECT_EQ(findFile(dir_ + "orders.ntx"), dir_ + "Orders.NTX");
  EXPECT_FALSE(findFile(dir_ + "missing.dbf"));
  // Needs a case-sensitive file system, where this is a second file beside cust.dbf.
  touch("CUST.DBF");
  EXPECT_EQ(findFile(dir_ + "CUST.DBF"), dir_ + "CUST.DBF") << "an exact match wins";
  std::filesystem::create_directory(dir_ + "sub.dbf");
  EXPECT_FALSE(findFile(dir_ + "SUB.DBF")) << "directories are not files";
}

TEST_F(OsTest, ListsMatchingFilesSortedIgnoringCase) {
  for (const char* n : {"b.DBF", "A.dbf", "c.ntx", "notes.txt", "ab.dbf.bak"}) touch(n);
  // The pattern must cover the whole name, so ab.dbf.bak is left out.
  EXPECT_EQ(listDir(dir_, "*.DBF"), (std::vector<std::string>{"A.dbf", "b.DBF"}));
  EXPECT_EQ(listDir(dir_, "?.*"), (std::vector<std::string>{"A.dbf", "b.DBF", "c.ntx"}));
  EXPECT_TRUE(listDir(dir_ + "nowhere", "*").empty());
  // The dot in a pattern is literal: "*.*" does not match "noext", unlike in DOS.
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {{"*", "", true}, {"*.bro", "X.BRO", true}, {"a*b*c", "aXXbYc", true}, {"a*b*c", "aXXbY", false},
               {"??", "abc", false}, {"*.*", "noext", false}};
  for (const auto& c : cases) EXPECT_EQ(wildMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(OsTest, PlainFileNames) {
  for (const char* ok : {"CUST.DBF", "a b.ksv", "x"}) EXPECT_TRUE(isPlainFileName(ok)) << ok;
  // Backslash and colon are refused although POSIX allows them in names. The last entry holds a
  // real tab character followed by "here".
  for (const char* bad : {"", ".", "..", "../x", "dir/x", "C:X.DBF", "a\\b", "tab\there"})
    EXPECT_FALSE(isPlainFileName(bad)) << bad;
}

TEST_F(OsTest, ReplaceFileIsAllOrNothing) {
  touch("design.ksv", "old");
  replaceFile(dir_ + "design.ksv", "new contents");
  EXPECT_EQ(read("design.ksv"), "new contents");
  replaceFile(dir_ + "fresh.prg", "made");
  EXPECT_EQ(read("fresh.prg"), "made");
  if (geteuid() != 0) {  // root may write anywhere, so the refusal cannot be shown
    // Without write permission on the directory no temporary can be created, though design.ksv
    // itself stays writable. The mode is put back before the content is checked.
    chmod(dir_.c_str(), 0555);
    EXPECT_THROW(replaceFile(dir_ + "design.ksv", "lost"), kv::RuntimeError);
    chmod(dir_.c_str(), 0755);
    EXPECT_EQ(read("design.ksv"), "new contents");
  }
  EXPECT_THROW(replaceFile(dir_ + "no/such/dir.ksv", "x"), kv::RuntimeError);
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 2u) << "no temporary file left behind";
}

TEST_F(OsTest, AtomicFileKeepsPermissionsAndLeavesNothingUncommitted) {
  touch("T.DBF", "old");
  chmod((dir_ + "T.DBF").c_str(), 0600);
  {
    AtomicFile f(dir_ + "T.DBF");
    f.write("ne");
    f.write("w");
    // Overwrites the first byte of what was already written: "ne" + "w" gives "new", then "New".
    f.writeAt(0, "N");
    EXPECT_EQ(read("T.DBF"), "old") << "nothing reaches the target before commit";
    f.commit();
  }
  EXPECT_EQ(read("T.DBF"), "New");
  struct stat st;
  ASSERT_EQ(stat((dir_ + "T.DBF").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  {
    // Goes out of scope without commit(), so its temporary must vanish and the target stay as it
    // was.
    AtomicFile f(dir_ + "T.DBF");
    f.write("abandoned");
  }
  EXPECT_EQ(read("T.DBF"), "New");
  EXPECT_EQ(entries(), std::vector<std::string>{"T.DBF"});
}

TEST_F(OsTest, FileSizeLimitFailsTheWriteInsteadOfKillingTheProcess) {
  touch("T.DBF", "old");
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Writing past this limit raises SIGXFSZ, whose default action ends the process. Only the soft
  // limit is lowered, so it can be raised again afterwards.
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  EXPECT_THROW(replaceFile(dir_ + "T.DBF", std::string(4096, 'x')), kv::RuntimeError);
  // The limit holds for the whole process, so it is restored before anything else runs.
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(read("T.DBF"), "old");
  EXPECT_EQ(entries(), std::vector<std::string>{"T.DBF"});
}

TEST_F(OsTest, FatalSignalRemovesTheTemporary) {
  touch("T.DBF", "old");
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    std::string temp = killedWhileWriting(sig);
    // rfind with position 0 tests for a prefix: a dot, the target's name, then ".~".
    EXPECT_EQ(temp.rfind(".T.DBF.~", 0), 0u) << temp;
    EXPECT_EQ(read("T.DBF"), "old");
    EXPECT_EQ(entries(), std::vector<std::string>{"T.DBF"}) << "signal " << sig;
  }
}

TEST_F(OsTest, TemporaryOfAKilledProcessIsRemovedByTheNextWriter) {
  touch("T.DBF", "old");
  // SIGKILL cannot be caught, so unlike the signals above it leaves the temporary behind.
  std::string temp = killedWhileWriting(SIGKILL);
  EXPECT_EQ(entries(), (std::vector<std::string>{temp, "T.DBF"}));
  // Belongs to U.DBF, so replacing T.DBF must not touch it.
  touch(".U.DBF.~1.abcdef", "another target's, of a live process");
  replaceFile(dir_ + "T.DBF", "new");
  EXPECT_EQ(read("T.DBF"), "new");
  EXPECT_EQ(entries(), (std::vector<std::string>{".U.DBF.~1.abcdef", "T.DBF"}));
}

TEST_F(OsTest, EnvironmentAndProgramDirectory) {
  setenv("KV_TEST_VAR", "C:\\DATA\\", 1);
  EXPECT_EQ(getEnv("KV_TEST_VAR"), "C:\\DATA\\");
  EXPECT_EQ(getEnv("KV_TEST_UNSET_VAR"), "");
  std::string d = programDir();
  // Stops the test here, since back() on an empty string is undefined.
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(d + "test_os"));
}

}  // namespace
