// The 256-entry glyph table and its reverse.
#include "platform/console/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kv::console {
namespace {

// Converts between code page 437 bytes, Unicode code points and UTF-8, and picks substitutes for
// terminals that cannot show Unicode. The two tables and the ASCII range feed the byte-to-Unicode
// lookup; the reverse map is built from that same lookup, so a changed table entry shows up in
// both directions. The UTF-8 writer goes through the lookup too, while the UTF-8 reader stops at a
// code point and leaves the mapping to its caller. The narrow-terminal substitutes come from
// separate tables, which must be edited by hand alongside the glyph tables.
constexpr char16_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Indexed by byte - 128; the row notes give the byte of the first entry in hex.
constexpr char16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// (code point, byte) pairs sorted by code point, for the way back.
struct Reverse {
  std::array<std::pair<char32_t, uint8_t>, 256> entries;
  // Bytes 0 and 32 both map to U+0020, so the raw table would hold that code point twice.
  Reverse() {
    for (int b = 0; b < 256; ++b) entries[b] = {cp437ToUnicode(static_cast<uint8_t>(b)), b};
    // Without this, a search for U+0020 would find the pair with byte 0 first. The entry moves to
    // U+0000 and must change before the sort, as the search relies on the order.
    entries[0].first = 0;  // byte 0 is drawn as a blank but a typed blank is byte 32
    std::sort(entries.begin(), entries.end());
  }
};

}  // namespace

char32_t cp437ToUnicode(uint8_t byte) {
  if (byte < 32) return kLow[byte];
  if (byte < 127) return byte;
  // 127 would be a control character in ASCII and lies in neither table.
  if (byte == 127) return 0x2302;
  // Byte 0xC4 is 196, so index 68, which holds 0x2500, the single horizontal line.
  return kHigh[byte - 128];
}

std::optional<uint8_t> unicodeToCp437(char32_t cp) {
  // Built and sorted once, at the first call, then shared by later ones.
  static const Reverse rev;
  // Pairs compare by code point first. Byte 0 is the lowest second member, so the search cannot
  // step past an entry with the wanted code point.
  auto it = std::lower_bound(rev.entries.begin(), rev.entries.end(), std::make_pair(cp, uint8_t{0}));
  // A miss lands on the next higher code point or on the end, so the end test must come before the
  // dereference. U+20AC, for one, stops at U+2190 and gives nullopt.
  if (it == rev.entries.end() || it->first != cp) return std::nullopt;
  return it->second;
}

