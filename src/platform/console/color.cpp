// Colour texts to attribute bytes and back. Pure functions; the current colour
// setting itself lives in console.cpp.
#include "platform/console/console.h"

#include "platform/text.h"

namespace kv::console {
namespace {

constexpr int kBlue = 1, kGreen = 2, kRed = 4;

// One side of a pair: letters that combine, or a number 0-15. Returns -1 for an
// unreadable side. '+', '*' and blanks were removed by the caller.
int parseHalf(std::string_view s) {
  if (s.empty()) return 0;
  if (text::isDigit(s[0])) {
    int n = 0;
    for (char c : s) {
      if (!text::isDigit(c)) return -1;
      n = n * 10 + (c - '0');
      if (n > 15) return -1;
    }
    return n;
  }
  int v = 0;
  for (char c : s) {
    switch (text::upper(c)) {
      case 'N': break;
      case 'B': v |= kBlue; break;
      case 'G': v |= kGreen; break;
      case 'R': v |= kRed; break;
      case 'W': v |= kBlue | kGreen | kRed; break;
      case 'U': v |= kBlue; break;  // underline shows as blue on a colour screen
      default: return -1;
    }
  }
  return v;
}

}  // namespace

std::optional<Attr> parseColor(std::string_view text) {
  std::string fg, bg;
  bool slash = false, bright = false, blink = false, inverse = false, blank = false;
  bool any = false;
  for (char c : text) {
    if (c == ' ' || c == '\t') continue;
    any = true;
    char u = text::upper(c);
    if (c == '+') bright = true;
    else if (c == '*') blink = true;
    else if (c == '/') {
      if (slash) return std::nullopt;
      slash = true;
    } else if (u == 'I') inverse = true;
    else if (u == 'X') blank = true;
    else (slash ? bg : fg) += c;
  }
  if (!any) return std::nullopt;
  int f = parseHalf(fg), b = parseHalf(bg);
  if (f < 0 || b < 0) return std::nullopt;
  if (inverse) f = 0, b = 7;
  if (blank) f = 0, b = 0;
  int attr = (f & 0x0F) | ((b & 0x07) << 4);
  if (b & 0x08) attr |= 0x80;  // a background number 8-15 sets the blink / bright-back bit
  if (bright) attr |= 0x08;
  if (blink) attr |= 0x80;
  return static_cast<Attr>(attr);
}

std::string colorName(Attr attr) {
  static const char* const kNames[8] = {"N", "B", "G", "BG", "R", "RB", "GR", "W"};
  std::string s = kNames[attr & 7];
  if (attr & 0x08) s += '+';
  if (attr & 0x80) s += '*';
  s += '/';
  s += kNames[(attr >> 4) & 7];
  return s;
}

std::optional<std::string_view> nthSlotText(std::string_view spec, int n) {
  if (n < 1) return std::nullopt;
  size_t start = 0;
  for (int i = 1;; ++i) {
    size_t comma = spec.find(',', start);
    std::string_view slot = spec.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                             : comma - start);
    if (i == n) return slot;
    if (comma == std::string_view::npos) return std::nullopt;
    start = comma + 1;
  }
}

std::optional<Attr> nthPair(std::string_view spec, int n) {
  auto slot = nthSlotText(spec, n);
  if (!slot) return std::nullopt;
  return parseColor(*slot);
}

Attr firstPair(std::string_view colorText) {
  return nthPair(colorText, 1).value_or(standardAttr());
}

}  // namespace kv::console
