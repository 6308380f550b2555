// Writing a whole table at once: what the files hold after commit, and that a
// failure at any record leaves an old table and memo file exactly as they were.
#include <sys/resource.h>

#include "platform/date.h"
#include "platform/table/tablewriter.h"
#include "table_fixture.h"

using namespace kv;
using kvtest::readBytes;

namespace {

class WriterTest : public kvtest::TableTest {
 protected:
  // The order matters twice: rows are given by position, and the failure cases index this list for
  // the field name they expect in the error. The widths 8, 7, 8, 1 and 10 also fix the record
  // length used in the byte checks.
  const std::vector<FieldSpec> kSpecs = {
      {"NAME", 'C', 8, 0}, {"AMOUNT", 'N', 7, 2}, {"JOINED", 'D', 8, 0}, {"ACTIVE", 'L', 1, 0}, {"NOTES", 'M', 10, 0}};

  // The writer is local, so if append or commit throws, it is destroyed during unwinding; the file
  // size test relies on the old files surviving that.
  void writeTable(const std::vector<std::vector<Value>>& rows) {
    table::TableWriter w(path("T.DBF"), kSpecs);
    for (const auto& r : rows) w.append(r);
    w.commit();
  }
};

TEST_F(WriterTest, CommittedTableHoldsEveryRecordAndMemo) {
  const std::string longMemo(700, 'm');
  writeTable({{Value::str("Ann"), Value::num(12.5, 7, 2), Value::date(*julianFromCivil(1990, 12, 14)),
               Value::logical(true), Value::str(longMemo)},
              {Value::str("Bob"), Value(), Value(), Value(), Value::str("short")}});
  std::string dbf = readBytes(path("T.DBF"));
  // A 32-byte file header, 32 bytes for each of the five fields and one closing byte make 193. A
  // record is one flag byte plus the widths, 35. With the final 0x1A the file has 193 + 70 + 1 =
  // 264 bytes.
  const size_t header = 32 + 32 * 5 + 1, rec = 1 + 8 + 7 + 8 + 1 + 10;
  ASSERT_EQ(dbf.size(), header + 2 * rec + 1);
  EXPECT_EQ(uint8_t(dbf[0]), 0x83);
  EXPECT_EQ(dbf[4], 2) << "record count";
  EXPECT_EQ(dbf.substr(header, rec), std::string(" ") + "Ann     " + "  12.50" + "19901214" + "T" + "         1");
  // The memo column holds a right-aligned block number. Ann's 700 bytes start at block 1 and take
  // two blocks of 512, so Bob's memo starts at 3 and the next free block is 4.
  EXPECT_EQ(dbf.substr(header + rec, rec), std::string(" ") + "Bob     " + "       " + "        " + " " + "         3")
      << "NIL values stay blank";
  EXPECT_EQ(dbf.back(), '\x1A');
  std::string dbt = readBytes(path("T.DBT"));
  EXPECT_EQ(dbt.size(), 4u * 512) << "header block, two blocks of the long memo, one of the short";
  EXPECT_EQ(dbt[0], 4) << "next free block";

  DBUSEAREA(true, "", path("T.DBF"), "", false, true);
  EXPECT_EQ(FIELDGET(5).text(), longMemo);
  DBSKIP(1);
  EXPECT_EQ(FIELDGET(5).text(), "short");
  EXPECT_EQ(entries(), (std::vector<std::string>{"T.DBF", "T.DBT"}));
}

TEST_F(WriterTest, RecordThatDoesNotFitLeavesTheOldTableAsItWas) {
  writeTable({{Value::str("Old"), Value::num(1, 7, 2), Value(), Value(), Value::str("old memo")}});
  const std::string oldDbf = readBytes(path("T.DBF")), oldDbt = readBytes(path("T.DBT"));
  struct Case {
    const char* what;
    Value bad;
    size_t field;
  } cases[] = {{"text in N", Value::str("12,50"), 1},
               {"number in C", Value::integer(5), 0},
               {"text in D", Value::str("19901214"), 2},
               {"number in L", Value::integer(1), 3},
               {"0x1A in a memo", Value::str("a\x1A"), 4}};
  // Each case first appends a good row, so the failure comes when a record has already been
  // accepted. The writer then leaves scope without a commit.
  for (const auto& c : cases) {
    table::TableWriter w(path("T.DBF"), kSpecs);
    w.append({Value::str("New"), Value::num(2, 7, 2), Value(), Value(), Value::str("new memo")});
    // The other four values stay NIL, which the writer accepts, so only the field under test can
    // cause the error.
    std::vector<Value> row(5);
    row[c.field] = c.bad;
    try {
      w.append(row);
      ADD_FAILURE() << c.what << " accepted";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.description(), "Data type error") << c.what;
      // Searching backwards from position 0 can match only at the very start, so the operation
      // text must begin with, for example, "AMOUNT:".
      EXPECT_EQ(e.operation().rfind(kSpecs[c.field].name + ":", 0), 0u) << c.what << ": " << e.operation();
    }
  }
  EXPECT_EQ(readBytes(path("T.DBF")), oldDbf);
  EXPECT_EQ(readBytes(path("T.DBT")), oldDbt);
  EXPECT_EQ(entries(), (std::vector<std::string>{"T.DBF", "T.DBT"})) << "no temporary is left";
}

TEST_F(WriterTest, FileSizeLimitFailsTheWriteAndLeavesTheOldTable) {
  writeTable({{Value::str("Old"), Value::num(1, 7, 2), Value(), Value(), Value()}});
  const std::string oldDbf = readBytes(path("T.DBF")), oldDbt = readBytes(path("T.DBT"));
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit drops, so the process may raise it again. Writing past it also raises
  // SIGXFSZ, whose default action ends the process, so an exception is seen only where that signal
  // is ignored or handled.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::vector<std::vector<Value>> rows(20000, {Value::str("Many")});
  EXPECT_THROW(writeTable(rows), RuntimeError);
  // The limit holds for the whole process, so it is lifted before anything else runs. EXPECT_THROW
  // does not leave the test when it fails, so this line is still reached.
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(readBytes(path("T.DBF")), oldDbf);
  EXPECT_EQ(readBytes(path("T.DBT")), oldDbt);
  EXPECT_EQ(entries(), (std::vector<std::string>{"T.DBF", "T.DBT"}));
}

}  // namespace
