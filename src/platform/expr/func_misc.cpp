// Type, array, block and screen-query functions.
#include <cmath>

#include "platform/expr/expr.h"
#include "platform/expr/func_common.h"
#include "platform/expr/node.h"
#include "platform/expr/state.h"

namespace kv::expr {

namespace {

using Args = std::span<const Value>;

// Most elements ARRAY() and ASIZE() will make; larger requests are refused.
constexpr double kMaxArray = 65535;

Value fValtype(Args a) { return text(std::string(1, arg(a, 0).typeLetter())); }
// Evaluation problems come back as type codes from typeOf(); the error raised here covers an
// argument that is not text at all.
Value fType(Args a) { return text(typeOf(textArg(a, 0, 1121, "TYPE"))); }

// The block receives the arguments that follow it, or an empty list when it is the sole argument.
Value fEval(Args a) {
  const Value& b = arg(a, 0);
  if (!b.isBlock()) badArgs(1004, "EVAL");
  return b.call(a.size() > 1 ? a.subspan(1) : Args{});
}

// Recurses once per dimension: ARRAY(2, 3) makes two elements, each holding its own array of
// three. It does no checking itself, so fArray() must first have proved that dims is not empty,
// holds numbers and stays within the limit.
Value makeArray(Args dims) {
  Array items(static_cast<size_t>(clampedInt(dims[0].toDouble(), 0, kMaxArray)));
  // Each element gets a separate call, so rows do not share storage and changing one leaves the
  // others alone.
  if (dims.size() > 1)
    for (Value& v : items) v = makeArray(dims.subspan(1));
  return Value::array(std::move(items));
}

Value fArray(Args a) {
  if (a.empty()) badArgs(1131, "ARRAY");
  // The running product is checked before anything is allocated: ARRAY(300, 300) reaches 90000 and
  // fails.
  double total = 1;
  for (const Value& d : a) {
    if (!d.isNumber()) badArgs(1131, "ARRAY");
    // A zero dimension counts as 1, otherwise it would hide the size of the dimensions after it.
    // The clamp stops one past the limit so that an oversized dimension still fails the test
    // below.
    total *= static_cast<double>(std::max<int64_t>(1, clampedInt(d.toDouble(), 0, kMaxArray + 1)));
    if (total > kMaxArray) throw RuntimeError(1131, "Bound error", "array dimension");
  }
  return makeArray(a);
}

// items() gives access to the array itself, so the append is visible through the caller's value;
// the result is the added element, not the array.
Value fAadd(Args a) {
  const Value& arr = arg(a, 0);
  if (!arr.isArray()) badArgs(1123, "AADD");
  arr.items().push_back(arg(a, 1));
  return arg(a, 1);
}

Value fAsize(Args a) {
  const Value& arr = arg(a, 0);
  if (!arr.isArray() || !arg(a, 1).isNumber()) badArgs(2023, "ASIZE");
  // Clamping to one past the limit lets a huge request be refused instead of quietly cut to 65535.
  // A negative or NaN size becomes 0 and empties the array.
  int64_t n = clampedInt(arg(a, 1).toDouble(), 0, kMaxArray + 1);
  if (n > kMaxArray) throw RuntimeError(1131, "Bound error", "array dimension");
  arr.items().resize(static_cast<size_t>(n));
  return arr;
}

// A value that is not an array gives NIL, the same as an empty array, and raises no error.
Value fAtail(Args a) {
  const Value& arr = arg(a, 0);
  if (!arr.isArray() || arr.items().empty()) return Value();
  return arr.items().back();
}

Value fAcopy(Args a) {
  const Value& src = arg(a, 0);
  const Value& dst = arg(a, 1);
  if (!src.isArray() || !dst.isArray()) return Value();
  Array& s = src.items();
  Array& d = dst.items();
  // With 1.0 as the first operand, std::max also turns a NaN position into 1.
  double start = std::max(1.0, std::trunc(optNum(a, 2, 1, 2017, "ACOPY")));
  double count = std::trunc(optNum(a, 3, static_cast<double>(s.size()), 2017, "ACOPY"));
  double to = std::max(1.0, std::trunc(optNum(a, 4, 1, 2017, "ACOPY")));
  for (double i = 0; i < count; ++i) {
    double si = start + i, di = to + i;
    // Positions stay doubles until this test has bounded them, so the casts below are in range.
    // Copying from position 4 of a five-element source moves two elements and stops at 6; the
    // target is not grown.
    if (si > static_cast<double>(s.size()) || di > static_cast<double>(d.size())) break;
    d[static_cast<size_t>(di) - 1] = s[static_cast<size_t>(si) - 1];
  }
  return dst;
}

// Differing types are a plain miss and do not reach compare(). Arrays and blocks used as the
// search value match nothing here; fAscan() handles a block before calling this.
bool scanMatch(const Value& element, const Value& find) {
  if (find.isText()) return element.isText() && textEquals(element.text(), find.text());
  if (find.isNil()) return element.isNil();
  if (element.type() != find.type()) return false;
  if (find.isNumber() || find.isDate() || find.isLogical()) return compare(Cmp::Eq, element, find);
  return false;
}

Value fAscan(Args a) {
  const Value& arr = arg(a, 0);
  if (!arr.isArray()) return Value::integer(0);
  const Value& find = arg(a, 1);
  Array& items = arr.items();
  double start = std::max(1.0, std::trunc(optNum(a, 2, 1, 2017, "ASCAN")));
  // The default count is taken before the scan, so elements a block appends during it are not
  // visited by default.
  double count = std::trunc(optNum(a, 3, static_cast<double>(items.size()), 2017, "ASCAN"));
  for (double i = 0; i < count; ++i) {
    double at = start + i;
    // The size is read again on each pass because the block may have shrunk the array.
    if (at > static_cast<double>(items.size())) break;
    // Read the element by index each time: a block may resize the array.
    Value element = items[static_cast<size_t>(at) - 1];
    bool hit;
    if (find.isBlock()) {
      Value args[2] = {element, Value::integer(at)};
      Value r = find.call(args);
      // A block result that is not logical counts as a miss, not an error.
      hit = r.isLogical() && r.logicalValue();
    } else {
      hit = scanMatch(element, find);
    }
    if (hit) return Value::integer(at);
  }
  return Value::integer(0);
}

// The query runs at each call, so the answer follows whatever setScreenQueries() installed last.
Value fMaxrow(Args) { return Value::integer(evaluatorState().screen.maxRow()); }
Value fMaxcol(Args) { return Value::integer(evaluatorState().screen.maxCol()); }
Value fRow(Args) { return Value::integer(evaluatorState().screen.row()); }
Value fCol(Args) { return Value::integer(evaluatorState().screen.col()); }

const Builtin kMiscFns[] = {
    {"VALTYPE", fValtype}, {"TYPE", fType},     {"EVAL", fEval},     {"ARRAY", fArray},
    {"AADD", fAadd},       {"ASIZE", fAsize},   {"ATAIL", fAtail},   {"ACOPY", fAcopy},
    {"ASCAN", fAscan},     {"MAXROW", fMaxrow}, {"MAXCOL", fMaxcol}, {"ROW", fRow},
    {"COL", fCol},
};

}  // namespace

// Replaces all four queries together; members the caller leaves unset return to the defaults of
// ScreenQueries.
void setScreenQueries(ScreenQueries queries) { evaluatorState().screen = std::move(queries); }

void addMiscFunctions() { addBuiltins(kMiscFns); }

}  // namespace kv::expr
