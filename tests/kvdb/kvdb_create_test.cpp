// kvdb create and index over existing files: a refused record, a file-size
// limit or a kill while writing leaves the old table or index byte for byte and
// no temporary file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kvdb_run.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using kvtest::quote;

// The inner double quotes are for the shell, which must pass the structure as one argument.
const char* kStructure = "\"NAME C 6, AMOUNT N 7 2, NOTES M\"";

// Each test starts from a valid one-record table whose bytes are kept in oldDbf_ and oldDbt_. A
// test then makes a run fail or interrupts it, and compares the directory with what it knew
// before. The commands go through a shell, which lets limits and signals be put around them.
class KvdbCreate : public ::testing::Test {
 protected:
  void SetUp() override {
    write("old.csv", "Old,1.5,old memo\n");
    ASSERT_EQ(create("old.csv").status, 0);
    oldDbf_ = read("T.DBF");
    oldDbt_ = read("T.DBT");
    std::string big;
    // The remainders keep the values within their fields: "N99998" fills the 6 characters of NAME
    // and "9998.25" the 7 of AMOUNT. The trailing comma leaves the memo empty.
    for (int i = 0; i < 200000; ++i) big += "N" + std::to_string(i % 99999) + "," + std::to_string(i % 9999) + ".25,\n";
    write("big.csv", big);
  }
  // kvdb create T.DBF over a CSV file, after the shell commands in `before`.
  kvtest::Result create(const std::string& csv, const std::string& before = "") {
    return kvtest::run(before + createCommand(csv) + " 2>&1");
  }
  std::string createCommand(const std::string& csv) const {
    return std::string(KV_BUILD_DIR) + "/kvdb create --force " + file("T.DBF") + " " + kStructure + " " + file(csv);
  }
  // Starts a command in the background and sends it the signal after the delay.
  static void signalDuring(const std::string& command, const char* sig, const char* delay) {
    // The command must be a simple one, so that $! is its own process and not a subshell. The
    // final wait lets it end before the caller reads the files; kill is silenced because the
    // command may already have finished.
    kvtest::run("{ " + command + " 2>/dev/null & } ; sleep " + delay + "; kill -" + sig + " $! 2>/dev/null; wait");
  }
  void signalWhileWriting(const char* sig, const char* delay) { signalDuring(createCommand("big.csv"), sig, delay); }
  std::string file(const std::string& name) const { return quote((dir_ / name).string()); }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
  std::string read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Lists whatever isn't a CSV file, so a leftover temporary shows up too. Sorted because
  // directory order is unspecified.
  std::vector<std::string> tables() {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir_))
      if (e.path().extension() != ".csv") out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  void expectOldTableAlone(const std::string& what) {
    // Compared inside EXPECT_TRUE so that a failure doesn't print the binary contents.
    EXPECT_TRUE(read("T.DBF") == oldDbf_) << what;
    EXPECT_TRUE(read("T.DBT") == oldDbt_) << what;
    EXPECT_EQ(tables(), (std::vector<std::string>{"T.DBF", "T.DBT"})) << what;
  }

  // Must stay declared before dir_, which is initialised from it.
  kvtest::ScratchDir scratch_{"kvdb_create"};
  const fs::path dir_ = scratch_.path();
  std::string oldDbf_, oldDbt_;
};

TEST_F(KvdbCreate, RefusedRecordKeepsTheOldTable) {
  // The first record is good, so the refusal comes after one has already been accepted.
  write("bad.csv", "New,2,new memo\nBad,abc,\n");
  kvtest::Result r = create("bad.csv");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("bad.csv line 2: AMOUNT: \"abc\" is not a number"), std::string::npos) << r.out;
  // Exactly one line of output: the message and nothing else.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  expectOldTableAlone("text in an N field");
  write("open.csv", "New,2,\"never closed\n");
  r = create("open.csv");
  EXPECT_NE(r.out.find("open.csv line 1: unclosed quote"), std::string::npos) << r.out;
  expectOldTableAlone("unclosed quote");
}

TEST_F(KvdbCreate, FileSizeLimitIsReportedLikeAFullDisk) {
  // The limit holds only in the shell that runs this command. The records alone take 200000 * 24 =
  // 4.8 million bytes, far beyond it.
  kvtest::Result r = create("big.csv", "ulimit -f 64; ");
  EXPECT_EQ(r.status, 1) << "not killed by SIGXFSZ: " << r.out;
  EXPECT_NE(r.out.find("write failed: File too large"), std::string::npos) << r.out;
  expectOldTableAlone("under ulimit -f");
}

