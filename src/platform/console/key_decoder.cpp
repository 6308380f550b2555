// Byte sequences to key codes.
#include "platform/console/key_decoder.h"

#include <vector>

#include "platform/console/cp437.h"
#include "platform/console/keys.h"

namespace kv::console {
namespace {

constexpr size_t kMaxSequence = 32;

struct Mods {
  bool shift = false, alt = false, ctrl = false;
};

// An xterm modifier parameter: 1 + (shift 1, alt 2, ctrl 4, meta 8).
Mods modsFrom(int param, bool alt) {
  Mods m;
  if (param > 1) {
    int bits = param - 1;
    m.shift = bits & 1;
    m.alt = (bits & 2) || (bits & 8);
    m.ctrl = bits & 4;
  }
  m.alt = m.alt || alt;
  return m;
}

enum Nav { UP, DOWN, LEFT, RIGHT, HOME, END, PGUP, PGDN, INS, DEL };

int navKey(Nav n, Mods m) {
  static const int kCodes[10][3] = {
      {K_UP, K_CTRL_UP, K_ALT_UP},       {K_DOWN, K_CTRL_DOWN, K_ALT_DOWN},
      {K_LEFT, K_CTRL_LEFT, K_ALT_LEFT}, {K_RIGHT, K_CTRL_RIGHT, K_ALT_RIGHT},
      {K_HOME, K_CTRL_HOME, K_ALT_HOME}, {K_END, K_CTRL_END, K_ALT_END},
      {K_PGUP, K_CTRL_PGUP, K_ALT_PGUP}, {K_PGDN, K_CTRL_PGDN, K_ALT_PGDN},
      {K_INS, K_CTRL_INS, K_ALT_INS},    {K_DEL, K_CTRL_DEL, K_ALT_DEL}};
  return kCodes[n][m.ctrl ? 1 : m.alt ? 2 : 0];
}

int functionKey(int n, Mods m) {
  if (m.ctrl) return ctrlFKey(n);
  if (m.alt) return altFKey(n);
  if (m.shift) return shiftFKey(n);
  return fKey(n);
}

DecodedKey key(int code, size_t len) { return {DecodedKey::Key, code, len}; }
DecodedKey ignored(size_t len) { return {DecodedKey::Ignored, 0, len}; }
DecodedKey needMore() { return {DecodedKey::NeedMore, 0, 0}; }

// The keys of "CSI n ~" (and rxvt's "CSI n ^ / $ / @"); 0 for unknown numbers.
int tildeKey(int n, Mods m) {
  switch (n) {
    case 1: case 7: return navKey(HOME, m);
    case 2: return navKey(INS, m);
    case 3: return navKey(DEL, m);
    case 4: case 8: return navKey(END, m);
    case 5: return navKey(PGUP, m);
    case 6: return navKey(PGDN, m);
    case 11: case 12: case 13: case 14: case 15: return functionKey(n - 10, m);
    case 17: case 18: case 19: case 20: case 21: return functionKey(n - 11, m);
    case 23: case 24: return functionKey(n - 12, m);
    // rxvt sends shifted F3-F10 as numbers of their own.
    case 25: case 26: m.shift = true; return functionKey(n - 22, m);
    case 28: case 29: m.shift = true; return functionKey(n - 23, m);
    case 31: case 32: case 33: case 34: m.shift = true; return functionKey(n - 24, m);
    default: return 0;
  }
}

// Keys ending in a letter, shared by CSI and SS3; 0 for an unknown final.
int letterKey(char final, Mods m) {
  switch (final) {
    case 'A': return navKey(UP, m);
    case 'B': return navKey(DOWN, m);
    case 'C': return navKey(RIGHT, m);
    case 'D': return navKey(LEFT, m);
    case 'H': return navKey(HOME, m);
    case 'F': return navKey(END, m);
    case 'P': case 'Q': case 'R': case 'S': return functionKey(final - 'P' + 1, m);
    default: return 0;
  }
}

std::vector<int> params(std::string_view s) {
  std::vector<int> out{0};
  for (char c : s) {
    if (c == ';') out.push_back(0);
    else if (c >= '0' && c <= '9' && out.back() < 10000) out.back() = out.back() * 10 + (c - '0');
  }
  return out;
}

// in[start] is the first byte after "ESC [".
DecodedKey decodeCsi(std::string_view in, size_t start, bool final, bool alt) {
  if (in.size() <= start) return final ? ignored(in.size()) : needMore();
  if (in[start] == 'M') {  // X10 mouse report: three raw bytes follow
    if (in.size() < start + 4) return final ? ignored(in.size()) : needMore();
    return ignored(start + 4);
  }
  if (in[start] == '[') {  // Linux console F1-F5: ESC [ [ A..E
    if (in.size() <= start + 1) return final ? ignored(in.size()) : needMore();
    char c = in[start + 1];
    if (c >= 'A' && c <= 'E') return key(functionKey(c - 'A' + 1, modsFrom(1, alt)), start + 2);
    return ignored(start + 2);
  }
  size_t i = start;
  bool privateMarker = false;
  for (;; ++i) {
    if (i >= in.size()) return (final || i - start > kMaxSequence) ? ignored(in.size()) : needMore();
    unsigned char c = static_cast<unsigned char>(in[i]);
    if (c >= 0x30 && c <= 0x3F) {
      if (c >= 0x3C) privateMarker = true;
      continue;
    }
    if (c == '$') break;                 // rxvt shift form of "CSI n ~"
    if (c >= 0x20 && c <= 0x2F) continue;  // intermediate bytes
    if (c >= 0x40 && c <= 0x7E) break;
    return ignored(i);  // a control byte cuts the sequence off; it is decoded on its own
  }
  const size_t len = i + 1;
  const char fin = in[i];
  if (privateMarker) return ignored(len);
  std::vector<int> p = params(in.substr(start, i - start));
  Mods m = modsFrom(p.size() >= 2 ? p[1] : 1, alt);
  int code = 0;
  switch (fin) {
    case '~': code = tildeKey(p[0], m); break;
    case '^': m.ctrl = true; code = tildeKey(p[0], m); break;
    case '$': m.shift = true; code = tildeKey(p[0], m); break;
    case '@': m.ctrl = m.shift = true; code = tildeKey(p[0], m); break;
    case 'Z': code = K_SH_TAB; break;
    case 'a': code = K_UP; break;  // rxvt Shift-arrows: no codes of their own
    case 'b': code = K_DOWN; break;
    case 'c': code = K_RIGHT; break;
    case 'd': code = K_LEFT; break;
    default: code = letterKey(fin, m); break;
  }
  return code ? key(code, len) : ignored(len);
}

// in[start] is the first byte after "ESC O".
DecodedKey decodeSs3(std::string_view in, size_t start, bool final, bool alt) {
  size_t i = start;
  while (i < in.size() && ((in[i] >= '0' && in[i] <= '9') || in[i] == ';')) ++i;
  if (i >= in.size()) {
    if (!final) return needMore();
    // "ESC O" alone is Alt-O; a cut-off sequence is dropped.
    return i == start && !alt ? key(K_ALT_O, start) : ignored(in.size());
  }
  const char fin = in[i];
  std::vector<int> p = params(in.substr(start, i - start));
  Mods m = modsFrom(p.back() > 0 ? p.back() : 1, alt);
  static const char kKeypad[] = "*+,-./0123456789";
  int code = 0;
  if (fin == 'M') code = K_ENTER;
  else if (fin >= 'j' && fin <= 'y') code = static_cast<unsigned char>(kKeypad[fin - 'j']);
  else if (fin >= 'a' && fin <= 'd') {  // rxvt Ctrl-arrows
    m.ctrl = true;
    code = navKey(fin == 'a' ? UP : fin == 'b' ? DOWN : fin == 'c' ? RIGHT : LEFT, m);
  } else {
    code = letterKey(fin, m);
  }
  if (code) return key(code, i + 1);
  if (i == start && !alt) return key(K_ALT_O, start);  // Alt-O followed by an ordinary byte
  return ignored(i + 1);
}

DecodedKey decodeEscape(std::string_view in, bool final) {
  if (in.size() < 2) return final ? key(K_ESC, 1) : needMore();
  unsigned char c = static_cast<unsigned char>(in[1]);
  if (c == '[') return decodeCsi(in, 2, final, false);
  if (c == 'O') return decodeSs3(in, 2, final, false);
  if (c == 0x1B) {  // rxvt and others send Alt-arrows as Esc before the sequence
    if (in.size() < 3) return final ? key(K_ESC, 1) : needMore();
    if (in[2] == '[' || in[2] == 'O') {
      std::string_view rest = in.substr(1);
      DecodedKey d = in[2] == '[' ? decodeCsi(rest, 2, final, true) : decodeSs3(rest, 2, final, true);
      if (d.status != DecodedKey::NeedMore) d.length += 1;
      return d;
    }
    return key(K_ESC, 1);
  }
  if (int alt = altKey(static_cast<char>(c))) return key(alt, 2);
  switch (c) {
    case 0x7F: case 0x08: return key(K_ALT_BS, 2);
    case 0x0D: return key(K_ALT_ENTER, 2);
    case '=': return key(K_ALT_EQUALS, 2);
    default: return key(K_ESC, 1);  // Esc, then the next byte on its own
  }
}

DecodedKey decodeUtf8(std::string_view in, bool final) {
  const Utf8Step step = nextUtf8(in);
  if (step.status == Utf8Step::Short) return final ? ignored(step.length) : needMore();
  if (step.status == Utf8Step::Bad) return ignored(step.length);
  auto byte = unicodeToCp437(step.cp);
  // Glyphs of the control range would arrive as cursor keys; drop them.
  if (!byte || *byte < 0x20 || *byte == 0x7F) return ignored(step.length);
  return key(*byte, step.length);
}

}  // namespace

DecodedKey decodeKey(std::string_view in, bool final) {
  if (in.empty()) return needMore();
  unsigned char b = static_cast<unsigned char>(in[0]);
  if (b == 0x1B) return decodeEscape(in, final);
  if (b == 0x00) return ignored(1);
  if (b == 0x7F) return key(K_BS, 1);
  if (b < 0x80) return key(b, 1);
  return decodeUtf8(in, final);
}

}  // namespace kv::console
