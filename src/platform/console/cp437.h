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

// The UTF-8 sequence at the start of a non-empty text whose first byte is not
// ASCII. Ok: `cp` and its `length`. Short: the text ends inside the sequence.
// Bad: not UTF-8; `length` bytes are to be skipped (the lead byte, or the bytes
// before the first that does not continue the sequence).
struct Utf8Step {
  enum Status { Ok, Short, Bad } status;
  char32_t cp;
  size_t length;
};
Utf8Step nextUtf8(std::string_view text);

// Glyphs a terminal offers in its own line-drawing set (curses' ACS names).
enum class LineGlyph : uint8_t {
  None, HLine, VLine, ULCorner, URCorner, LLCorner, LRCorner, LTee, RTee, TTee, BTee, Plus,
  Block, Board, CkBoard, UArrow, DArrow, LArrow, RArrow, Diamond, Bullet, Degree, PlMinus,
  GEqual, LEqual, Pi, Sterling,
};

// How a byte is shown on a terminal that cannot show Unicode: `line` is the
// terminal's line-drawing glyph for it (None when there is none), `ascii` the
// nearest printable ASCII character, shown when line is None or the terminal has
// no such glyph. Double and mixed frame pieces map to the single ones; printable
// ASCII stands for itself.
struct NarrowGlyph {
  LineGlyph line;
  char ascii;
};
NarrowGlyph narrowGlyph(uint8_t byte);

}  // namespace kv::console
