// Helpers shared by the library's function files: typed argument access that
// raises the runtime's argument errors, and the string-size limit.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <string>

#include "platform/error.h"
#include "platform/expr/library.h"
#include "platform/expr/node.h"

namespace kv::expr {

// Longest text a counting function (SPACE, REPLICATE, PADR ...) may build.
constexpr double kMaxBuiltText = 65535;

[[noreturn]] inline void badArgs(int subCode, const char* fn) { throw RuntimeError(subCode, "Argument error", fn); }

inline const std::string& textArg(std::span<const Value> a, size_t n, int subCode, const char* fn) {
  const Value& v = arg(a, n);
  if (!v.isText()) badArgs(subCode, fn);
  return v.text();
}

inline double numArg(std::span<const Value> a, size_t n, int subCode, const char* fn) {
  const Value& v = arg(a, n);
  if (!v.isNumber()) badArgs(subCode, fn);
  return v.toDouble();
}

// An optional numeric argument: `dflt` when NIL, an error for other types.
inline double optNum(std::span<const Value> a, size_t n, double dflt, int subCode, const char* fn) {
  const Value& v = arg(a, n);
  if (v.isNil()) return dflt;
  if (!v.isNumber()) badArgs(subCode, fn);
  return v.toDouble();
}

// A number truncated toward zero and held to [lo, hi]; NaN gives lo. Every
// numeric argument used as a count, position or code goes through this, so a
// huge or non-finite number never reaches an integer conversion.
inline int64_t clampedInt(double v, double lo, double hi) {
  if (!(v >= lo)) return static_cast<int64_t>(lo);
  if (v >= hi) return static_cast<int64_t>(hi);
  return static_cast<int64_t>(std::trunc(v));
}

// A count for building text, truncated toward zero; refuses sizes past the limit.
// The bytes to build are spent from the evaluation's step budget (node.h).
inline size_t builtCount(double n, const char* fn) {
  if (!(n > 0)) return 0;
  if (n > kMaxBuiltText) throw RuntimeError(1234, "String overflow", fn);
  spendSteps(fn, textSteps(static_cast<size_t>(n)));
  return static_cast<size_t>(n);
}

inline Value text(std::string s) { return Value::str(std::move(s)); }

}  // namespace kv::expr