TEST_F(KvdbCreate, IndexUnderAFileSizeLimitKeepsTheOldIndex) {
  ASSERT_EQ(create("big.csv").status, 0);
  const std::string index = std::string(KV_BUILD_DIR) + "/kvdb index " + file("T.DBF") + " " + file("T.NTX") + " ";
  // The old index is on AMOUNT and the limited run on NAME, so an overwritten index would differ
  // from the saved bytes.
  ASSERT_EQ(kvtest::run(index + "AMOUNT").status, 0);
  const std::string oldNtx = read("T.NTX");
  kvtest::Result r = kvtest::run("ulimit -f 64; " + index + "NAME 2>&1");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("write failed: File too large"), std::string::npos) << r.out;
  EXPECT_TRUE(read("T.NTX") == oldNtx);
  EXPECT_EQ(tables(), (std::vector<std::string>{"T.DBF", "T.DBT", "T.NTX"}));
}

TEST_F(KvdbCreate, IndexTerminatedWhileWritingLeavesOldOrNewIndexAndNoTemporary) {
  ASSERT_EQ(create("big.csv").status, 0);
  const std::string index = std::string(KV_BUILD_DIR) + "/kvdb index " + file("T.DBF") + " " + file("T.NTX") + " ";
  ASSERT_EQ(kvtest::run(index + "AMOUNT").status, 0);
  // Both possible results are recorded first; after a signal the index must equal one of them, as
  // a partly written one matches neither.
  const std::string byAmount = read("T.NTX");
  ASSERT_EQ(kvtest::run(index + "NAME").status, 0);
  const std::string byName = read("T.NTX");
  ASSERT_EQ(kvtest::run(index + "AMOUNT").status, 0);
  for (const char* delay : {"0.05", "0.1", "0.15", "0.2", "0.3"}) {
    signalDuring(index + "NAME", "TERM", delay);
    const std::string now = read("T.NTX");
    EXPECT_TRUE(now == byAmount || now == byName) << "after " << delay;
    EXPECT_EQ(tables(), (std::vector<std::string>{"T.DBF", "T.DBT", "T.NTX"})) << "after " << delay;
    // Back to the AMOUNT index, so the next delay again starts from a known state.
    ASSERT_EQ(kvtest::run(index + "AMOUNT").status, 0);
  }
}

TEST_F(KvdbCreate, TerminatedWhileWritingLeavesOldOrNewTableAndNoTemporary) {
  for (const char* delay : {"0.05", "0.17", "0.2", "0.22", "0.25", "0.3"}) {
    signalWhileWriting("TERM", delay);
    EXPECT_EQ(tables(), (std::vector<std::string>{"T.DBF", "T.DBT"})) << "after " << delay;
    const std::string now = read("T.DBF");
    // A new table is recognised by its size: a 32-byte header, three 32-byte field descriptors and
    // a terminator, then records of 24 bytes (deletion flag 1, NAME 6, AMOUNT 7, memo reference
    // 10) and an end mark, 4800130 in all. Once one round has finished the table, later rounds
    // start from the new one.
    EXPECT_TRUE(now == oldDbf_ || now.size() == 32 + 32 * 3 + 1 + 200000 * 24 + 1) << "after " << delay << ": " << now.size();
  }
}

TEST_F(KvdbCreate, TemporaryOfAKilledRunIsRemovedByTheNextRun) {
  // SIGKILL can't be caught, so the killed run has no chance to clean up after itself.
  signalWhileWriting("KILL", "0.22");
  // Whether or not the kill landed while writing, one run's temporary is there.
  pid_t dead = fork();
  // _exit leaves the child without running the exit handlers or flushing the buffers copied from
  // the test process.
  if (dead == 0) _exit(0);
  // Reaping the child frees its process id, so the name below carries the id of a process that no
  // longer exists.
  waitpid(dead, nullptr, 0);
  write(".T.DBF.~" + std::to_string(dead) + ".AbCdEf", "half a table");
  EXPECT_GT(tables().size(), 2u);
  oldDbf_ = read("T.DBF");  // old or new: the kill may have come after the rename
  oldDbt_ = read("T.DBT");
  // A refused run must leave the table as it is, so the only change expected is that the temporary
  // disappears.
  write("bad.csv", "Bad,abc,\n");
  EXPECT_EQ(create("bad.csv").status, 1);
  expectOldTableAlone("the next run after SIGKILL");
}

}  // namespace
