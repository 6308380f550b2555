// File lookup, listing, plain-name checks and atomic replacement.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/error.h"
#include "platform/os/os.h"

namespace {

using namespace kv::os;

class OsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kvos-XXXXXX";
    dir_ = std::string(mkdtemp(tmpl)) + "/";
  }
  void TearDown() override {
    chmod(dir_.c_str(), 0755);
    std::filesystem::remove_all(dir_);
  }
  void touch(const std::string& name, const std::string& text = "x") { std::ofstream(dir_ + name) << text; }
  std::string read(const std::string& name) {
    std::ifstream in(dir_ + name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string dir_;
};

TEST_F(OsTest, FindsExactNameFirstThenIgnoringCase) {
  touch("cust.dbf");
  touch("Orders.NTX");
  EXPECT_EQ(findFile(dir_ + "cust.dbf"), dir_ + "cust.dbf");
  EXPECT_EQ(findFile(dir_ + "CUST.DBF"), dir_ + "cust.dbf");
  EXPECT_EQ(findFile(dir_ + "orders.ntx"), dir_ + "Orders.NTX");
  EXPECT_FALSE(findFile(dir_ + "missing.dbf"));
  touch("CUST.DBF");
  EXPECT_EQ(findFile(dir_ + "CUST.DBF"), dir_ + "CUST.DBF") << "an exact match wins";
  std::filesystem::create_directory(dir_ + "sub.dbf");
  EXPECT_FALSE(findFile(dir_ + "SUB.DBF")) << "directories are not files";
}

TEST_F(OsTest, ListsMatchingFilesSortedIgnoringCase) {
  for (const char* n : {"b.DBF", "A.dbf", "c.ntx", "notes.txt", "ab.dbf.bak"}) touch(n);
  EXPECT_EQ(listDir(dir_, "*.DBF"), (std::vector<std::string>{"A.dbf", "b.DBF"}));
  EXPECT_EQ(listDir(dir_, "?.*"), (std::vector<std::string>{"A.dbf", "b.DBF", "c.ntx"}));
  EXPECT_TRUE(listDir(dir_ + "nowhere", "*").empty());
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

TEST_F(OsTest, EnvironmentAndProgramDirectory) {
  setenv("KV_TEST_VAR", "C:\\DATA\\", 1);
  EXPECT_EQ(getEnv("KV_TEST_VAR"), "C:\\DATA\\");
  EXPECT_EQ(getEnv("KV_TEST_UNSET_VAR"), "");
  std::string d = programDir();
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(d + "test_os"));
}

}  // namespace
