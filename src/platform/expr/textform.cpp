/*
 * Turns values into their default text and date text back into dates. Numbers go through
 * table::fixedText, which does the rounding, and the code here adds width, padding and stars.
 * Dates go both ways through a pattern string: datePattern builds it from the shared settings,
 * dateWithPattern fills it in, and ctod reads its letter order to assign the parts.
 */
#include "platform/expr/textform.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/date.h"
#include "platform/expr/settings.h"
#include "platform/table/codec.h"

namespace kv::expr {

double significantValue(double value) {
  if (!std::isfinite(value)) return value;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.14e", value);
  return std::strtod(buf, nullptr);
}

double roundHalfAway(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  // Scales down, rounds to a whole number and scales back: 1250 with -2 becomes 12.5, then 13,
  // then 1300.
  if (decimals < 0) {
    double p = std::pow(10.0, -decimals);
    return std::strtod(table::fixedText(value / p, 0).c_str(), nullptr) * p;
  }
  return std::strtod(table::fixedText(value, decimals).c_str(), nullptr);
}

std::string strOf(double value, int width, int decimals) {
  // A negative width converted to the string's unsigned length would ask for a huge string.
  if (width < 0) width = 0;
  const std::string body = table::fixedText(value, decimals);
  if (body.empty() || static_cast<int>(body.size()) > width) return std::string(width, '*');
  return std::string(width - body.size(), ' ') + body;
}

std::string strOf(const Number& n) {
  // A number shown in its own width never turns into stars: it takes the room
  // its digits need.
  std::string shown = strOf(n.value, n.width, n.decimals);
  if (!shown.empty() && shown.find_first_not_of('*') == std::string::npos) {
    std::string body = table::fixedText(n.value, n.decimals);
    // When fixedText yields nothing there are no digits to show, so the stars stay.
    if (!body.empty()) return body;
  }
  return shown;
}

std::string datePattern() {
  const Settings& s = settings();
  const char* yy = s.century ? "YYYY" : "YY";
  std::string y = yy;
  switch (s.dateFormat) {
    case DateFormat::American: return "MM/DD/" + y;
    case DateFormat::Ansi: return y + ".MM.DD";
    case DateFormat::British:
    case DateFormat::French: return "DD/MM/" + y;
    case DateFormat::German: return "DD.MM." + y;
    case DateFormat::Italian: return "DD-MM-" + y;
    case DateFormat::Japan: return y + "/MM/DD";
    case DateFormat::Usa: return "MM-DD-" + y;
  }
  // Reached only when the field holds a value outside the enumerators.
  return "MM/DD/" + y;
}

std::string dateWithPattern(Date d, const std::string& pattern) {
  std::string out = pattern;
  Civil c{};
  if (!d.empty()) c = civilFromJulian(d.day);
  // Writes into the first run of the letter from the right, so the run's length decides how many
  // digits remain: 1987 in YY gives 87.
  auto fill = [&](char letter, int number) {
    size_t start = out.find(letter);
    if (start == std::string::npos) return;
    size_t end = out.find_first_not_of(letter, start);
    if (end == std::string::npos) end = out.size();
    for (size_t i = end; i-- > start;) {
      out[i] = d.empty() ? ' ' : static_cast<char>('0' + number % 10);
      number /= 10;
    }
  };
  fill('M', c.month);
  fill('D', c.day);
  fill('Y', c.year);
  return out;
}

std::string dtoc(Date d) { return dateWithPattern(d, datePattern()); }

Date ctod(const std::string& text) { return ctod(text, datePattern()); }

Date ctod(const std::string& text, const std::string& pattern) {
  // Order of the parts in the pattern: the letters M, D and Y by first position.
  char order[3];
  int n = 0;
  for (char ch : pattern)
    if ((ch == 'M' || ch == 'D' || ch == 'Y') && (n == 0 || order[n - 1] != ch) && n < 3) order[n++] = ch;
  int parts[3] = {0, 0, 0};
  int digitsInPart[3] = {0, 0, 0};
  int part = 0;
  bool inDigits = false;
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') {
      // A fourth group of digits, such as a time after the date, makes the text invalid.
      if (part >= 3) return Date{};
      // Nine digits fit an int; later ones are counted but not added.
      if (digitsInPart[part] < 9) parts[part] = parts[part] * 10 + (ch - '0');
      ++digitsInPart[part];
      inDigits = true;
    } else if (inDigits) {
      ++part;
      inDigits = false;
    }
  }
  int month = 0, day = 0, year = 0;
  bool haveYear = false;
  for (int i = 0; i < 3; ++i) {
    if (digitsInPart[i] == 0) return Date{};
    if (order[i] == 'M') month = parts[i];
    if (order[i] == 'D') day = parts[i];
    if (order[i] == 'Y') {
      year = parts[i];
      haveYear = true;
    }
  }
  if (!haveYear) return Date{};
  // With epoch 1950, 50 becomes 1950, while 49 becomes 1949, falls below the epoch and moves to
  // 2049.
  if (year < 100) {
    int epoch = settings().epoch;
    year += epoch / 100 * 100;
    if (year < epoch) year += 100;
  }
  auto jd = julianFromCivil(year, month, day);
  return jd ? Date{*jd} : Date{};
}

std::string displayText(const Value& v) {
  switch (v.type()) {
    case Type::Number: return strOf(v.number());
    case Type::Date: return dtoc(v.dateValue());
    case Type::Logical: return v.logicalValue() ? "T" : "F";
    case Type::Text: return v.text();
    default: return std::string();
  }
}

}  // namespace kv::expr
