// What we write other xBase programs read, and the other way round: python-dbf
// for tables and memos, the Perl XBase module for indexes.
#include <cstdio>
#include <sys/wait.h>

#include "platform/date.h"
#include "table_fixture.h"

using namespace kv;

namespace {

std::string script(const char* name) { return std::string(KV_SOURCE_DIR) + "/tests/platform/table/" + name; }

// Runs a command and returns its standard output; fails the test on a bad status.
std::string run(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
  return out;
}

bool have(const char* check) { return std::system(check) == 0; }

class CrossCheckTest : public kvtest::TableTest {};

TEST_F(CrossCheckTest, PythonDbfReadsOurTablesAndMemos) {
  if (!have("/usr/bin/python3 -c 'import dbf' 2>/dev/null")) GTEST_SKIP() << "python3-dbf missing";
  std::string f = path("OURS.DBF");
  DBCREATE(f, {{"NAME", 'C', 12, 0}, {"AMOUNT", 'N', 8, 2}, {"BORN", 'D', 8, 0}, {"OK", 'L', 1, 0}, {"NOTE", 'M', 10, 0}});
  DBUSEAREA(true, "", f, "", false, false);
  DBAPPEND();
  FIELDPUT(1, Value::str("Ann"));
  FIELDPUT(2, Value::num(12.5, 8, 2));
  FIELDPUT(3, Value::date(*julianFromCivil(1999, 12, 31)));
  FIELDPUT(4, Value::logical(true));
  FIELDPUT(5, Value::str("first memo"));
  DBAPPEND();
  FIELDPUT(1, Value::str("Bob"));
  FIELDPUT(2, Value::num(-3.25, 8, 2));
  FIELDPUT(5, Value::str(std::string(700, 'x')));
  DBDELETE();  // its logical stays blank, which python-dbf reads as unknown
  DBCLOSEALL();
  EXPECT_EQ(run("/usr/bin/python3 " + script("dbf_dump.py") + " read " + f),
            " \tAnn\t12.50\t19991231\tT\tfirst memo\n"
            "*\tBob\t-3.25\t\t\t" + std::string(700, 'x') + "\n");
}

TEST_F(CrossCheckTest, WeReadPythonDbfTablesAndMemos) {
  if (!have("/usr/bin/python3 -c 'import dbf' 2>/dev/null")) GTEST_SKIP() << "python3-dbf missing";
  std::string f = path("theirs.dbf");
  run("/usr/bin/python3 " + script("dbf_dump.py") + " write " + f);
  DBUSEAREA(true, "", f, "", true, false);
  ASSERT_EQ(LASTREC(), 3);
  DBGOTO(1);
  EXPECT_EQ(FIELDGET(1).text(), "Ann         ");
  EXPECT_DOUBLE_EQ(FIELDGET(2).toDouble(), 12.5);
  EXPECT_EQ(dtosFromJulian(FIELDGET(3).dateValue().day), "19991231");
  EXPECT_TRUE(FIELDGET(4).logicalValue());
  EXPECT_EQ(FIELDGET(5).text(), "first memo");
  DBGOTO(2);
  EXPECT_TRUE(DELETED());
  EXPECT_DOUBLE_EQ(FIELDGET(2).toDouble(), -3.25);
  EXPECT_TRUE(FIELDGET(3).dateValue().empty());
  EXPECT_EQ(FIELDGET(5).text(), std::string(700, 'x'));
  DBGOTO(3);
  EXPECT_FALSE(FIELDGET(4).logicalValue());
  EXPECT_EQ(FIELDGET(5).text(), "");
}

TEST_F(CrossCheckTest, PerlXBaseReadsOurIndexes) {
  if (!have("perl -MXBase::Index -e1 2>/dev/null")) GTEST_SKIP() << "libdbd-xbase-perl missing";
  std::string f = path("KEYS.DBF");
  DBCREATE(f, {{"CODE", 'C', 8, 0}});
  DBUSEAREA(true, "", f, "", false, false);
  const long n = 3000;  // three levels of 54-key pages
  for (long i = 0; i < n; ++i) {
    DBAPPEND();
    char k[16];
    std::snprintf(k, sizeof k, "K%06ld", (i * 7907) % 1000);  // each key three times
    FIELDPUT(1, Value::str(k));
  }
  DBCREATEIND(path("KEYS.NTX"), "CODE", kvtest::fieldKey("CODE"));
  std::string ours;
  for (DBGOTOP(); !DBEOF(); DBSKIP(1)) ours += FIELDGET(1).text() + "\t" + std::to_string(RECNO()) + "\n";
  // The Perl reader also reports the unused right item of inner pages (record 0): leave those out.
  std::string theirs, line;
  std::istringstream in(run("perl " + script("ntx_dump.pl") + " " + path("KEYS.NTX")));
  while (std::getline(in, line))
    if (line.size() < 2 || line.substr(line.size() - 2) != "\t0") theirs += line + "\n";
  EXPECT_TRUE(theirs == ours) << "the Perl XBase module reads the index differently";
  EXPECT_EQ(std::count(ours.begin(), ours.end(), '\n'), n);
}

}  // namespace
