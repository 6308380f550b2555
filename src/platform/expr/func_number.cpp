// Number functions: STR/VAL/TRANSFORM, rounding, magnitude, MIN/MAX, MOD and
// the SET DECIMALS functions SQRT, LOG and EXP.
#include <cmath>

#include "platform/expr/func_common.h"
#include "platform/expr/node.h"
#include "platform/expr/settings.h"
#include "platform/expr/textform.h"
#include "platform/expr/transform.h"

namespace kv::expr {

namespace {

using Args = std::span<const Value>;

Value fStr(Args a) {
  const Value& v = arg(a, 0);
  if (!v.isNumber()) badArgs(1099, "STR");
  const Value& len = arg(a, 1);
  const Value& dec = arg(a, 2);
  if ((!len.isNil() && !len.isNumber()) || (!dec.isNil() && !dec.isNumber())) badArgs(1099, "STR");
  const bool haveDec = dec.isNumber() && dec.toDouble() >= 0;
  const int d = haveDec ? static_cast<int>(clampedInt(dec.toDouble(), 0, kMaxBuiltText)) : 0;
  if (len.isNil()) {
    Number n = v.number();
    if (haveDec) {
      // Own width, explicit decimals: the width grows with the decimal part.
      int intWidth = n.decimals > 0 ? n.width - n.decimals - 1 : n.width;
      return text(strOf(n.value, intWidth + (d > 0 ? d + 1 : 0), d));
    }
    return text(strOf(n));
  }
  if (len.toDouble() > kMaxBuiltText) throw RuntimeError(1234, "String overflow", "STR");
  // A length of 0 or less is ignored: the default width of 10 holds the number.
  const int width = len.toDouble() >= 1 ? static_cast<int>(clampedInt(len.toDouble(), 1, kMaxBuiltText)) : 10;
  // Decimals that leave no room for the point and a digit shrink to fit.
  const int fitted = d < width ? d : width > 1 ? width - 1 : 0;
  return text(strOf(v.toDouble(), width, fitted));
}

Value fVal(Args a) {
  const std::string& s = textArg(a, 0, 1098, "VAL");
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  std::string digits;
  bool point = false;
  size_t pointAt = 0;
  if (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) {
    for (; i < s.size(); ++i) {
      if (std::isdigit(static_cast<unsigned char>(s[i]))) digits += s[i];
      else if (s[i] == '.' && !point) {
        point = true;
        pointAt = i;
        digits += '.';
      } else break;
    }
  }
  double v = digits.empty() || digits == "." ? 0 : std::strtod(digits.c_str(), nullptr);
  if (neg) v = -v;
  // The decimals are the characters after the text's first point, read or not
  // ("12-.55" reads 12 with two decimals); the width is the text's length, at
  // most the default width of a number with those decimals.
  const size_t firstPoint = point ? pointAt : s.find('.');
  int dec = firstPoint != std::string::npos ? static_cast<int>(std::min<size_t>(s.size() - firstPoint - 1, 255)) : 0;
  const size_t defaultWidth = 10 + (firstPoint != std::string::npos ? static_cast<size_t>(dec) + 1 : 0);
  int width = s.empty() ? 10 : static_cast<int>(std::min(s.size(), defaultWidth));
  return Value::num(v, width, dec);
}

Value fTransform(Args a) { return text(transform(arg(a, 0), arg(a, 1))); }

Value fInt(Args a) {
  const Value& v = arg(a, 0);
  if (!v.isNumber()) badArgs(1090, "INT");
  const Number& n = v.number();
  int width = n.decimals > 0 ? n.width - n.decimals - 1 : n.width;
  return Value::num(std::trunc(significantValue(n.value)), std::max(width, 1), 0);
}

Value fRound(Args a) {
  double v = numArg(a, 0, 1094, "ROUND");
  int k = static_cast<int>(clampedInt(numArg(a, 1, 1094, "ROUND"), -15, 15));
  return numberResult(roundHalfAway(v, k), k > 0 ? k : 0);
}

Value fAbs(Args a) {
  const Value& v = arg(a, 0);
  if (!v.isNumber()) badArgs(1089, "ABS");
  // A whole number that is not negative comes back as it was; any other takes
  // the default width of a computed number.
  Number n = v.number();
  if (n.decimals > 0 || n.value < 0) return numberResult(std::fabs(n.value), n.decimals);
  n.value = std::fabs(n.value);
  return Value(n);
}

Value pick(Args a, bool max, int code, const char* fn) {
  const Value& x = arg(a, 0);
  const Value& y = arg(a, 1);
  if (x.isNumber() && y.isNumber()) return (max ? y.toDouble() > x.toDouble() : y.toDouble() < x.toDouble()) ? y : x;
  if (x.isDate() && y.isDate())
    return (max ? y.dateValue().day > x.dateValue().day : y.dateValue().day < x.dateValue().day) ? y : x;
  badArgs(code, fn);
}
Value fMax(Args a) { return pick(a, true, 1093, "MAX"); }
Value fMin(Args a) { return pick(a, false, 1092, "MIN"); }

Value fMod(Args a) {
  double x = numArg(a, 0, 1085, "MOD");
  double y = numArg(a, 1, 1085, "MOD");
  if (y == 0) throw RuntimeError(1341, "Zero divisor", "%");
  return numberResult(x - y * std::floor(x / y), settings().decimals);
}

Value fSqrt(Args a) {
  double v = numArg(a, 0, 1097, "SQRT");
  return numberResult(v > 0 ? std::sqrt(v) : 0, settings().decimals);
}
Value fLog(Args a) { return numberResult(std::log(numArg(a, 0, 1095, "LOG")), settings().decimals); }
Value fExp(Args a) { return numberResult(std::exp(numArg(a, 0, 1096, "EXP")), settings().decimals); }

const Builtin kNumberFns[] = {
    {"STR", fStr},   {"VAL", fVal}, {"TRANSFORM", fTransform}, {"INT", fInt}, {"ROUND", fRound},
    {"ABS", fAbs},   {"MAX", fMax}, {"MIN", fMin},             {"MOD", fMod}, {"SQRT", fSqrt},
    {"LOG", fLog},   {"EXP", fExp},
};

}  // namespace

void addNumberFunctions() { addBuiltins(kNumberFns); }

}  // namespace kv::expr
