// Conversions between runtime values and the stored bytes of DBF fields and NTX
// keys: numbers as right-aligned decimal text, dates as YYYYMMDD, logicals as
// T/F, and numeric keys in the byte-ordered form NTX files use.
#pragma once

#include <string>
#include <string_view>

#include "platform/value.h"

namespace kv::table {

// The number rounded half away from zero at `decimals` places, unpadded
// ("-1.50", "0"; "" for an infinity or NaN). Rounds the decimal number the double
// stands for (its 15 significant digits), so 2.345 gives "2.35". The one rounding
// of every number the system stores (here) or shows (STR(), expr/textform.h).
std::string fixedText(double value, int decimals);
// A stored N field of len/dec: fixedText right-aligned in len bytes, all '*'
// when too wide. A value that rounds to zero carries no sign.
std::string formatNumber(double value, int len, int dec);
// True when the stored bytes of an N field with dec decimals are what
// formatNumber writes for the value they hold, so they can be shown as stored:
// blanks, one digit or more (no leading zero), the point and exactly dec
// digits, 15 digits at most, a minus only on a value that is not zero.
bool isFormattedNumber(std::string_view stored, int dec);
// Reads a stored N field as the runtime does: blanks, one sign, digits, one '.'
// and digits; stops at any other byte (a ',' included: " 12,50" reads 12); no
// digit at all (blanks, '*') reads 0.
double parseNumber(std::string_view bytes);

// The stored bytes of a value for a field of type/len/dec; throws
// "Data type error" when the value's type does not fit the field (M excluded).
std::string encodeField(const Value& v, char type, int len, int dec);
// A field's value from its stored bytes (M excluded): C the bytes, N the number
// with the field's width and decimals, D the date (empty unless 8 digits of a
// real day), L true for T t Y y. The evaluator reads fields through it.
Value decodeField(std::string_view bytes, char type, int len, int dec);

// The key bytes of a key value for an index of key size k and key decimals dec:
// text cut or blank-padded to k, numbers in the ordered numeric form, dates as
// YYYYMMDD (blank when empty), logicals T/F. Throws for other types.
std::string keyBytes(const Value& v, int k, int dec);
// Search bytes for a seek: like keyBytes, but text is only cut, never padded.
std::string seekBytes(const Value& v, int k, int dec);

}  // namespace kv::table
