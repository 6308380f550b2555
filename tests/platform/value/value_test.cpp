/*
 * Checks how Value reports its type, shares arrays, refuses a wrong accessor and calls blocks, and
 * how calendar dates turn into day numbers and eight-character text and back. Each test builds its
 * own values and keeps no state, so their order does not matter.
 */
#include "platform/value.h"

#include <gtest/gtest.h>

#include "platform/date.h"
#include "platform/error.h"

namespace kv {
namespace {

TEST(Value, TypeLettersFollowValtype) {
  EXPECT_EQ(Value().typeLetter(), 'U');
  EXPECT_EQ(Value::integer(3).typeLetter(), 'N');
  EXPECT_EQ(Value::str("a").typeLetter(), 'C');
  EXPECT_EQ(Value::memo("a").typeLetter(), 'M');
  EXPECT_EQ(Value::date(0).typeLetter(), 'D');
  EXPECT_EQ(Value::logical(true).typeLetter(), 'L');
  EXPECT_EQ(Value::array().typeLetter(), 'A');
  EXPECT_EQ(Value::block([](std::span<const Value>) { return Value(); }).typeLetter(), 'B');
}

TEST(Value, ArraysAreSharedByReference) {
  Value a = Value::array({Value::integer(1)});
  Value b = a;
  // Copying an array value copies only the reference, so an item added through b is seen through
  // a.
  b.items().push_back(Value::integer(2));
  EXPECT_EQ(a.items().size(), 2u);
}

TEST(Value, WrongAccessorThrowsRuntimeError) {
  EXPECT_THROW(Value::str("x").number(), RuntimeError);
  EXPECT_THROW(Value().text(), RuntimeError);
}

TEST(Value, BlocksAreCalledWithTheirArguments) {
  Value blk = Value::block([](std::span<const Value> args) {
    return Value::integer(args[0].toDouble() + args[1].toDouble());
  });
  Value args[] = {Value::integer(2), Value::integer(3)};
  EXPECT_EQ(blk.call(args).toDouble(), 5);
}

TEST(Date, JulianRoundTripAndDtos) {
  // The dates include a leap day in a century year (2000 divides by 400) and the last day of a
  // year.
  struct Case { int y, m, d; const char* dtos; } cases[] = {
      {1900, 1, 1, "19000101"}, {2000, 2, 29, "20000229"}, {1999, 12, 31, "19991231"}, {2026, 12, 22, "20261222"}};
  for (const auto& c : cases) {
    auto j = julianFromCivil(c.y, c.m, c.d);
    ASSERT_TRUE(j);
    EXPECT_EQ(dtosFromJulian(*j), c.dtos);
    EXPECT_EQ(julianFromDtos(c.dtos), j);
  }
  // Neighbouring days differ by 1 even across a year end, so day numbers can be subtracted
  // directly.
  EXPECT_EQ(*julianFromCivil(2000, 1, 1) - *julianFromCivil(1999, 12, 31), 1);
  EXPECT_FALSE(julianFromCivil(1999, 2, 29));
  // The empty date is not symmetric: day 0 prints as eight blanks, but eight blanks give no result
  // instead of 0.
  EXPECT_FALSE(julianFromDtos("        "));
  EXPECT_EQ(dtosFromJulian(0), "        ");
}

}  // namespace
}  // namespace kv
