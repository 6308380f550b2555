// Column measurement: GETWIDTH.
#include "platform/browse/measure.h"

#include <gtest/gtest.h>

#include "platform/error.h"

namespace kv::browse {
namespace {

TEST(Measure, GetWidthTakesTheValueWidthAndTheWholeHeading) {
  struct Case {
    Value value;
    std::string heading;
    int width;
  } cases[] = {
      {Value::str(std::string(30, 'x')), "Customer;Name", 30},
      {Value::str("Paris"), "Customer;Name", 13},
      {Value::num(12.5, 8, 2), "", 8},
      {Value::integer(7), "N", 10},
      {Value::date(2451545), "", 8},
      {Value::logical(true), "", 1},
      {Value::logical(true), "Paid", 4},
      {Value(), "Nothing", 7},
      {Value::memo("a long memo text"), "", 0},
  };
  for (const Case& c : cases) {
    TBColumn col(c.heading, [v = c.value] { return v; });
    EXPECT_EQ(GETWIDTH(col), c.width) << c.heading;
  }
  // A cell that fails at the current record takes its width from the heading alone.
  TBColumn failing("Ratio", []() -> Value { throw RuntimeError(1340, "Zero divisor", "/"); });
  EXPECT_EQ(GETWIDTH(failing), 5);
}

}  // namespace
}  // namespace kv::browse
