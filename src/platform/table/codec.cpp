/*
 * Turns runtime values into the bytes of fields and index keys, and field bytes back into values.
 * Numbers going out pass through roundedDigits, fixedText and formatNumber, so fields and keys
 * round alike; numericKey then reshapes the text so that comparing bytes orders the numbers.
 * parseNumber is the way back and accepts more than formatNumber writes. The functions share no
 * state.
 */
#include "platform/table/codec.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/date.h"
#include "platform/error.h"
#include "platform/text.h"

namespace kv::table {

namespace {

[[noreturn]] void typeError(const char* what) { throw RuntimeError(1020, "Data type error", what, "DBFNTX"); }

// The magnitude of `value` rounded at `decimals` places, as the digits of the
// integer part (at least "0") and exactly `decimals` fraction digits. Works on
// the 15 significant decimal digits of the double so that 2.345 rounds as the
// decimal number it was written as.
void roundedDigits(double value, int decimals, std::string& intPart, std::string& fracPart) {
  char buf[48];
  // Prints one digit, the point, 14 digits and the exponent: 2.345 becomes "2.34500000000000e+00".
  // The fixed layout is why the fraction starts at buf + 2 and the exponent at buf + 17.
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
  std::string digits;
  digits.reserve(16);
  digits += buf[0];
  digits.append(buf + 2, 14);
  int pointAt = std::atoi(buf + 17) + 1;  // digits before the decimal point
  // The number of significant digits that survive. For 2.345 at two decimals it is 3, the next
  // digit 5 rounds up, and "234" becomes "235". Below 0 the value is under a tenth of the last
  // place, so it becomes zero.
  int keep = pointAt + decimals;
  if (keep < 0) {
    digits.clear();
  } else if (keep < static_cast<int>(digits.size())) {
    bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (up) {
      int i = keep - 1;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {
        // The carry ran off the front. 9.99 at one decimal keeps "99", which turns to "00" and
        // then "100" with the point moved one place right, giving 10.0. With no digits kept, 0.06
        // becomes 0.1 the same way.
        digits.insert(digits.begin(), '1');
        ++pointAt;
      }
    }
  }
  // digits now holds the leading significant digits; place them around the point.
  intPart.clear();
  fracPart.clear();
  for (int i = 0; i < pointAt; ++i) intPart += i < static_cast<int>(digits.size()) ? digits[i] : '0';
  for (int i = 0; i < decimals; ++i) {
    int at = pointAt + i;
    fracPart += (at >= 0 && at < static_cast<int>(digits.size())) ? digits[at] : '0';
  }
  size_t nz = intPart.find_first_not_of('0');
  intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
}

bool allZero(const std::string& intPart, const std::string& fracPart) {
  return intPart == "0" && fracPart.find_first_not_of('0') == std::string::npos;
}

}  // namespace

std::string fixedText(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(value)) return std::string();
  std::string ip, fp;
  roundedDigits(value, decimals, ip, fp);
  std::string out;
  // The sign depends on the rounded digits: -0.004 at two decimals gives "0.00".
  if (value < 0 && !allZero(ip, fp)) out += '-';
  out += ip;
  if (decimals > 0) {
    out += '.';
    out += fp;
  }
  return out;
}

std::string formatNumber(double value, int len, int dec) {
  if (len <= 0) return {};
  std::string out = fixedText(value, dec < 0 ? 0 : dec > 18 ? 18 : dec);
  if (out.empty() || int(out.size()) > len) return std::string(size_t(len), '*');
  return std::string(size_t(len) - out.size(), ' ') + out;
}

bool isFormattedNumber(std::string_view s, int dec) {
  size_t i = 0;
  auto digits = [&] {
    size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i - from;
  };
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = i < s.size() && s[i] == '-';
  // Adding the bool steps over a minus, so number is the index of the first digit.
  size_t number = i += negative, wholeDigits = digits(), fractionDigits = 0;
  if (wholeDigits == 0 || (wholeDigits > 1 && s[number] == '0')) return false;
  if (dec > 0) {
    if (i >= s.size() || s[i++] != '.') return false;
    fractionDigits = digits();
    if (fractionDigits != size_t(dec)) return false;
  }
  if (i != s.size() || wholeDigits + fractionDigits > 15) return false;
  return !negative || s.find_first_of("123456789", number) != std::string_view::npos;
}

