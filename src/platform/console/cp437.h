// Code page 437, the byte encoding of every text in the system, against Unicode.
// The terminal back end uses it to draw glyphs (box characters, arrows, accented
// letters) and to turn typed characters back into bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv::console {

// The glyph of a byte; bytes 0-31 and 127 are the PC's graphic symbols (byte 0 a blank).
char32_t cp437ToUnicode(uint8_t byte);
// The byte showing a code point, nullopt when code page 437 has no such glyph.
std::optional<uint8_t> unicodeToCp437(char32_t cp);
// A byte string as UTF-8 text.
std::string cp437ToUtf8(std::string_view bytes);

}  // namespace kv::console
