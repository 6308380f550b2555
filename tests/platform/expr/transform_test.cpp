/*
 * Checks transform(), which formats a value by a picture: functions after "@", then a template in
 * which each character stands for one position. The tests are tables of value, picture and
 * expected text that run through check(), grouped by the type of the value because the same
 * picture works differently on each; errors are tested apart.
 */
#include "platform/expr/transform.h"

#include <gtest/gtest.h>

#include "platform/date.h"
#include "platform/error.h"
#include "platform/expr/expr.h"
#include "platform/expr/settings.h"

namespace kv::expr {
namespace {

struct Case {
  Value value;
  const char* picture;
  const char* text;
};

// Width and decimals matter when the picture has no template, since the value's own size then sets
// the length of the result.
Value n(double v, int w = 10, int d = 0) { return Value::num(v, w, d); }
Value date(int y, int m, int d) { return Value::date(*julianFromCivil(y, m, d)); }

// Starts from default settings because dates are written in the current date format.
void check(const std::vector<Case>& cases) {
  resetEvaluator();
  for (const auto& c : cases)
    EXPECT_EQ(transform(c.value, Value::str(c.picture)), c.text)
        << "value " << c.value.typeLetter() << " picture \"" << c.picture << "\"";
}

// A number that does not fit turns digits and commas into stars but keeps the decimal point: 12345
// in "9999." gives "****.". The sign needs a position too. Commas without digits before them are
// replaced by the fill, and "@E" swaps point and comma.
TEST(Transform, NumbersIntoTemplates) {
  check({
      {n(15), "9999", "  15"},           {n(1.5, 10, 1), "99.99", " 1.50"},
      {n(1.5, 10, 1), "9999", "   2"},   {n(-15), "9999", " -15"},
      {n(-15), "$999", "$-15"},          {n(41), "$$$9", "$$41"},
      {n(41), "***9", "**41"},           {n(15000), "99,999", "15,000"},
      {n(1500), "99,999", " 1,500"},     {n(150), "99,999", "   150"},
      {n(15000), "9999", "****"},        {n(1234567), "999,999", "*******"},
      {n(12345), "9999.", "****."},      {n(0.8, 10, 2), ".9999", ".8000"},
      {n(1), ".9", ".*"},                {n(2334), "Xxxxx: #####", "Xxxxx:  2334"},
      {n(-123), "99,999", "  -123"},     {n(1234.5, 10, 1), "@E 9,999.99", "1.234,50"},
      {n(1234), "@E 9,999.99", "1.234,00"}, {n(123456.789, 10, 3), "@E 999,999.99", "123.456,79"},
  });
}

// With "@(" the parenthesis takes the first position of the template even when a digit stands
// there, so -12 in "99" gives "(2)"; "@)" puts it right before the digits. "@S3" keeps the first
// three characters, here only padding.
TEST(Transform, NumberFunctions) {
  check({
      {n(0), "@Z 9999", "    "},          {n(7), "@C 99.9", " 7.0 CR"},
      {n(-7), "@X 99.9", " 7.0 DB"},      {n(-7), "@( 99.9", "(7.0)"},
      {n(-12), "@( 99", "(2)"},           {n(-1234), "@(", "(     1234)"},
      {n(-1234), "@)", "     (1234)"},    {n(41), "@B 9999", "41  "},
      {n(1), "", "         1"},           {n(21.65, 13, 2), "", "        21.65"},
      {n(-3.33, 13, 2), "", "        -3.33"}, {n(0), "@C 9", "0"},
      {n(12345), "@S3", "   "},          {n(10.5, 13, 2), "@E", "        10,50"},
  });
}

// Without "@R" a literal uses up a character of the value: the dash replaces the 4 in "123-567".
// With "@R" it is inserted and nothing is lost.
TEST(Transform, CharacterTemplates) {
  check({
      {Value::str("1234567"), "999-9999", "123-567"},
      {Value::str("1234567"), "@R 999-9999", "123-4567"},
      {Value::str("abc"), "@R !!!!", "ABC "},
      {Value::str("abc"), "@R !!", "AB"},
      {Value::str("Hallo   "), "!!A!!", "HAlLO"},
      {Value::str("Hallo   "), "@!", "HALLO   "},
      {Value::str("Hall"), "ZQA9!", "ZQll"},
      {Value::str("Hello"), "@S3", "Hel"},
      {Value::str("ytnx"), "YYYY", "YYNN"},
      {Value::str("  ab"), "@B", "ab  "},
      {Value::str("ab"), "@Z", "  "},
      {Value::str("abc"), "@!R XX-X", "AB-C"},
      {Value::str("\x84x"), "@!", "\x84X"},
  });
}

// Dates ignore the template, and "@Z" blanks any date or logical, not just an empty one.
TEST(Transform, DatesAndLogicals) {
  check({
      {date(1990, 12, 14), "99.99.99", "12/14/90"},
      {date(1990, 12, 14), "@E", "14/12/90"},
      {date(1990, 12, 14), "@Z", "        "},
      {Value::date(0), "", "  /  /  "},
      {Value::logical(true), "", "T"},
      {Value::logical(false), "L", "F"},
      {Value::logical(true), "Y", "Y"},
      {Value::logical(false), "Y", "N"},
      {Value::logical(true), "X", "X"},
      {Value::logical(true), "@R Y/L", "Y/T"},
      {Value::logical(false), "#", "F"},
      {Value::logical(true), "@Z", " "},
      {date(1990, 12, 14), "@R", "12/14/90"},
  });
}

TEST(Transform, BadArgumentsAreError1122) {
  for (const Value& bad : {Value(), Value::array()}) {
    // Caught by hand because EXPECT_THROW would check the type but not the fields of the error.
    try {
      transform(bad, Value::str("999"));
      ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.subCode(), 1122);
      EXPECT_EQ(e.description(), "Argument error");
      EXPECT_EQ(e.operation(), "TRANSFORM");
    }
  }
  // A picture of the wrong type is an error, but NIL counts as no picture.
  EXPECT_THROW(transform(n(1), n(9)), RuntimeError);
  EXPECT_EQ(transform(n(25), Value()), "        25");
}

}  // namespace
}  // namespace kv::expr
