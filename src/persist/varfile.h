// Variable files: a byte stream of self-delimiting value records, each a 5-byte
// right-aligned decimal length and that many bytes of value text, with no type
// information (the reader says which type it expects). WRITEMEM and READMEM work
// on operating-system file handles the caller holds between calls; they keep no
// state of their own and show no messages. The record texts are also offered as
// pure functions, so the design file can be built and checked in memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value.h"

namespace kv::persist {

// Longest value text the 5-byte length field can announce.
inline constexpr size_t kMaxValueText = 99999;
inline constexpr size_t kLengthField = 5;

// The value text of a value: "NIL" for NIL, a number in its default text form
// (STR(), widened instead of starred when it does not fit its own width), a date
// as MM/DD/YY, a logical as "1"/"0", a text unchanged. nullopt for arrays,
// blocks and non-finite numbers, which the format cannot hold.
std::optional<std::string> valueText(const kv::Value& value);

// The whole record of a value (length field and text); nullopt when valueText
// has none or the text is longer than kMaxValueText.
std::optional<std::string> valueRecord(const kv::Value& value);

// The value a value text stands for when read with an expected type letter:
// "NIL" is NIL for every type; 'N' a number (VAL() of the text), 'D' a date read
// as MM/DD/YY, 'L' true exactly for "1"; any other letter the text unchanged.
kv::Value valueFromText(const std::string& text, char type);

// Handle of a file that is not open.
inline constexpr int kNoHandle = -1;

// third "CLOSE": closes the handle and answers whether that worked. Any other
// third text: creates (or empties) that file, puts its handle into `handle`
// (kNoHandle when the create failed) and writes the value. No third: writes the
// value to `handle`. Writing puts the length field, then (only when that was
// written whole) the text; true when both were written whole. A value without a
// record (see valueRecord) writes nothing and answers false.
bool WRITEMEM(int& handle, const kv::Value& value, const std::optional<std::string>& third = std::nullopt);

// third "CLOSE": closes the handle and answers the close result as a logical.
// Any other third text: opens that file for reading into `handle` (a file that
// cannot be opened reads as an empty one) and reads its first value. No third:
// reads the next value. Fewer than 5 bytes of length field give those bytes over
// five blanks; fewer value bytes than announced give them over that many blanks;
// neither is converted. Otherwise the text is converted by valueFromText.
kv::Value READMEM(int& handle, char type, const std::optional<std::string>& third = std::nullopt);

}  // namespace kv::persist
