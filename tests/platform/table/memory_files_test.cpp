// Tables and memos held among memory files behave as on disk: found ignoring
// case, written and read back, damage refused with the same errors, a replaced
// file noticed by a shared table; nothing reaches the file system.
#include <filesystem>

#include "platform/table/fileio.h"
#include "table_fixture.h"

using namespace kv;

namespace {

class MemoryFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetTables();
    setKeyCompiler(kvtest::fieldKey);
    table::useMemoryFiles(true);
  }
  void TearDown() override {
    resetTables();
    table::useMemoryFiles(false);
  }
};

TEST_F(MemoryFilesTest, TablesAndMemosRoundTripWithoutTheFileSystem) {
  const std::string dir = "/nonexistent-kv-dir/";
  DBCREATE(dir + "Cust", {{"NAME", 'C', 8, 0}, {"NOTES", 'M', 10, 0}});
  DBUSEAREA(true, "", dir + "cust.dbf", "", false, false);
  DBAPPEND();
  FIELDPUT(1, Value::str("Zoe"));
  FIELDPUT(2, Value::str("a memo\r\nof two lines"));
  DBAPPEND();
  FIELDPUT(1, Value::str("Adam"));
  DBCLOSEALL();

  EXPECT_FALSE(std::filesystem::exists(dir));
  EXPECT_EQ(table::findTableFile(dir + "CUST.DBT"), dir + "Cust.DBT");
  DBUSEAREA(true, "", dir + "CUST", "", true, true);
  EXPECT_EQ(ALIAS(), "CUST");
  EXPECT_EQ(LASTREC(), 2);
  EXPECT_EQ(FIELDGET(1).text(), "Zoe     ");
  EXPECT_EQ(FIELDGET(2).text(), "a memo\r\nof two lines");
  DBSKIP(1);
  EXPECT_EQ(FIELDGET(1).text(), "Adam    ");
  EXPECT_THROW(DBCREATEIND(dir + "CUST.NTX", "NAME", kvtest::fieldKey("NAME")), RuntimeError);
}

TEST_F(MemoryFilesTest, DamageGivesTheErrorsOfFilesOnDisk) {
  struct Case {
    std::string bytes, error;
  } cases[] = {
      {"", "T.DBF: truncated header (0 bytes)"},
      {std::string(32, '\x05'), "T.DBF: not a dBASE III table (version byte 0x05)"},
  };
  for (const auto& c : cases) {
    resetTables();
    table::putMemoryFile("T.DBF", c.bytes);
    try {
      DBUSEAREA(true, "", "T.DBF", "", true, true);
      ADD_FAILURE() << "opened";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.description(), c.error);
    }
  }
  EXPECT_THROW(DBUSEAREA(true, "", "NONE.DBF", "", true, true), RuntimeError);
}

TEST_F(MemoryFilesTest, AReplacedFileIsSeenAsChanged) {
  setChangeCheckInterval(0);
  DBCREATE("T.DBF", {{"K", 'C', 2, 0}});
  DBUSEAREA(true, "", "T.DBF", "", true, false);
  DBAPPEND();
  FIELDPUT(1, Value::str("ab"));
  DBCLOSEALL();
  DBUSEAREA(true, "", "T.DBF", "", true, true);
  EXPECT_EQ(LASTREC(), 1);
  DBCREATE("T.DBF", {{"K", 'C', 2, 0}});  // replaced by an empty table of the same structure
  DBGOTOP();
  EXPECT_EQ(LASTREC(), 0);
  EXPECT_TRUE(DBEOF());
}

}  // namespace