// Control bytes come out as their pictures, not as controls: byte 10 becomes U+25D9, not a line
// feed.
std::string cp437ToUtf8(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    char32_t cp = cp437ToUnicode(static_cast<uint8_t>(c));
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      // Two-byte form: byte 0xE1 is U+00DF and becomes C3 9F.
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      // Three bytes are enough, since the tables hold 16-bit values. Byte 0xC4 is U+2500 and
      // becomes E2 94 80.
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

Utf8Step nextUtf8(std::string_view in) {
  // Where char is signed, bytes from 0x80 up would be negative and fail the range tests below.
  const unsigned char b = static_cast<unsigned char>(in[0]);
  size_t n;
  char32_t cp;
  // The lead byte sets the length and gives the top bits. C0 and C1 could only start overlong
  // forms, and F5 and above would pass U+10FFFF, so they fall through to Bad, as do ASCII and
  // continuation bytes.
  if (b >= 0xC2 && b <= 0xDF) n = 2, cp = b & 0x1F;
  else if (b >= 0xE0 && b <= 0xEF) n = 3, cp = b & 0x0F;
  else if (b >= 0xF0 && b <= 0xF4) n = 4, cp = b & 0x07;
  else return {Utf8Step::Bad, 0, 1};
  for (size_t i = 1; i < n; ++i) {
    // Short is reached only after the bytes present have passed the continuation test, so waiting
    // for more input can still complete the sequence.
    if (i >= in.size()) return {Utf8Step::Short, 0, in.size()};
    const unsigned char c = static_cast<unsigned char>(in[i]);
    // The offending byte is not counted, so it gets decoded on its own: C3 41 skips one byte and
    // keeps the 'A'.
    if ((c & 0xC0) != 0x80) return {Utf8Step::Bad, 0, i};
    // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    cp = (cp << 6) | (c & 0x3F);
  }
  return {Utf8Step::Ok, cp, n};
}

namespace {

// Nearest ASCII of every byte: 0-31 the PC's symbols, 128-255 letters, signs and
// frame pieces (the last shown only where the terminal lacks line drawing).
constexpr char kNearestAscii[257] =
    " oo******oooodd*><|!PS-|^v><L-^v"  // 0-31
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNO"
    "PQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~^"  // 32-127
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--//!<>"  // 128-175
    "###|++++++|+++++++++-++++++++=+++++++++++++#####"  // 176-223
    "aBGpSsutFTOd8fen=+><()/~o..vn2# ";  // 224-255
static_assert(sizeof kNearestAscii == 257);

// Both ends of the range are inclusive; a single byte has from equal to to.
struct LineRun {
  uint8_t from, to;
  LineGlyph glyph;
};

// Every frame piece, single, double and mixed, by its shape.
constexpr LineRun kLines[] = {
    {0xB3, 0xB3, LineGlyph::VLine},    {0xBA, 0xBA, LineGlyph::VLine},    {0xC4, 0xC4, LineGlyph::HLine},
    {0xCD, 0xCD, LineGlyph::HLine},    {0xDA, 0xDA, LineGlyph::ULCorner}, {0xC9, 0xC9, LineGlyph::ULCorner},
    {0xD5, 0xD6, LineGlyph::ULCorner}, {0xBF, 0xBF, LineGlyph::URCorner}, {0xBB, 0xBB, LineGlyph::URCorner},
    {0xB7, 0xB8, LineGlyph::URCorner}, {0xC0, 0xC0, LineGlyph::LLCorner}, {0xC8, 0xC8, LineGlyph::LLCorner},
    {0xD3, 0xD4, LineGlyph::LLCorner}, {0xD9, 0xD9, LineGlyph::LRCorner}, {0xBC, 0xBC, LineGlyph::LRCorner},
    {0xBD, 0xBE, LineGlyph::LRCorner}, {0xC3, 0xC3, LineGlyph::LTee},     {0xC6, 0xC7, LineGlyph::LTee},
    {0xCC, 0xCC, LineGlyph::LTee},     {0xB4, 0xB4, LineGlyph::RTee},     {0xB5, 0xB6, LineGlyph::RTee},
    {0xB9, 0xB9, LineGlyph::RTee},     {0xC2, 0xC2, LineGlyph::TTee},     {0xCB, 0xCB, LineGlyph::TTee},
    {0xD1, 0xD2, LineGlyph::TTee},     {0xC1, 0xC1, LineGlyph::BTee},     {0xCA, 0xCA, LineGlyph::BTee},
    {0xCF, 0xD0, LineGlyph::BTee},     {0xC5, 0xC5, LineGlyph::Plus},     {0xCE, 0xCE, LineGlyph::Plus},
    {0xD7, 0xD8, LineGlyph::Plus},     {0xDB, 0xDF, LineGlyph::Block},    {0xB0, 0xB0, LineGlyph::Board},
    {0xB1, 0xB2, LineGlyph::CkBoard},  {0x18, 0x18, LineGlyph::UArrow},   {0x1E, 0x1E, LineGlyph::UArrow},
    {0x19, 0x19, LineGlyph::DArrow},   {0x1F, 0x1F, LineGlyph::DArrow},   {0x1B, 0x1B, LineGlyph::LArrow},
    {0x11, 0x11, LineGlyph::LArrow},   {0x1A, 0x1A, LineGlyph::RArrow},   {0x10, 0x10, LineGlyph::RArrow},
    {0x04, 0x04, LineGlyph::Diamond},  {0x07, 0x07, LineGlyph::Bullet},   {0xF9, 0xFA, LineGlyph::Bullet},
    {0xFE, 0xFE, LineGlyph::Bullet},   {0xF8, 0xF8, LineGlyph::Degree},   {0xF1, 0xF1, LineGlyph::PlMinus},
    {0xF2, 0xF2, LineGlyph::GEqual},   {0xF3, 0xF3, LineGlyph::LEqual},   {0xE3, 0xE3, LineGlyph::Pi},
    {0x9C, 0x9C, LineGlyph::Sterling},
};

}  // namespace

// Scans the runs in turn; they do not overlap, so their order is free. Byte 0xC9 gives ULCorner
// with '+', and 'A' gives None with 'A'.
NarrowGlyph narrowGlyph(uint8_t byte) {
  for (const LineRun& r : kLines)
    if (byte >= r.from && byte <= r.to) return {r.glyph, kNearestAscii[byte]};
  return {LineGlyph::None, kNearestAscii[byte]};
}

}  // namespace kv::console
