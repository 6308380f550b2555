/*
 * Translates single values to and from length-prefixed text and moves those records through file
 * descriptors. valueText and valueFromText do the conversion, valueRecord adds the length field,
 * and WRITEMEM and READMEM add the input and output. The descriptor belongs to the caller and is
 * passed by reference, so opening and closing update it in place. Failures are answered through
 * return values: false when writing or closing, blank-padded text when reading runs short.
 */
#include "persist/varfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>

#include "platform/expr/library.h"
#include "platform/expr/textform.h"
#include "platform/table/codec.h"

namespace kv::persist {

namespace {

const std::string kNil = "NIL";
// Writing and reading share this pattern; the date check in the design file reader spells out the
// same one.
const std::string kDatePattern = "MM/DD/YY";
const std::string kClose = "CLOSE";

std::optional<std::string> numberText(const kv::Number& n) {
  // Infinity and NaN have no digits that could be read back.
  if (!std::isfinite(n.value)) return std::nullopt;
  std::string text = expr::strOf(n);
  if (text.find('*') == std::string::npos) return text;
  // Wider than its own width: the default form would be stars, which read back as 0.
  const std::string digits = table::fixedText(n.value, n.decimals);
  // The width is taken from the digits themselves: if they come to 11 characters and the number's
  // own width is 10, it is written 11 wide.
  return expr::strOf(n.value, static_cast<int>(digits.size()), n.decimals);
}

// Uses the expression library's own VAL, which must be registered, as the lookup result is used
// directly.
kv::Value numberFromText(const std::string& text) {
  const kv::Value arg = kv::Value::str(text);
  return expr::findBuiltin("VAL")->fn(std::span<const kv::Value>(&arg, 1));
}

// Writes all bytes or answers false.
bool writeAll(int fd, std::string_view bytes) {
  // A failed open leaves a negative handle, which is answered here, even when there are no bytes
  // to write.
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted call is simply repeated. A partial write continues where it stopped: after 6
    // of 10 bytes the next call gets the last 4.
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<size_t>(w);
  }
  return true;
}

// Reads up to n bytes; fewer only at the end of the file or on an error.
std::string readUpTo(int fd, size_t n) {
  std::string out(n, '\0');
  size_t got = 0;
  while (fd >= 0 && got < n) {
    ssize_t r = ::read(fd, out.data() + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  out.resize(got);
  return out;
}

// The bytes that arrived, laid over `width` blanks.
std::string overBlanks(std::string got, size_t width) {
  // Callers pass fewer bytes than width, so this pads and does not cut: "12" over five blanks
  // gives "12   ".
  got.resize(width, ' ');
  return got;
}

bool closeHandle(int& handle) {
  const bool ok = handle >= 0 && ::close(handle) == 0;
  // Forgotten even if close failed, since the system may give the same number to another file and
  // a second close would hit that one.
  handle = kNoHandle;
  return ok;
}

}  // namespace

std::optional<std::string> valueText(const kv::Value& value) {
  switch (value.type()) {
    case kv::Type::Nil: return kNil;
    case kv::Type::Number: return numberText(value.number());
    case kv::Type::Date: return expr::dateWithPattern(value.dateValue(), kDatePattern);
    case kv::Type::Logical: return std::string(value.logicalValue() ? "1" : "0");
    case kv::Type::Text: return value.text();
    default: return std::nullopt;
  }
}

std::optional<std::string> valueRecord(const kv::Value& value) {
  std::optional<std::string> text = valueText(value);
  if (!text || text->size() > kMaxValueText) return std::nullopt;
  std::string length = std::to_string(text->size());
  // The size test above guarantees at most five digits, so the count of blanks cannot go below
  // zero. NIL becomes "    3NIL".
  return std::string(kLengthField - length.size(), ' ') + length + *text;
}

kv::Value valueFromText(const std::string& text, char type) {
  if (text == kNil) return {};
  switch (type) {
    case 'N': return numberFromText(text);
    case 'D': return kv::Value(expr::ctod(text, kDatePattern));
    case 'L': return kv::Value(text == "1");
    default: return kv::Value::str(text);
  }
}

bool WRITEMEM(int& handle, const kv::Value& value, const std::optional<std::string>& third) {
  if (third == kClose) return closeHandle(handle);
  // Opening comes before the value is examined, so the file is created or emptied even when the
  // value has no record.
  if (third) handle = ::open(third->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  std::optional<std::string> record = valueRecord(value);
  if (!record) return false;
  const std::string_view bytes = *record;
  return writeAll(handle, bytes.substr(0, kLengthField)) && writeAll(handle, bytes.substr(kLengthField));
}

kv::Value READMEM(int& handle, char type, const std::optional<std::string>& third) {
  if (third == kClose) return kv::Value(closeHandle(handle));
  if (third) handle = ::open(third->c_str(), O_RDONLY | O_CLOEXEC);
  std::string field = readUpTo(handle, kLengthField);
  if (field.size() < kLengthField) return kv::Value::str(overBlanks(std::move(field), kLengthField));
  const double announced = numberFromText(field).toDouble();
  // Anything below 1, including a negative number, becomes length 0, because converting a negative
  // double to size_t is undefined. The value text is then empty.
  const size_t length = announced >= 1 ? static_cast<size_t>(announced) : 0;
  std::string text = readUpTo(handle, length);
  if (text.size() < length) return kv::Value::str(overBlanks(std::move(text), length));
  return valueFromText(text, type);
}

}  // namespace kv::persist
