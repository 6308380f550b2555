// kvdb eval run as a user runs it: the printed type letter, tab and text form,
// and the one-line error with exit status 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "kvdb_run.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using kvtest::kvdb;
using kvtest::quote;
using kvtest::Result;

// The table is made once for the suite by kvdb create itself and then shared, so the tests may
// only read it; one that changed CUST.DBF would alter what the others expect.
struct KvdbEval : ::testing::Test {
  static inline std::unique_ptr<kvtest::ScratchDir> scratch;
  static inline fs::path dir;
  static void SetUpTestSuite() {
    scratch = std::make_unique<kvtest::ScratchDir>("kvdb_eval");
    dir = scratch->path();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // CSV before kvdb reads it. Record 2 leaves JOINED and NOTES empty to give the blank cases
    // below.
    std::ofstream(dir / "cust.csv") << "CUSTNO,NAME,AMOUNT,JOINED,ACTIVE,NOTES\n"
                                       "1000,Smith,10.5,19990102,T,first line\n"
                                       "1001,Jones,3,,F,\n";
    Result r = kvdb("create " + quote((dir / "CUST.DBF").string()) +
                    " \"CUSTNO C 4, NAME C 10, AMOUNT N 7 2, JOINED D, ACTIVE L, NOTES M\" " +
                    quote((dir / "cust.csv").string()));
    ASSERT_EQ(r.status, 0) << r.out;
  }
  static void TearDownTestSuite() { scratch.reset(); }
  static std::string table() { return quote((dir / "CUST.DBF").string()); }
};

TEST_F(KvdbEval, PlainExpressionsPrintTypeTabAndTextForm) {
  struct Case { const char* expr; const char* out; } cases[] = {
      {"1 + 2", "N\t         3\n"},
      {"STR(100/13)", "C\t         7.69\n"},
      {"100/13", "N\t         7.69\n"},
      {"\"abc\" = \"abc  \"", "L\t.T.\n"},  // exact comparison, trailing blanks ignored
      {"\"abc\" == \"abc  \"", "L\t.F.\n"},
      {"\"12345\" = \"123\"", "L\t.F.\n"},
      {"CTOD(\"02/30/99\")", "D\t  /  /  \n"},
      {"CTOD(\"12/14/90\") + 1", "D\t12/15/90\n"},
      {"NIL", "U\tNIL\n"},
      {"{1, 2, 3}", "A\t{array 3}\n"},
      {"{|x| x}", "B\t{||...}\n"},
      {"TRANSFORM(1234, \"@E 9,999.99\")", "C\t1.234,00\n"},
      {"SUBS(\"ABCDEF\", 2, 3)", "C\tBCD\n"},
  };
  for (const auto& c : cases) {
    // The shell sees the expression inside single quotes, so double quotes, braces and bars in it
    // reach kvdb unchanged.
    Result r = kvdb("eval " + quote(c.expr));
    EXPECT_EQ(r.status, 0) << c.expr;
    EXPECT_EQ(r.out, c.out) << c.expr;
  }
}

// The bare field AMOUNT prints in its declared width of 7, while AMOUNT + 1 is a computed number
// and prints wider, still with the field's two decimals: 3.00 + 1 gives 4.00.
TEST_F(KvdbEval, FieldsOfTheChosenRecord) {
  struct Case { int recno; const char* expr; const char* out; } cases[] = {
      {1, "AMOUNT", "N\t  10.50\n"},
      {2, "AMOUNT + 1", "N\t         4.00\n"},
      {2, "NAME", "C\tJones     \n"},
      {1, "ACTIVE", "L\t.T.\n"},
      {2, "JOINED", "D\t  /  /  \n"},
      {1, "NOTES", "M\tfirst line\n"},
      {1, "CUSTNO = '1000'", "L\t.T.\n"},
      {2, "RECNO()", "N\t         2\n"},
      {3, "NAME", "C\t          \n"},  // past the last record: the blank phantom record
  };
  for (const auto& c : cases) {
    Result r = kvdb("eval --table " + table() + " --recno " + std::to_string(c.recno) + " " + quote(c.expr));
    EXPECT_EQ(r.status, 0) << c.expr;
    EXPECT_EQ(r.out, c.out) << c.expr;
  }
}

TEST_F(KvdbEval, FailuresPrintTheDescriptionAndExitOne) {
  struct Case { const char* expr; const char* out; } cases[] = {
      {"1 +", "error: Syntax error\n"},
      {"1/0", "error: Zero divisor\n"},
      {"'a' + 1", "error: Argument error\n"},
      {"nosuchvar", "error: Variable does not exist\n"},
      {"nosuchfunc()", "error: Undefined function\n"},
      {"nosuch->x", "error: Alias does not exist\n"},
  };
  for (const auto& c : cases) {
    Result r = kvdb("eval " + quote(c.expr));
    EXPECT_EQ(r.status, 1) << c.expr;
    // The output holds stderr as well as stdout, so comparing the whole text also shows that no
    // partial answer came before the error line.
    EXPECT_EQ(r.out, c.out) << c.expr;
  }
  Result missing = kvdb("eval --table " + quote((dir / "NOPE.DBF").string()) + " 1");
  EXPECT_EQ(missing.status, 1);
  // Searching backwards from position 0 can only match at the very start. The wording after the
  // prefix is left open and shown if the check fails.
  EXPECT_EQ(missing.out.rfind("error: ", 0), 0u) << missing.out;
}

}  // namespace
