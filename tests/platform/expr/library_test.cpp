/*
 * Runs library functions through the evaluator as expression text and compares each outcome with
 * one string: the type letter, a tab and the display text, or "error: " and a message. Blanks
 * count, so a result with the right value but a different width or number of decimals fails. Calls
 * that must fail go through kvtest::raised, which hands back the fields of the error. Settings,
 * memvars, screen queries and the data source live outside the test objects, so the fixture resets
 * the evaluator before each test and a test may change them freely.
 */
#include <gtest/gtest.h>

#include <memory>

#include "expr_test_util.h"
#include "platform/expr/data.h"
#include "platform/expr/memvars.h"
#include "platform/expr/settings.h"

namespace {

using kvtest::expectShown;
namespace ex = kv::expr;

class Library : public ::testing::Test {
 protected:
  void SetUp() override { ex::resetEvaluator(); }
};

// A number carries its own width and decimals, and these rows pin down where they come from. VAL
// takes the width from its text and stops at the first character that cannot continue the number,
// so VAL('1E2') is 1 in three columns. MAX and MIN hand back the winning argument with its own
// decimals, 10.50 or 10. MOD takes the sign of the divisor: -1 - 3 * floor(-1 / 3) is 2, and 1 -
// (-3) * floor(1 / -3) is -2.
TEST_F(Library, StrValAndRounding) {
  expectShown({
      {"STR(10.5, 5)", "C\t   11"},             {"STR(-10.5, 5)", "C\t  -11"},
      {"STR(-100000, 6)", "C\t******"},         {"STR(-100000, 8, 1)", "C\t********"},
      {"STR(100000, 5)", "C\t*****"},           {"STR(25)", "C\t        25"},
      {"STR(3.14159, 8, 3)", "C\t   3.142"},    {"STR(12, -3)", "C\t        12"},
      {"STR(VAL(' 12'))", "C\t 12"},            {"STR(VAL('12.50'))", "C\t12.50"},
      {"VAL('12-')", "N\t 12"},                 {"VAL('1E2')", "N\t  1"},
      {"VAL('1HELLO')", "N\t     1"},           {"VAL('-  12')", "N\t    0"},
      {"VAL(' --12')", "N\t    0"},             {"VAL('-12.5')", "N\t-12.5"},
      {"STR(INT(VAL('  100.290')))", "C\t  100"}, {"INT(-10.5)", "N\t       -10"},
      {"ROUND(0.5, 0)", "N\t         1"},       {"ROUND(-0.5, 0)", "N\t        -1"},
      {"ROUND(0.55, 1)", "N\t         0.6"},    {"ROUND(50, -2)", "N\t       100"},
      {"ROUND(10.50, -1)", "N\t        10"},    {"STR(ROUND(2.345, 2))", "C\t         2.35"},
      {"ABS(-3.25)", "N\t         3.25"},       {"MAX(10.50, 10)", "N\t        10.50"},
      {"MIN(10.50, 10)", "N\t        10"},      {"MAX(CTOD('01/02/90'), CTOD('01/01/90'))", "D\t01/02/90"},
      {"MOD(-1, 3)", "N\t         2.00"},       {"MOD(1, -3)", "N\t        -2.00"},
      {"MOD(3, -2)", "N\t        -1.00"},       {"STR(MOD(8,3))", "C\t         2.00"},
      {"STR(SQRT(16))", "C\t         4.00"},      {"STR(VAL(''), 3)", "C\t  0"},
  });
  EXPECT_EQ(kvtest::raised("MOD(1, 0)").description, "Zero divisor");
}

// Cases where our answers once differed from the Clipper-compatible runtime.
TEST_F(Library, WidthsDecimalsAndOddArgumentsAsTheRuntimeGivesThem) {
  // A zero or negative width makes STR fall back to ten columns. VAL counts the decimals behind
  // the point even when reading stopped before it, so '1,234.5' is 1 shown as 1.0 in seven
  // columns. "@E" treats a character value like a date: it swaps characters 1-2 with 4-5 and
  // writes slashes at 3 and 6, turning 'abcdefgh' into 'de/ab/gh', while 'ab' is too short and
  // stays. A negative STUFF position appends, unlike position 0, which acts as 1.
  expectShown({
      {"STR(731.18, -1)", "C\t       731"},      {"STR(3, 0, 2)", "C\t      3.00"},
      {"STR(.5, 1, 2)", "C\t1"},                 {"STR(3, 2, 2)", "C\t**"},
      {"STR(.5, 5, 4)", "C\t*****"},             {"STR(-0.5, 3, 1)", "C\t***"},
      {"VAL('1,234.5')", "N\t    1.0"},          {"VAL('12-.55')", "N\t 12.00"},
      {"VAL(STR(-4, 12, 0))", "N\t        -4"},  {"VAL(STR(7, 12, 3))", "N\t       7.000"},
      {"VAL(SPACE(15) + '1.5')", "N\t         1.5"}, {"VAL('        55.')", "N\t         55"},
      {"VAL('.5')", "N\t0.5"},                   {"ABS(VAL('1,234.5'))", "N\t         1.0"},
      {"ABS(VAL('-3'))", "N\t         3"},       {"ABS(VAL('2024'))", "N\t2024"},
      {"INT(VAL('.5') + .6 / .4)", "N\t         2"}, {"STUFF(' ', -1, 3, 'ab')", "C\t ab"},
      {"STUFF('abc', -1, 1, 'X')", "C\tabcX"},   {"TRANSFORM('hello', '@E')", "C\tlo/he"},
      {"TRANSFORM('abcdefgh', '@E')", "C\tde/ab/gh"}, {"TRANSFORM('ab', '@E')", "C\tab"},
      {"TRANSFORM(CTOD(''), '@B')", "C\t/  /    "}, {"TRANSFORM(.5, '.99')", "C\t.50"},
      {"TRANSFORM(-.5, '9.99')", "C\t*.**"},      {"TRANSFORM(VAL('.5'), '@B')", "C\t0.5"},
  });
}

// Some rows look alike but differ on purpose. TRIM strips blanks only, while LTRIM also strips
// tabs and carriage returns, so ALLTRIM drops a leading tab and keeps a trailing one. PADL
// shortens from the right, keeping 'abc' of 'abcdef', and PADC puts the odd blank on the right.
// STRTRAN(..., 2, 1) starts at the second match and replaces one. A negative delete count in STUFF
// removes the rest of the text. DESCEND maps a byte b to (256 - b) modulo 256: 'A' is 65 and gives
// 191, and 0 stays 0.
TEST_F(Library, Strings) {
  expectShown({
      {"LEN('abc')", "N\t         3"},             {"LEN({1,2})", "N\t         2"},
      {"LEFT('abc', 0)", "C\t"},                  {"LEFT('abc', 5)", "C\tabc"},
      {"RIGHT('abc', 2)", "C\tbc"},               {"RIGHT(1, 2)", "C\t"},
      {"SUBSTR('abcdef', -2)", "C\tef"},          {"SUBSTR('abcdef', 0, 2)", "C\tab"},
      {"SUBSTR('abcdef', 9)", "C\t"},             {"SUBSTR('abcdef', 2, 0)", "C\t"},
      {"AT('', 'abc')", "N\t         0"},         {"AT('c', 'abcabc')", "N\t         3"},
      {"RAT('c', 'abcabc')", "N\t         6"},    {"UPPER('a\x84z')", "C\tA\x84Z"},
      {"LOWER('ABC')", "C\tabc"},                 {"TRIM(' a ' + CHR(9))", "C\t a \t"},
      {"LTRIM(CHR(13) + ' a ')", "C\ta "},        {"ALLTRIM(' ' + CHR(9) + 'U' + CHR(9))", "C\tU\t"},
      {"PADL(12, 5)", "C\t   12"},               {"PADR(10.2, 5)", "C\t10.2 "},
      {"PADC('ab', 5, '*')", "C\t*ab**"},         {"PADC(10, 5)", "C\t 10  "},
      {"PADL('abcdef', 3)", "C\tabc"},            {"PADR(NIL, 3)", "C\t"},
      {"PADR('a', -1)", "C\t"},                   {"PADR(CTOD('12/14/90'), 10)", "C\t12/14/90  "},
      {"SPACE(2.9)", "C\t  "},                    {"REPLICATE('HE', 3.7)", "C\tHEHEHE"},
      {"REPLICATE('x', -1)", "C\t"},              {"STRTRAN('a.b.c.d', '.', '-', 2, 1)", "C\ta.b-c.d"},
      {"STRTRAN('a.b.c', '.')", "C\tabc"},        {"STUFF('ABCDEF', 2, 3, 'xyz')", "C\tAxyzEF"},
      {"STUFF('ABCDEF', 2, 0, 'xyz')", "C\tAxyzBCDEF"}, {"STUFF('ABCDEF', 2, -2, 'xyz')", "C\tAxyz"},
      {"STUFF('ABC', 9, 1, 'x')", "C\tABCx"},     {"STUFF('ABC', 0, 1, 'x')", "C\txBC"},
      {"ISDIGIT('1A')", "L\tT"},                  {"ISALPHA('')", "L\tF"},
      {"ISUPPER('aB')", "L\tF"},                  {"ISLOWER('\x84')", "L\tF"},
      {"ASC(CHR(257))", "N\t         1"},         {"ASC('')", "N\t         0"},
      {"EMPTY(' ' + CHR(9) + CHR(13) + CHR(10))", "L\tT"}, {"EMPTY(NIL)", "L\tT"},
      {"EMPTY(0)", "L\tT"},                       {"EMPTY({})", "L\tT"},
      {"EMPTY({|| 1})", "L\tF"},                  {"EMPTY(CTOD(''))", "L\tT"},
      {"DESCEND('A') == CHR(191)", "L\tT"},       {"DESCEND(CHR(0)) == CHR(0)", "L\tT"},
      {"DESCEND(5)", "N\t        -5.00"},         {"DESCEND(.T.)", "L\tF"},
      {"DESCEND(CTOD('01/01/90'))", "N\t   2783915"}, {"RIGHT('abc', 0)", "C\t"},
      {"RIGHT('abc', 5)", "C\tabc"},                {"RAT('', 'abc')", "N\t         0"},
      {"ISDIGIT(1)", "L\tF"},                       {"EMPTY('')", "L\tT"},
      {"EMPTY(.F.)", "L\tT"},                       {"PADR(.T., 3)", "C\t"},
  });
  // Oversized results must end as a runtime error, not as a failed allocation: 'ab' repeated
  // 100000000 times would need 200000000 bytes.
  EXPECT_EQ(kvtest::raised("SPACE(1000000000)").description, "String overflow");
  EXPECT_EQ(kvtest::raised("REPLICATE('ab', 100000000)").description, "String overflow");
}

// Counts and positions far out of range act as the nearest sensible one; a
// result that is not a number (LOG(-1)) as an argument ends in a value or a
// runtime error, never in a crash or a foreign exception.
TEST_F(Library, HugeAndNonFiniteCountsAndPositions) {
  // 10 ** 20 does not fit a 64-bit integer, and converting such a double directly is undefined
  // behaviour in C++, so a count has to be limited while it is still a double. The nearest
  // sensible value then depends on the argument: a huge length means the rest of the text, a huge
  // position the end, a huge negative one the start. CHR keeps only the low byte, which leaves 65
  // here.
  expectShown({
      {"LEFT('abc', 10 ** 20)", "C\tabc"},            {"RIGHT('abc', 10 ** 20)", "C\tabc"},
      {"SUBSTR('abc', 2, 10 ** 20)", "C\tbc"},         {"SUBSTR('abc', 10 ** 20)", "C\t"},
      {"SUBSTR('abc', -(10 ** 20))", "C\tabc"},        {"STUFF('abc', 10 ** 20, 1, 'x')", "C\tabcx"},
      {"STUFF('abc', 2, 10 ** 20, 'x')", "C\tax"},      {"STR(1, 10, 10 ** 20)", "C\t**********"},
      {"ASC(CHR(256 * 10 ** 6 + 65))", "N\t        65"},
  });
  // Where the count would set the size of the result there is no sensible nearest value, so these
  // raise an error instead of being limited.
  EXPECT_EQ(kvtest::raised("STR(1, 10 ** 20)").description, "String overflow");
  EXPECT_EQ(kvtest::raised("ARRAY(10 ** 20)").description, "Bound error");
  EXPECT_EQ(kvtest::raised("ASIZE({}, 10 ** 20)").description, "Bound error");
  // LOG(-1) is NaN, which compares false with every number. A range check such as "n < 0" or "n >
  // max" lets it pass, so each of these arguments needs its own handling before it becomes an
  // integer.
  for (const char* text : {"LEFT('abc', LOG(-1))", "RIGHT('abc', LOG(-1))", "SUBSTR('abc', LOG(-1))",
                           "SUBSTR('abc', 1, LOG(-1))", "STUFF('abc', LOG(-1), LOG(-1), 'x')",
                           "REPLICATE('a', LOG(-1))", "SPACE(LOG(-1))", "PADR('a', LOG(-1))", "CHR(LOG(-1))",
                           "ROUND(1, LOG(-1))", "STR(1, LOG(-1), LOG(-1))", "STR(1, 5, LOG(-1))",
                           "ARRAY(LOG(-1))", "ASIZE({1}, LOG(-1))", "ASCAN({1}, 1, LOG(-1), LOG(-1))"})
    EXPECT_NO_THROW(kvtest::raised(text)) << text;
}

// Two-digit years fall into the 1900s by default. This is why March 1 minus February 1 of year
// '00' is 28 days: 1900 was not a leap year, while 2000 would give 29. An impossible day such as
// 02/30 becomes the empty date without an error, and the parts of an empty date are 0 or empty
// text. DOW counts from Sunday as 1 to Saturday as 7. The calendar runs from 0001-01-01 to
// 9999-12-31, and ++ obeys the same limits as +.
TEST_F(Library, Dates) {
  expectShown({
      {"CTOD('1/2/3')", "D\t01/02/03"},           {"CTOD('02/30/99')", "D\t  /  /  "},
      {"CTOD('03/01/00') - CTOD('02/01/00')", "N\t        28"},
      {"DTOS(CTOD('12/14/90'))", "C\t19901214"},  {"DTOS(CTOD(''))", "C\t        "},
      {"STOD('19990905')", "D\t09/05/99"},        {"STOD('19990230')", "D\t  /  /  "},
      {"STR(YEAR(CTOD('09/05/99')))", "C\t 1999"}, {"STR(MONTH(CTOD('09/05/99')))", "C\t  9"},
      {"DAY(CTOD(''))", "N\t  0"},                {"CMONTH(CTOD('03/01/99'))", "C\tMarch"},
      {"CDOW(CTOD('03/07/99'))", "C\tSunday"},    {"DOW(CTOD('03/07/99'))", "N\t  1"},
      {"DOW(CTOD('03/13/99'))", "N\t  7"},        {"CDOW(CTOD(''))", "C\t"},
      {"CTOD('12/31/99') + 1", "D\t01/01/00"},    {"1 + CTOD('12/31/99')", "D\t01/01/00"},
      {"DTOC(CTOD('12/14/90'))", "C\t12/14/90"},   {"CMONTH(CTOD(''))", "C\t"},
      {"DOW(CTOD(''))", "N\t  0"},                {"STOD('        ')", "D\t  /  /  "},
      // Arithmetic that leaves the calendar, or moves the empty date, gives the empty date.
      {"CTOD('') + 5", "D\t  /  /  "},               {"EMPTY(5 + CTOD(''))", "L\tT"},
      {"DTOS(STOD('99991231') + 1)", "C\t        "},  {"DTOS(STOD('00010101') - 1)", "C\t        "},
      {"CTOD('01/01/99') + 10 ** 15", "D\t  /  /  "}, {"CTOD('01/01/99') - 10 ** 15", "D\t  /  /  "},
      {"DTOS(STOD('00010102') - 1)", "C\t00010101"},  {"EVAL({|d| ++d}, STOD('99991231'))", "D\t  /  /  "},
  });
  // Text that is not a date is tolerated, but an argument of the wrong type is an error.
  EXPECT_EQ(kvtest::raised("CTOD(1)").subCode, 1119);
}

// ASCAN's last two arguments are start and count, so scanning from 1 for 2 elements misses the 3
// in third place. ACOPY stops at the end of the shorter target and does not grow it. ASIZE treats
// a negative size as 0.
TEST_F(Library, ArraysAndBlocks) {
  expectShown({
      {"LEN(ARRAY(3, 2))", "N\t         3"},        {"LEN(ARRAY(3, 2)[1])", "N\t         2"},
      {"ASCAN({'ABC'}, 'A')", "N\t         0"},      {"ASCAN({1, 'x', 2}, 2)", "N\t         3"},
      {"ASCAN({1, 2, 3}, {|e, i| e > 1})", "N\t         2"},
      {"ASCAN({1, 2, 3}, 3, 1, 2)", "N\t         0"}, {"LEN(ASIZE({1, 2}, -1))", "N\t         0"},
      {"ATAIL({1, 2})", "N\t         2"},          {"VALTYPE(NIL)", "C\tU"},
      {"VALTYPE({|| 1})", "C\tB"},                 {"AADD({}, 5)", "N\t         5"},
      {"ACOPY({1, 2, 3}, {0, 0})[2]", "N\t         2"},
      {"EVAL({|| 'x'})", "C\tx"},                  {"MAXROW()", "N\t        24"},
      {"MAXCOL()", "N\t        79"},
  });
  // With exact off, '=' accepts a right side that is a prefix of the left, and ASCAN follows: 'A'
  // now finds 'ABC', which it missed above. The setting stays off here until the next SetUp.
  ex::settings().exact = false;
  expectShown({{"ASCAN({'ABC'}, 'A')", "N\t         1"}});
  EXPECT_EQ(kvtest::raised("ARRAY(1000000000)").description, "Bound error");
}

// A data source with one character field NAME holding "Ada".
class OneField : public ex::DataSource {
 public:
  uint64_t generation() override { return 1; }
  int currentArea() override { return 1; }
  void selectArea(int) override {}
  int areaOfAlias(const std::string&) override { return 0; }
  // Positions count from 1, which leaves 0 to say that the name is not a field. The evaluator then
  // still tries memvars, so NTOTAL resolves below while this source is installed. The comparison
  // is case-sensitive.
  int fieldPos(std::string_view name) override { return name == "NAME" ? 1 : 0; }
  const kv::FieldInfo* fieldInfo(int n) override { return n == 1 ? &info_ : nullptr; }
  // The view points into a string literal, so it stays valid after the call. It must agree with
  // fieldGet() and with the width of 3 in info_.
  std::string_view fieldRaw(int) override { return "Ada"; }
  kv::Value fieldGet(int) override { return kv::Value::str("Ada"); }

