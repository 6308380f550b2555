/*
 * Converts between calendar dates and Julian day numbers with integer arithmetic alone. Both
 * directions count years from March, which puts the leap day at the end of the year and lets one
 * formula give the month lengths. The text forms go through the same two conversions, and day 0 is
 * kept for the empty date.
 */
#include "platform/date.h"

#include <cstdio>
#include <ctime>

namespace kv {

namespace {
bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int daysIn(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : days[m - 1];
}
}  // namespace

std::optional<int32_t> julianFromCivil(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysIn(year, month))
    return std::nullopt;
  // January and February count as months 10 and 11 of the year before. For 2000-01-01, a = 1, y =
  // 6799 and m = 10, which gives day 2451545.
  int a = (14 - month) / 12;
  int y = year + 4800 - a;
  int m = month + 12 * a - 3;
  return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

Civil civilFromJulian(int32_t j) {
  int a = j + 32044;
  int b = (4 * a + 3) / 146097;
  int c = a - 146097 * b / 4;
  int d = (4 * c + 3) / 1461;
  int e = c - 1461 * d / 4;
  int m = (5 * e + 2) / 153;
  Civil r;
  r.day = e - (153 * m + 2) / 5 + 1;
  r.month = m + 3 - 12 * (m / 10);
  r.year = 100 * b + d - 4800 + m / 10;
  return r;
}

std::optional<int32_t> julianFromDtos(const std::string& s) {
  if (s.size() != 8) return std::nullopt;
  // With only digits let through, the stoi calls cannot throw.
  for (char ch : s)
    if (ch < '0' || ch > '9') return std::nullopt;
  return julianFromCivil(std::stoi(s.substr(0, 4)), std::stoi(s.substr(4, 2)), std::stoi(s.substr(6, 2)));
}

std::string dtosFromJulian(int32_t julian) {
  if (julian == 0) return std::string(8, ' ');
  Civil c = civilFromJulian(julian);
  char buf[40];  // room for any int fields, though a real day needs 8
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", c.year, c.month, c.day);
  return buf;
}

int32_t julianToday() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return *julianFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

}  // namespace kv
