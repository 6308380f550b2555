#include "platform/table/codec.h"

#include <cmath>
#include <cstdio>

#include "platform/date.h"
#include "platform/error.h"

namespace kv::table {

namespace {
[[noreturn]] void typeError(const char* what) { throw RuntimeError(1020, "Data type error", what, "DBFNTX"); }
}  // namespace

std::string formatNumber(double value, int len, int dec) {
  if (len <= 0) return {};
  dec = dec < 0 ? 0 : dec > 18 ? 18 : dec;
  std::string out;
  if (std::isfinite(value)) {
    double scale = std::pow(10.0, dec);
    // Rounded on the 15 significant digits the value carries: a nudge upwards
    // would turn 543174785652894 into ...895.
    char sig[48];
    std::snprintf(sig, sizeof sig, "%.14e", std::fabs(value));
    double r = std::round(std::strtod(sig, nullptr) * scale);
    bool negative = value < 0 && r != 0;
    char buf[400];
    if (r < 9.0e15) {
      long long whole = static_cast<long long>(r);
      long long p = static_cast<long long>(scale);
      if (dec > 0)
        std::snprintf(buf, sizeof buf, "%s%lld.%0*lld", negative ? "-" : "", whole / p, int(dec & 31), whole % p);
      else
        std::snprintf(buf, sizeof buf, "%s%lld", negative ? "-" : "", whole);
    } else {
      std::snprintf(buf, sizeof buf, "%.*f", dec, negative ? -std::fabs(value) : std::fabs(value));
    }
    out = buf;
  }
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
  double v = 0;
  bool digits = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0'), digits = true;
  if (i < s.size() && s[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') v += (s[i++] - '0') * scale, scale /= 10, digits = true;
  }
  if (!digits) return 0;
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
  if (s[0] == '*') return s;
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') s[i++] = '0';
  if (i < s.size() && s[i] == '-') {
    s[i] = '0';
    for (char& c : s)
      if (c >= '0' && c <= '9') c = char(0x2C - (c - '0'));
  }
  return s;
}
}  // namespace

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
    case Type::Text: return v.text().substr(0, size_t(k));
    case Type::Number: return numericKey(v.toDouble(), k, dec);
    case Type::Date: return dtosFromJulian(v.dateValue().day).substr(0, size_t(k));
    case Type::Logical: return std::string(v.logicalValue() ? "T" : "F").substr(0, size_t(k));
    default: break;
  }
  throw RuntimeError(1020, "Data type error", "index key must be text, number, date or logical", "DBFNTX");
}

}  // namespace kv::table