 private:
  // Kept as a member because fieldInfo() hands out its address, which must stay valid as long as
  // the source does.
  kv::FieldInfo info_{"NAME", 'C', 3, 0, 1};
};

// resetEvaluator() puts every piece of the evaluator's state back to start-up.
TEST_F(Library, ResetRestoresTheWholeEvaluatorState) {
  // Changes one piece of state after another away from its start-up value, so that a piece the
  // reset forgets shows up in the second list.
  ex::setMemvar("NTOTAL", kv::Value::integer(5));
  ex::settings().exact = false;
  ex::settings().decimals = 5;
  ex::setScreenQueries({[] { return 42; }, [] { return 131; }, [] { return 3; }, [] { return 4; }});
  ex::setDataSource(std::make_shared<OneField>());
  // Proves that the changes took effect; without this the checks after the reset could pass
  // although nothing had ever been set.
  expectShown({{"NTOTAL", "N\t         5"}, {"MAXROW()", "N\t        42"}, {"'AB' = 'A'", "L\tT"}, {"NAME", "C\tAda"}});
  ex::resetEvaluator();
  // SQRT(2) covers the decimals setting: left at 5 it would show more digits than 1.41. Both names
  // must fail again, NTOTAL because the memvar is gone and NAME because the data source is.
  expectShown({
      {"NTOTAL", "error: Variable does not exist NTOTAL"},
      {"MAXROW()", "N\t        24"},
      {"MAXCOL()", "N\t        79"},
      {"ROW()", "N\t         0"},
      {"'AB' = 'A'", "L\tF"},
      {"SQRT(2)", "N\t         1.41"},
      {"NAME", "error: Variable does not exist NAME"},
  });
}

}  // namespace