double parseNumber(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  double whole = 0;
  bool digits = false;
  while (i < s.size() && text::isDigit(s[i])) whole = whole * 10 + (s[i++] - '0'), digits = true;
  // The fraction's digits are gathered as one integer and divided once, so
  // that "0.07" reads as the double nearest to 0.07.
  uint64_t frac = 0;
  double scale = 1;
  if (i < s.size() && s[i] == '.') {
    // Digits past the eighteenth are read but not used, which keeps frac within 64 bits. "0.07"
    // gives 7 / 100.
    for (++i; i < s.size() && text::isDigit(s[i]); ++i, digits = true)
      if (scale < 1e18) frac = frac * 10 + uint64_t(s[i] - '0'), scale *= 10;
  }
  if (!digits) return 0;
  double v = whole + double(frac) / scale;
  return negative ? -v : v;
}

std::string encodeField(const Value& v, char type, int len, int dec) {
  switch (type) {
    case 'C': {
      if (!v.isText()) typeError("character field needs a text");
      std::string s = v.text().substr(0, size_t(len));
      s.resize(size_t(len), ' ');
      return s;
    }
    case 'N':
      if (!v.isNumber()) typeError("numeric field needs a number");
      return formatNumber(v.toDouble(), len, dec);
    case 'D':
      if (!v.isDate()) typeError("date field needs a date");
      return dtosFromJulian(v.dateValue().day);
    case 'L':
      if (!v.isLogical()) typeError("logical field needs a logical");
      return v.logicalValue() ? "T" : "F";
  }
  typeError("unsupported field type");
}

Value decodeField(std::string_view b, char type, int len, int dec) {
  switch (type) {
    case 'C': return Value::str(std::string(b));
    case 'N': return Value::num(parseNumber(b), len, dec);
    case 'D': {
      auto j = julianFromDtos(std::string(b));
      // Bytes that are no real date become day 0, the empty date.
      return Value::date(j ? *j : 0);
    }
    case 'L': {
      char c = b.empty() ? ' ' : b[0];
      return Value::logical(c == 'T' || c == 't' || c == 'Y' || c == 'y');
    }
  }
  return Value();
}

namespace {
std::string numericKey(double value, int k, int dec) {
  std::string s = formatNumber(value, k, dec);
  // A number too wide for the key stays all asterisks.
  if (s[0] == '*') return s;
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') s[i++] = '0';
  if (i < s.size() && s[i] == '-') {
    s[i] = '0';
    // Digits of a negative number are mirrored below '0': 0 becomes 0x2C and 9 becomes 0x23. With
    // k 4 and no decimals, -5 goes from "00-5" to "0005" and ends in 0x27, while -6 ends in 0x26.
    // So -6 sorts before -5, and both before any positive key, whose digits start at 0x30.
    for (char& c : s)
      if (c >= '0' && c <= '9') c = char(0x2C - (c - '0'));
  }
  return s;
}
}  // namespace

// Padding gives stored text keys their full length.
std::string keyBytes(const Value& v, int k, int dec) {
  if (v.isText()) {
    std::string s = v.text().substr(0, size_t(k));
    s.resize(size_t(k), ' ');
    return s;
  }
  return seekBytes(v, k, dec);
}

std::string seekBytes(const Value& v, int k, int dec) {
  switch (v.type()) {
    // Left short so that a seek can match the beginning of a key.
    case Type::Text: return v.text().substr(0, size_t(k));
    case Type::Number: return numericKey(v.toDouble(), k, dec);
    case Type::Date: return dtosFromJulian(v.dateValue().day).substr(0, size_t(k));
    case Type::Logical: return std::string(v.logicalValue() ? "T" : "F").substr(0, size_t(k));
    default: break;
  }
  throw RuntimeError(1020, "Data type error", "index key must be text, number, date or logical", "DBFNTX");
}

}  // namespace kv::table
