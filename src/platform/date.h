// Calendar arithmetic shared by the table engine and the function library:
// Julian day numbers (the runtime's day count) to and from year/month/day.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kv {

struct Civil {
  int year = 0, month = 0, day = 0;
};

// Day number of a proleptic Gregorian date; nullopt when the date does not exist.
std::optional<int32_t> julianFromCivil(int year, int month, int day);
Civil civilFromJulian(int32_t julian);

// "YYYYMMDD" to a day number; nullopt for blanks or an invalid date.
std::optional<int32_t> julianFromDtos(const std::string& s);
// Day number to "YYYYMMDD"; 0 (the empty date) gives eight blanks.
std::string dtosFromJulian(int32_t julian);

// Today's date as a day number (local time).
int32_t julianToday();

}  // namespace kv
