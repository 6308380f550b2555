/*
 * Checks how numbers, dates and other values become text, and how text becomes a date, by calling
 * the conversion functions directly without compiling an expression. The date functions read
 * process-wide settings and there is no fixture, so tests that depend on settings call
 * resetEvaluator() themselves, and those that change them reset again at the end.
 */
#include "platform/expr/textform.h"

#include <gtest/gtest.h>

#include "platform/date.h"
#include "platform/expr/expr.h"
#include "platform/expr/settings.h"

namespace kv::expr {
namespace {

// Dereferences the result unchecked, so pass only dates that exist.
Date ymd(int y, int m, int d) { return Date{*julianFromCivil(y, m, d)}; }

struct StrCase {
  double value;
  int width, decimals;
  const char* text;
};

// Rounding comes before the width check: 99999.5 becomes 100000, six digits for five columns, and
// turns into stars. Decimals are not dropped to make room: 0.8 with four decimals needs six
// columns and gets five. A value that rounds to zero loses its minus sign.
TEST(TextForm, StrRoundsHalfAwayAndOverflowsToStars) {
  const StrCase cases[] = {
      {25, 10, 0, "        25"},      {-10, 10, 0, "       -10"},
      {12.5, 12, 1, "        12.5"},   {10.5, 5, 0, "   11"},
      {-10.5, 5, 0, "  -11"},          {2.345, 13, 2, "         2.35"},
      {0.55, 4, 1, " 0.6"},            {100000, 5, 0, "*****"},
      {-100000, 6, 0, "******"},       {-100000, 8, 1, "********"},
      {99999.5, 5, 0, "*****"},        {20052.024, 14, 3, "     20052.024"},
      {0.8, 5, 4, "*****"},            {-0.001, 6, 2, "  0.00"},
      {1e20, 10, 0, "**********"},     {0.0, 7, 2, "   0.00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(strOf(c.value, c.width, c.decimals), c.text) << c.value << " " << c.width << "," << c.decimals;
  EXPECT_EQ(strOf(Number{10.5, 7, 2}), "  10.50");
}

TEST(TextForm, DtocAndCtodUnderSettings) {
  resetEvaluator();
  EXPECT_EQ(dtoc(ymd(1999, 9, 5)), "09/05/99");
  EXPECT_EQ(dtoc(Date{}), "  /  /  ");
  EXPECT_EQ(ctod("1/2/3"), ymd(1903, 1, 2));
  EXPECT_EQ(ctod("02/30/99"), Date{});
  EXPECT_EQ(ctod("        "), Date{});
  EXPECT_EQ(ctod("03/01/00").day - ctod("02/01/00").day, 28);
  settings().century = true;
  EXPECT_EQ(dtoc(Date{}), "  /  /    ");
  EXPECT_EQ(dtoc(ymd(2024, 1, 31)), "01/31/2024");
  settings().century = false;
  settings().dateFormat = DateFormat::German;
  EXPECT_EQ(dtoc(ymd(1990, 12, 14)), "14.12.90");
  EXPECT_EQ(ctod("14.12.90"), ymd(1990, 12, 14));
  // The epoch starts a window of 100 years: 49 lies below 50, so it moves on to 2049.
  settings().epoch = 1950;
  EXPECT_EQ(ctod("01.01.49"), ymd(2049, 1, 1));
  resetEvaluator();
}

TEST(TextForm, EveryDateFormatBothWays) {
  // One text serves both directions, as the output of dtoc() and the input of ctod().
  struct FormatCase {
    DateFormat format;
    bool century;
    const char* text;
    const char* empty;
  };
  const FormatCase cases[] = {
      {DateFormat::American, false, "12/14/90", "  /  /  "}, {DateFormat::Ansi, false, "90.12.14", "  .  .  "},
      {DateFormat::British, false, "14/12/90", "  /  /  "},  {DateFormat::French, false, "14/12/90", "  /  /  "},
      {DateFormat::German, false, "14.12.90", "  .  .  "},   {DateFormat::Italian, false, "14-12-90", "  -  -  "},
      {DateFormat::Japan, false, "90/12/14", "  /  /  "},    {DateFormat::Usa, false, "12-14-90", "  -  -  "},
      {DateFormat::Ansi, true, "1990.12.14", "    .  .  "},  {DateFormat::British, true, "14/12/1990", "  /  /    "},
  };
  // Resets in each round so that no format or century setting carries over from the case before.
  for (const auto& c : cases) {
    resetEvaluator();
    settings().dateFormat = c.format;
    settings().century = c.century;
    EXPECT_EQ(dtoc(ymd(1990, 12, 14)), c.text);
    EXPECT_EQ(dtoc(Date{}), c.empty) << c.text;
    EXPECT_EQ(ctod(c.text), ymd(1990, 12, 14)) << c.text;
  }
  resetEvaluator();
}

TEST(TextForm, DisplayTextPerType) {
  resetEvaluator();
  // The number brings its own width and decimals, so 10.5 fills seven columns. Strings keep their
  // trailing blanks, and NIL and arrays have no text.
  EXPECT_EQ(displayText(Value::num(10.5, 7, 2)), "  10.50");
  EXPECT_EQ(displayText(Value::date(ymd(1990, 12, 14).day)), "12/14/90");
  EXPECT_EQ(displayText(Value::logical(true)), "T");
  EXPECT_EQ(displayText(Value::logical(false)), "F");
  EXPECT_EQ(displayText(Value::str("ab ")), "ab ");
  EXPECT_EQ(displayText(Value()), "");
  EXPECT_EQ(displayText(Value::array()), "");
}

}  // namespace
}  // namespace kv::expr
