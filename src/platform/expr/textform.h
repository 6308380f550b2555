// The default text form of values: what STR(), DTOC() and an unformatted browse
// cell or @SAY show. Numbers round as table::fixedText does (codec.h), the
// rounding the table engine stores, and overflow to "*";
// dates follow the current SET DATE / SET CENTURY settings (settings.h).
#pragma once

#include <optional>
#include <string>

#include "platform/value.h"

namespace kv::expr {

// STR(n): the number in its own width and decimal count.
std::string strOf(const Number& n);
// STR(n, width, decimals): right-aligned in `width` bytes, all "*" when it does
// not fit. `decimals` digits after the point (no point when 0).
std::string strOf(double value, int width, int decimals);

// The value cut to the 15 significant decimal digits the text forms show, so
// that 1.9999999999999998 counts as 2 where the whole part matters.
double significantValue(double value);
// The number rounded to `decimals` places half away from zero, as a double.
double roundHalfAway(double value, int decimals);

// The current date pattern, e.g. "MM/DD/YY" (AMERICAN, century off).
std::string datePattern();
// DTOC(d) under the current settings; the empty date gives the pattern with
// blanks for the digits ("  /  /  ").
std::string dtoc(Date d);
// The date written with a pattern of MM, DD, YY/YYYY and separators.
std::string dateWithPattern(Date d, const std::string& pattern);
// CTOD(text) under the current settings: one- or two-digit parts are accepted,
// two-digit years are placed by SET EPOCH; blank or invalid text gives the
// empty date.
Date ctod(const std::string& text);
// The same with a fixed pattern (MM, DD, YY/YYYY) instead of the current one.
Date ctod(const std::string& text, const std::string& pattern);

// What a browse cell or @SAY shows without a picture: numbers as STR(),
// dates as DTOC(), logicals "T"/"F", text unchanged, any other type "".
std::string displayText(const Value& v);

}  // namespace kv::expr
