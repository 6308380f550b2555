/*
 * Runs expression texts through the evaluator and checks the value, its type letter, or the error
 * raised. Most tests are tables: expectShown compares a value's display text, raised captures an
 * error's sub-code, description and operation, and loops handle cases that depend on a setting or
 * ask only for a type. Texts and tests share global state, namely the memvars and the settings, so
 * a variable must be set before the text that reads it is evaluated. The later tests cover limits
 * on nesting, recursion and total work.
 */
#include <gtest/gtest.h>

#include "expr_test_util.h"
#include "platform/expr/memvars.h"
#include "platform/expr/settings.h"

namespace {

using kvtest::expectShown;
using kvtest::raised;
namespace ex = kv::expr;

// Tests change the global settings and leave memvars behind, so the evaluator is reset on both
// sides of each test. Without that, decimals = 4 from one test would alter the numbers another
// expects, and a leftover variable could hide a "Variable does not exist" error.
class Language : public ::testing::Test {
 protected:
  void SetUp() override { ex::resetEvaluator(); }
  void TearDown() override { ex::resetEvaluator(); }
};

TEST_F(Language, LiteralsAndNumberWidths) {
  expectShown({
      {"25", "N\t        25"},            {"12.5", "N\t        12.5"},
      {"10.50", "N\t        10.50"},      {".5", "N\t         0.5"},
      {"\"ab\"", "C\tab"},                 {"'ab'", "C\tab"},
      {"[ab]", "C\tab"},                   {".t.", "L\tT"},
      {".Y.", "L\tT"},                     {".n.", "L\tF"},
      {"NIL", "U\tNIL"},                   {"{}", "A\t{array 0}"},
      {"{1,,3}[2]", "U\tNIL"},             {"{ 3, 4 }[2]", "N\t         4"},
      {"4 + 2.0", "N\t         6.0"},      {"2 - 4", "N\t        -2"},
      {"4 * 2.0", "N\t         8.0"},      {"100.2 * 200.12", "N\t     20052.024"},
      {"4/2", "N\t         2"},            {"2/4", "N\t         0.50"},
      {"100/13", "N\t         7.69"},      {"4/2.0", "N\t         2.00"},
      {"7 % 3", "N\t         1"},          {"7.5 % 2", "N\t         1.50"},
      {"-3 % 2", "N\t        -1"},         {"3 % -2", "N\t         1"},
      {"STR(-10)", "C\t       -10"},        {"STR(100/10)", "C\t        10"},
  });
}

TEST_F(Language, SetDecimalsChangesComputedNumbersOnly) {
  // The setting reaches results of inexact operations such as 2/4 and SQRT. A literal keeps the
  // decimals it was written with, ROUND keeps those it was asked for, and 4/2 stays a whole
  // number.
  ex::settings().decimals = 4;
  expectShown({
      {"2/4", "N\t         0.5000"},     {"4/2.0", "N\t         2.0000"},
      {"7.5 % 2", "N\t         1.5000"}, {"SQRT(16)", "N\t         4.0000"},
      {"2 ** 2", "N\t         4.0000"},  {"MOD(8, 3)", "N\t         2.0000"},
      {"4/2", "N\t         2"},          {"12.5", "N\t        12.5"},
      {"ROUND(2.345, 2)", "N\t         2.35"},
  });
}

// Unary minus binds tighter than power, so -2 ** 2 is 4. Both power operators rank equally and
// group from the left: 2 ** 3 ** 2 is 8 squared, 64, not 2 to the 9th. In the long case 2*3/4 is
// 1.5 and 2**2^3 is 4 cubed, so 1 + 1.5 - 64 gives -61.50.
TEST_F(Language, PrecedenceAndAssociativity) {
  expectShown({
      {"-2 ** 2", "N\t         4.00"},
      {"2 ** 3 ** 2", "N\t        64.00"},
      {"2 ^ 3 ^ 2", "N\t        64.00"},
      {"1 + 2*3/4 - 2**2^3", "N\t       -61.50"},
      {"! \"X\" $ \"XE\"", "L\tF"},
      {".T. .OR. .F. .AND. .F.", "L\tT"},
      {".NOT. .F. .AND. .F.", "L\tF"},
      {"(1, 2, 3)", "N\t         3"},
      {"1 < 2 = .T.", "L\tT"},
  });
}

// Minus on texts moves the left operand's trailing blanks to the end of the result and keeps
// leading blanks of the right one. In the third case the three moved blanks join the one after B,
// making four. An empty text is not contained in any other.
TEST_F(Language, StringOperators) {
  expectShown({
      {"'A  ' - 'B'", "C\tAB  "},
      {"'A  ' - ' B'", "C\tA B  "},
      {"'   ' - 'B '", "C\tB    "},
      {"'a' + 'b'", "C\tab"},
      {"'' $ 'abc'", "L\tF"},
      {"'b' $ 'abc'", "L\tT"},
      {"'B' $ 'abc'", "L\tF"},
  });
}

// One comparison with its expected result under each state of the EXACT setting.
struct CmpCase {
  const char* text;
  bool exactOff, exactOn;
};

// With EXACT off, texts are compared only up to the length of the right operand, so '12345' =
// '123' holds but the reverse does not, and 'AAA' > 'AA' is false because the compared parts are
// equal. With EXACT on, the full texts count but trailing blanks do not. The == operator ignores
// the setting and does count trailing blanks.
TEST_F(Language, TextComparisonUnderExact) {
  const CmpCase cases[] = {
      {"'12345' = '123'", true, false},  {"'123' = '12345'", false, false},
      {"'123' = ''", true, false},       {"'' = '123'", false, false},
      {"'123' = '123  '", false, true},  {"' 123' = '123'", false, false},
      {"'123' == '123  '", false, false}, {"'A' == 'A'", true, true},
      {"'AAA' > 'AA'", false, true},     {"'AAA' >= 'AA'", true, true},
      {"'Hellow' > 'Hello'", false, true}, {"'J' > ''", false, true},
      {"'' < 'AAA'", true, true},        {"'Hell' < 'Hello'", true, true},
      {"'A' < 'a'", true, true},         {"'12345' != '123'", false, true},
      {"'abc' # 'abd'", true, true},     {"'abc' <> 'abc  '", true, false},
  };
  for (bool exact : {false, true}) {
    ex::settings().exact = exact;
    for (const auto& c : cases)
      EXPECT_EQ(ex::compile(c.text).evaluate().logicalValue(), exact ? c.exactOn : c.exactOff)
          << c.text << (exact ? " EXACT ON" : " EXACT OFF");
  }
}

TEST_F(Language, ExactIsOnAtStartUp) {
  EXPECT_TRUE(ex::settings().exact);
  // This comparison is false with EXACT off, so it shows that the evaluator really uses the
  // starting value.
  EXPECT_TRUE(ex::compile("'123' = '123  '").test());
}

// Unlike an ordering such as NIL < 1, which raises an error, equality with NIL is allowed for
// other types. Arrays are equal under == only when they are the same array, so two empty literals
// differ.
TEST_F(Language, OtherComparisons) {
  expectShown({
      {"NIL == NIL", "L\tT"},  {"1 == NIL", "L\tF"},     {"NIL = 'a'", "L\tF"},
      {"NIL != 1", "L\tT"},    {"2 = 2.0", "L\tT"},      {".F. < .T.", "L\tT"},
      {"{} == {}", "L\tF"},    {"CTOD('') < CTOD('01/01/90')", "L\tT"},
  });
  // A variable puts the same array on both sides, the counterpart to {} == {} above.
  ex::setMemvar("A", kv::Value::array({kv::Value::integer(1)}));
  expectShown({{"a == a", "L\tT"}});
}

// A parameter without an argument is NIL, an inner block sees the outer block's parameters, and a
// comma list yields its last value. With x = 5, x := x * 2 stores 10 and x + 1 then returns 11.
TEST_F(Language, BlocksParametersAndAssignment) {
  expectShown({
      {"EVAL({|a, b| a + b}, 1, 2)", "N\t         3"},
      {"EVAL({|a, b| b}, 1)", "U\tNIL"},
      {"EVAL({|x| x := x * 2, x + 1}, 5)", "N\t        11"},
      {"EVAL({|x| EVAL({|y| x + y}, 10)}, 5)", "N\t        15"},
      {"EVAL({|x| x++, x}, 1)", "N\t         2"},
      {"EVAL({|x| x++}, 1)", "N\t         1"},
      {"EVAL({|x| ++x}, 1)", "N\t         2"},
      {"EVAL({|x| x += 'b'}, 'a')", "C\tab"},
      {"EVAL({|d| d++, d}, CTOD('12/31/99'))", "D\t01/01/00"},
      {"EVAL({|| 1, 2})", "N\t         2"},
      {"(x := y := 3, x + y)", "N\t         6"},
  });
  // The block keeps its source text character for character, and its assignment creates a memvar
  // that is found whatever the case of the name.
  kv::Value b = ex::compileBlock("{|| nCount := 7 }");
  EXPECT_EQ(b.blockRef()->source, "{|| nCount := 7 }");
  b.call();
  ASSERT_NE(ex::findMemvar("ncount"), nullptr);
  EXPECT_EQ(ex::findMemvar("NCOUNT")->toDouble(), 7);
  EXPECT_THROW(ex::compileBlock("1 + 2"), kv::RuntimeError);
}

TEST_F(Language, ArraysAndTheArrayBrowseGlobals) {
  using kv::Value;
  // Indexes inside a text start at 1, while items() starts at 0. With np[1] = 2 the block reads
  // aArray[1][2][3], which is rows.items()[1].items()[2], "b3".
  Value rows = Value::array({Value::array({Value::str("a1"), Value::str("a2"), Value::str("a3")}),
                             Value::array({Value::str("b1"), Value::str("b2"), Value::str("b3")})});
  ex::setMemvar("AARRAY", Value::array({rows}));
  ex::setMemvar("NP", Value::array({Value::integer(2)}));
  kv::Value cell = ex::compileBlock("{|| aArray[ 1][np[ 1]][ 3]}");
  EXPECT_EQ(cell.call().text(), "b3");
  // The design's list and the evaluator share the rows: a change shows at once.
  rows.items()[1].items()[2] = Value::str("changed");
  ex::findMemvar("np")->items()[0] = Value::integer(2);
  EXPECT_EQ(cell.call().text(), "changed");
  expectShown({{"AARRAY[1, 1, 2]", "C\ta2"}, {"aarray[1][2][1]", "C\tb1"}});
  // An assignment inside a block changes the shared element itself, so the next item of the same
  // comma list already reads "z".
  EXPECT_EQ(ex::compile("EVAL({|| aArray[1][1][1] := 'z'}), aArray[1][1][1]").evaluate().text(), "z");
}

// The branches not taken hold 1/0 or an unknown variable, so evaluating them would raise an error
// instead of giving the value. The right operand of .AND. and .OR. is handed back as it is, even
// when it is not logical; only the left one must be.
TEST_F(Language, IifEvaluatesOnlyTheChosenBranch) {
  expectShown({
      {"IIF(.T., 1, 1/0)", "N\t         1"},
      {"IF(.F., nosuchvar, 'b')", "C\tb"},
      {"iif(1 > 2, 'x', 'y')", "C\ty"},
      {".F. .AND. 1/0", "L\tF"},
      {".T. .OR. nosuchvar", "L\tT"},
      {".T. .AND. 1", "N\t         1"},
      {".F. .OR. 'x'", "C\tx"},
  });
  auto r = raised("IIF(1, 2, 3)");
  EXPECT_EQ(r.description, "Argument error");
}

TEST_F(Language, FunctionNamesCaseSignificanceAndAbbreviation) {
  expectShown({
      {"SUBS('HELLO', 4, 1)", "C\tL"},
      {"str(12, 6, 0)", "C\t    12"},
      {"SubStr('abc', 2)", "C\tbc"},
      {"TRAN(5, '999')", "C\t  5"},
      {"ALLT('  x ')", "C\tx"},
  });
  // Four letters are enough for SUBSTR, but three are not: SUB counts as an undefined function.
  EXPECT_EQ(raised("SUB('abc', 1)").subCode, 1001);
}

struct ErrorCase {
  const char* text;
  int subCode;
  const char* description;
  const char* operation;
};

// The operation holds one spelling per operator, so != and # both report "<>" and ** reports "^".
// Errors raised inside a block pass through EVAL unchanged, as the last case shows.
TEST_F(Language, ErrorsCarryTheRuntimeDescriptionAndOperation) {
  const ErrorCase cases[] = {
      {"1 +", 1449, "Syntax error", "&"},
      {"", 1449, "Syntax error", "&"},
      {"(1 + 2", 1449, "Syntax error", "&"},
      {"1 + 2)", 1449, "Syntax error", "&"},
      {"'abc", 1449, "Syntax error", "&"},
      {"[abc", 1449, "Syntax error", "&"},
      {"{1, 2", 1449, "Syntax error", "&"},
      {"{|x x}", 1449, "Syntax error", "&"},
      {"a[1", 1449, "Syntax error", "&"},
      {"1 := 2", 1449, "Syntax error", "&"},
      {"x:method()", 1449, "Syntax error", "&"},
      {"&macro", 1449, "Syntax error", "&"},
      {"nosuchvar", 1003, "Variable does not exist", "NOSUCHVAR"},
      {"nosuch->x", 1002, "Alias does not exist", "NOSUCH"},
      {"nosuchfunc()", 1001, "Undefined function", "NOSUCHFUNC"},
      {"'a' + 1", 1081, "Argument error", "+"},
      {"'a' - 1", 1082, "Argument error", "-"},
      {"'a' * 1", 1083, "Argument error", "*"},
      {"'a' / 1", 1084, "Argument error", "/"},
      {"'a' % 1", 1085, "Argument error", "%"},
      {"'a' ^ 1", 1088, "Argument error", "^"},
      {"'a' ** 1", 1088, "Argument error", "^"},
      {"NIL + 1", 1081, "Argument error", "+"},
      {"'a' != 1", 1072, "Argument error", "<>"},
      {"'a' # 1", 1072, "Argument error", "<>"},
      {"'a' <= 1", 1074, "Argument error", "<="},
      {"'a' > 1", 1075, "Argument error", ">"},
      {"'a' >= 1", 1076, "Argument error", ">="},
      {"{|| 1} == {|| 1}", 1070, "Argument error", "=="},
      {"'a' = 1", 1071, "Argument error", "="},
      {"'a' == 1", 1070, "Argument error", "=="},
      {"1 < 'a'", 1073, "Argument error", "<"},
      {"NIL < 1", 1073, "Argument error", "<"},
      {"CTOD('') + CTOD('')", 1081, "Argument error", "+"},
      {"1/0", 1340, "Zero divisor", "/"},
      {"1%0", 1341, "Zero divisor", "%"},
      {"{1,2}[3]", 1132, "Bound error", "array access"},
      {"{1,2}[0]", 1132, "Bound error", "array access"},
      {"{1,2}[-1]", 1132, "Bound error", "array access"},
      {"cText[1]", 1068, "Argument error", "array access"},
      {"{1} = {1}", 1071, "Argument error", "="},
      {"1 .AND. .T.", 1066, "Argument error", "conditional"},
      {"'x' .OR. .T.", 1066, "Argument error", "conditional"},
      {"IIF(.T. .AND. 1, 1, 2)", 1066, "Argument error", "conditional"},
      {".NOT. 1", 1077, "Argument error", ".NOT."},
      {"LEN(3)", 1111, "Argument error", "LEN"},
      {"SUBSTR(1, 2)", 1110, "Argument error", "SUBSTR"},
      {"STR('a')", 1099, "Argument error", "STR"},
      {"EVAL({|| {1}[5]})", 1132, "Bound error", "array access"},
  };
  // CTEXT must exist, or cText[1] would fail with 1003 for a missing variable before the indexing
  // is tried.
  ex::setMemvar("CTEXT", kv::Value::str("abc"));
  for (const auto& c : cases) {
    auto r = raised(c.text);
    EXPECT_EQ(r.subCode, c.subCode) << c.text;
    EXPECT_EQ(r.description, c.description) << c.text;
    EXPECT_EQ(r.operation, c.operation) << c.text;
  }
  ex::setMemvar("ARR", kv::Value::array({kv::Value::integer(1)}));
  auto assign = raised("arr[2] := 5");
  // Storing outside the bounds has its own sub-code, 1133, where reading gives 1132.
  EXPECT_EQ(assign.subCode, 1133);
}

// Each text grows in a different way: brackets, a flat chain of additions, a run of signs, and
// open braces. The chain has no brackets at all, so a limit on bracket depth alone would not stop
// it.
TEST_F(Language, DeepOrLongTextIsRefusedNotOverflowed) {
  std::string deep(100000, '(');
  EXPECT_EQ(raised(deep + "1" + std::string(100000, ')')).description, "Expression too complex");
  std::string chain = "1";
  for (int i = 0; i < 50000; ++i) chain += "+1";
  EXPECT_EQ(raised(chain).description, "Expression too complex");
  std::string negs;
  for (int i = 0; i < 25000; ++i) negs += "-+";
  EXPECT_EQ(raised(negs + "1").description, "Expression too complex");
  std::string nested = "{";
  for (int i = 0; i < 20000; ++i) nested += "{";
  // Only the sub-code is checked, since a syntax error and "Expression too complex" share 1449 and
  // this text, with its braces left open, could end in either.
  EXPECT_EQ(raised(nested).subCode, 1449);
  // Reasonable nesting still works.
  std::string ok = std::string(40, '(') + "2" + std::string(40, ')') + " * 3";
  EXPECT_EQ(ex::compile(ok).evaluate().toDouble(), 6);
  // A block that calls itself without end is stopped.
  ex::setMemvar("B", kv::Value());
  auto r = raised("(b := {|| EVAL(b)}, EVAL(b))");
  EXPECT_EQ(r.description, "Recursion too deep");
  // So is a text whose TYPE() trial asks for its own type: the deepest trial
  // fails ("UE"), every one above it sees a text.
  expectShown({{"(c := 'TYPE(c)', TYPE(c))", "C\tC"}});
}

// Work that grows without bound inside one evaluation ends in an error once the
// evaluation's step budget is spent; the budget is fresh for the next one.
TEST_F(Language, EveryEvaluationIsBounded) {
  // A depth limit alone does not stop these. The block called with 40 goes only 40 levels down but
  // doubles at each, about 2^40 calls; the nested ASCAN would make 60000 * 60000 block calls.
  // Thirteen doublings of 60000 characters would reach 491,520,000.
  const char* hostile[] = {
      "c := 'TYPE(c)+TYPE(c)', TYPE(c)",
      "c := 'TYPE(c)+TYPE(c)+TYPE(c)', TYPE(c) + TYPE(c)",
      "(b := {|n| IIF(n > 0, EVAL(b, n - 1) + EVAL(b, n - 1), 1)}, EVAL(b, 40))",
      "(a := ARRAY(60000), ASCAN(a, {|| ASCAN(a, {|| .F.}) > 0}))",
      // Text that doubles without end, or is rebuilt over and over.
      ("(x := REPLICATE('ab', 30000), x := x+x, x := x+x, x := x+x, x := x+x, x := x+x, x := x+x, "
       "x := x+x, x := x+x, x := x+x, x := x+x, x := x+x, x := x+x, x := x+x, LEN(x))"),
      "(x := REPLICATE('a', 60000), LEN(STRTRAN(x, 'a', REPLICATE('b', 60000))))",
      "(a := ARRAY(60000), ASCAN(a, {|| LEN(SPACE(60000)) == 0}))",
  };
  for (const char* text : hostile) {
    // The texts assign to C and B, so both are cleared to keep one case from starting with the
    // text or block of the last.
    ex::setMemvar("C", kv::Value());
    ex::setMemvar("B", kv::Value());
    auto r = raised(text);
    EXPECT_EQ(r.subCode, 1449) << text;
    EXPECT_EQ(r.description, "Expression too complex") << text;
  }
  // TYPE-style queries do not raise: a spent budget is reported as "UE".
  EXPECT_EQ(ex::typeOf("c := 'TYPE(c)+TYPE(c)', TYPE(c)"), "UE");
  // Large but finite work fits, also right after a spent budget.
  expectShown({
      {"(a := ARRAY(60000), ASCAN(a, {|x| VALTYPE(x) == 'N'}))", "N\t         0"},
      {"(b := {|n| IIF(n > 0, EVAL(b, n - 1) + EVAL(b, n - 1), 1)}, EVAL(b, 12))", "N\t      4096"},
      {"LEN(REPLICATE('a', 65535) + REPLICATE('b', 65535) - SPACE(65535))", "N\t    196605"},
  });
}

// "U" stands for NIL and for a missing variable, "UI" for an unknown function, "UE" for a text
// that fails to parse or evaluate. The text is really evaluated, so IIF(.F., 1 + 'a', 1) is "N"
// because its faulty branch never runs.
TEST_F(Language, TypeLetters) {
  ex::setMemvar("ARR", kv::Value::array());
  const std::pair<const char*, const char*> cases[] = {
      {"'a'", "C"},           {"1 + 1", "N"},         {"CTOD('')", "D"},
      {".T.", "L"},           {"{1}", "A"},           {"{|| 1}", "B"},
      {"NIL", "U"},           {"nosuchvar", "U"},     {"1+", "UE"},
      {"", "UE"},             {"1 + 'a'", "UE"},      {"arr[5]", "UE"},
      {"nosuchfunc()", "UI"}, {"IIF(.T., 'a', 1)", "C"}, {"IIF(.F., 'a', 1)", "N"},
      {"IIF(1, 'a', 1)", "UE"}, {"arr", "A"},   {"IIF(.T., 1 + 'a', 1)", "UE"},
      {"IIF(.F., 1 + 'a', 1)", "N"},
  };
  for (const auto& [text, letter] : cases) EXPECT_EQ(ex::typeOf(text), letter) << text;
  expectShown({{"TYPE('1+')", "C\tUE"}, {"TYPE('arr')", "C\tA"}});
}

TEST_F(Language, ErrorHandlerAbandonsTheEvaluationAtOnce) {
  ex::setMemvar("N", kv::Value::integer(0));
  auto err = ex::catchError([] { ex::compile("n := 1, 1/0, n := 2").evaluate(); });
  // The result is dereferenced next, so a missing error has to end the test here.
  ASSERT_TRUE(err);
  EXPECT_EQ(err->description, "Zero divisor");
  // A value of 1 proves both halves: the assignment before the error is kept, not rolled back, and
  // the one after it never runs.
  EXPECT_EQ(ex::findMemvar("N")->toDouble(), 1);
  EXPECT_FALSE(ex::catchError([] { ex::compile("1").evaluate(); }));
}

}  // namespace
