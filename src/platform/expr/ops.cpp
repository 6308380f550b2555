// Operator semantics: arithmetic with the runtime's width/decimal rules, string
// concatenation forms, and comparisons under SET EXACT.
#include <cmath>
#include <cstring>

#include "platform/date.h"
#include "platform/expr/node.h"
#include "platform/expr/settings.h"

namespace kv::expr {

void argError(int subCode, const std::string& op) { throw RuntimeError(subCode, "Argument error", op); }

// Fallback for nodes without their own test: evaluates fully, then insists on a logical. A null op
// counts as "conditional"; .NOT. has a separate subcode.
bool Node::test(Frame& f, const char* op) const {
  Value v = eval(f);
  if (!v.isLogical()) {
    std::string_view o = op ? op : "conditional";
    argError(o == ".NOT." ? 1077 : 1066, std::string(o));
  }
  return v.logicalValue();
}

Value numberResult(double v, int decimals) {
  if (decimals < 0) decimals = 0;
  int width = 10;
  double mag = std::fabs(v);
  // Ten places hold any smaller magnitude with its sign. From 1e9 on the digits are counted, plus
  // one for a minus: -1000000000 needs 11. With decimals, the point and the digits after it are
  // added, so 12345678901.5 gets width 13. Infinity and NaN keep width 10, as their digits cannot
  // be counted.
  if (std::isfinite(mag) && mag >= 1e9) {
    int digits = static_cast<int>(std::floor(std::log10(mag))) + 1 + (v < 0 ? 1 : 0);
    if (digits > width) width = digits;
  }
  return Value::num(v, decimals > 0 ? width + 1 + decimals : width, decimals);
}

namespace {

// Moves the left text's trailing blanks to the end, keeping the total length: "AB  " and "CD" give
// "ABCD  ". An all-blank left text puts the right one first.
std::string trimmedConcat(const std::string& a, const std::string& b) {
  size_t end = a.find_last_not_of(' ');
  size_t keep = end == std::string::npos ? 0 : end + 1;
  std::string out = a.substr(0, keep);
  out += b;
  out.append(a.size() - keep, ' ');
  return out;
}

// A date moved by n days. A result outside the calendar (years 1 to 9999),
// which includes any move of the empty date, is the empty date: it has no
// text form of its own.
Value shiftedDate(Date d, double n) {
  static const double first = *julianFromCivil(1, 1, 1), last = *julianFromCivil(9999, 12, 31);
  // Fractions of a day are cut toward zero, so 1.9 moves one day and -1.9 moves back one. The
  // range is checked while still a double, before the cast to int32_t could overflow.
  double day = static_cast<double>(d.day) + std::trunc(n);
  if (d.empty() || !(day >= first && day <= last)) return Value::date(0);
  return Value::date(static_cast<int32_t>(day));
}

bool isWhole(double v) { return std::isfinite(v) && v == std::floor(v); }

// Three-way comparison with the shorter text padded by blanks.
int comparePadded(std::string_view a, std::string_view b) {
  size_t common = std::min(a.size(), b.size());
  int c = std::memcmp(a.data(), b.data(), common);
  if (c != 0) return c < 0 ? -1 : 1;
  // The longer text goes on against blanks.
  std::string_view rest = a.size() > common ? a.substr(common) : b.substr(common);
  int sign = a.size() > common ? 1 : -1;
  for (char ch : rest) {
    unsigned char x = static_cast<unsigned char>(ch);
    // The first non-blank byte decides. "AB" equals "AB  ", but a tab sorts below a blank, so "AB"
    // followed by a tab is less than "AB".
    if (x != ' ') return x > ' ' ? sign : -sign;
  }
  return 0;
}

// Ordering of texts: with EXACT off the left text is compared only over the
// length of the right one.
int orderText(std::string_view a, std::string_view b) {
  if (settings().exact) return comparePadded(a, b);
  // Cutting the left text makes "ABC" level with "AB", so >= and <= both hold. "AB" against "ABC"
  // stays shorter and sorts first.
  if (a.size() >= b.size()) a = a.substr(0, b.size());
  int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  if (c != 0) return c < 0 ? -1 : 1;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int errorCodeFor(Cmp op) {
  switch (op) {
    case Cmp::ExactEq: return 1070;
    case Cmp::Eq: return 1071;
    case Cmp::Ne: return 1072;
    case Cmp::Lt: return 1073;
    case Cmp::Le: return 1074;
    case Cmp::Gt: return 1075;
    case Cmp::Ge: return 1076;
    default: return 1109;
  }
}

const char* opName(Cmp op) {
  // Indexed by the enumerator's value, so the order must match Cmp exactly.
  static const char* names[] = {"=", "==", "<>", "<", "<=", ">", ">=", "$"};
  return names[static_cast<int>(op)];
}

bool fromOrder(Cmp op, int c) {
  switch (op) {
    case Cmp::Eq:
    case Cmp::ExactEq: return c == 0;
    case Cmp::Ne: return c != 0;
    case Cmp::Lt: return c < 0;
    case Cmp::Le: return c <= 0;
    case Cmp::Gt: return c > 0;
    // The default stands for >=. The $ operator never gets here: texts handle it in compareText,
    // and other types are refused before ordering.
    default: return c >= 0;
  }
}

}  // namespace

Value arith(char op, const Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber()) {
    const Number& x = a.number();
    const Number& y = b.number();
    switch (op) {
      // Sums and differences keep the larger decimal count, products add them: 1.5 + 2.25 has 2
      // decimals, 1.5 * 2.25 has 3.
      case '+': return numberResult(x.value + y.value, std::max(x.decimals, y.decimals));
      case '-': return numberResult(x.value - y.value, std::max(x.decimals, y.decimals));
      case '*': return numberResult(x.value * y.value, x.decimals + y.decimals);
      case '/': {
        if (y.value == 0) throw RuntimeError(1340, "Zero divisor", "/");
        double r = x.value / y.value;
        // Whole operands with a whole quotient give no decimals: 6 / 3 is 2 with none, while 7 / 2
        // takes the configured number.
        bool exact = x.decimals == 0 && y.decimals == 0 && isWhole(r);
        return numberResult(r, exact ? 0 : settings().decimals);
      }
      case '%': {
        if (y.value == 0) throw RuntimeError(1341, "Zero divisor", "%");
        // fmod keeps the sign of the dividend, so -7 % 3 is -1.
        double r = std::fmod(x.value, y.value);
        return numberResult(r, x.decimals == 0 && y.decimals == 0 ? 0 : settings().decimals);
      }
      case '^': return numberResult(std::pow(x.value, y.value), settings().decimals);
    }
  }
  if (a.isText() && b.isText() && (op == '+' || op == '-'))
    spendSteps(op == '+' ? "+" : "-", textSteps(a.text().size() + b.text().size()));
  if (op == '+') {
    if (a.isText() && b.isText()) return Value::str(a.text() + b.text());
    if (a.isDate() && b.isNumber()) return shiftedDate(a.dateValue(), b.toDouble());
    if (a.isNumber() && b.isDate()) return shiftedDate(b.dateValue(), a.toDouble());
    argError(1081, "+");
  }
  if (op == '-') {
    if (a.isText() && b.isText()) return Value::str(trimmedConcat(a.text(), b.text()));
    // Subtraction is one-sided: a date less a number is a date and two dates give the days between
    // them, but a number less a date is an argument error. Addition takes date and number in
    // either order.
    if (a.isDate() && b.isNumber()) return shiftedDate(a.dateValue(), -b.toDouble());
    if (a.isDate() && b.isDate()) return numberResult(a.dateValue().day - b.dateValue().day, 0);
    argError(1082, "-");
  }
  switch (op) {
    case '*': argError(1083, "*");
    case '/': argError(1084, "/");
    case '%': argError(1085, "%");
    default: argError(1088, "^");
  }
}

Value negate(const Value& a) {
  if (!a.isNumber()) argError(1080, "-");
  // The width is worked out again, since the new sign can need one more place.
  return numberResult(-a.toDouble(), a.number().decimals);
}

bool textEquals(std::string_view a, std::string_view b) {
  if (settings().exact) return comparePadded(a, b) == 0;
  // With EXACT off the right text need only begin the left one: "ABC" = "AB" is true and "AB" =
  // "ABC" is false. An empty right text therefore equals anything.
  if (b.empty()) return true;
  if (b.size() > a.size()) return false;
  return std::memcmp(a.data(), b.data(), b.size()) == 0;
}

bool compareText(Cmp op, std::string_view a, std::string_view b) {
  switch (op) {
    // Byte for byte, whatever SET EXACT says: "AB" == "AB " is false, although padded equality
    // accepts it.
    case Cmp::ExactEq: return a == b;
    case Cmp::Eq: return textEquals(a, b);
    case Cmp::Ne: return !textEquals(a, b);
    // An empty text is never contained, although find would report it at position 0.
    case Cmp::In: return !a.empty() && b.find(a) != std::string_view::npos;
    default: return fromOrder(op, orderText(a, b));
  }
}

bool compare(Cmp op, const Value& a, const Value& b) {
  // NIL may be tested for equality against any type: NIL = NIL and NIL <> 5 are true. Under the
  // ordering operators it falls through to the argument error.
  if ((op == Cmp::Eq || op == Cmp::ExactEq || op == Cmp::Ne) && (a.isNil() || b.isNil())) {
    bool same = a.isNil() && b.isNil();
    return op == Cmp::Ne ? !same : same;
  }
  if (a.isText() && b.isText()) return compareText(op, a.text(), b.text());
  if (op == Cmp::In) argError(1109, "$");
  int c = 0;
  if (a.isNumber() && b.isNumber()) {
    double x = a.toDouble(), y = b.toDouble();
    c = x < y ? -1 : (x > y ? 1 : 0);
  } else if (a.isDate() && b.isDate()) {
    int32_t x = a.dateValue().day, y = b.dateValue().day;
    c = x < y ? -1 : (x > y ? 1 : 0);
  } else if (a.isLogical() && b.isLogical()) {
    // False sorts before true.
    c = static_cast<int>(a.logicalValue()) - static_cast<int>(b.logicalValue());
  } else if (op == Cmp::ExactEq && a.isArray() && b.isArray()) {
    // Identity, not content: two separate arrays with equal elements are different.
    return a.arrayRef() == b.arrayRef();
  } else {
    argError(errorCodeFor(op), opName(op));
  }
  return fromOrder(op, c);
}

}  // namespace kv::expr
