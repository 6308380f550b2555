/*
 * Trims, pads, changes case and compares byte strings, one byte at a time and by the ASCII-only
 * case rules of the header, so the process locale plays no part. trimRight and trim copy what the
 * view versions find, which keeps one rule for what gets removed.
 */
#include "platform/text.h"

#include <algorithm>

namespace kv::text {

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upper(c);
  return out;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

std::string_view viewTrimRight(std::string_view s, std::string_view bytes) {
  size_t e = s.find_last_not_of(bytes);
  return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}

std::string_view viewTrim(std::string_view s, std::string_view bytes) {
  size_t b = s.find_first_not_of(bytes);
  if (b == std::string_view::npos) return {};
  // A kept byte exists here, so find_last_not_of cannot fail and the length is at least 1.
  return s.substr(b, s.find_last_not_of(bytes) - b + 1);
}

std::string trimRight(std::string_view s, std::string_view bytes) { return std::string(viewTrimRight(s, bytes)); }

std::string trimLeft(std::string_view s, std::string_view bytes) {
  size_t b = s.find_first_not_of(bytes);
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

std::string trim(std::string_view s, std::string_view bytes) { return std::string(viewTrim(s, bytes)); }

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

bool lessNoCase(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The cast makes bytes 0x80-0xFF sort after ASCII even where char is signed.
    unsigned char x = static_cast<unsigned char>(upper(a[i])), y = static_cast<unsigned char>(upper(b[i]));
    if (x != y) return x < y;
  }
  // A shorter text precedes a longer one that begins with it. At equal length the bytes decide, so
  // "AB" comes before "ab" and only identical texts tie.
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

std::string padRight(std::string_view s, size_t width, char fill) {
  std::string out(s.substr(0, width));
  out.resize(width, fill);
  return out;
}

bool isBlank(std::string_view s) { return s.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace kv::text
