#include "platform/console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/cp437.h"
#include "platform/console/keys.h"

namespace kv::console {
namespace {

// Decodes a whole byte string as a terminal read would deliver it: keys in order,
// dropped bytes leave no trace, and the end of input counts as a time-out.
std::vector<int> decodeAll(std::string_view in) {
  std::vector<int> keys;
  while (!in.empty()) {
    DecodedKey d = decodeKey(in, false);
    if (d.status == DecodedKey::NeedMore) d = decodeKey(in, true);
    EXPECT_NE(d.status, DecodedKey::NeedMore);
    EXPECT_GT(d.length, 0u);
    if (d.length == 0) break;
    if (d.status == DecodedKey::Key) keys.push_back(d.key);
    in.remove_prefix(d.length);
  }
  return keys;
}

struct Case {
  const char* bytes;
  int key;
};

TEST(KeyDecoder, SingleKeys) {
  const Case cases[] = {
      // plain bytes and control keys
      {"a", 'a'}, {"Z", 'Z'}, {" ", K_SPACE}, {"~", '~'}, {"\r", K_ENTER}, {"\n", K_CTRL_ENTER},
      {"\t", K_TAB}, {"\x7F", K_BS}, {"\x08", K_BS}, {"\x01", K_CTRL_A}, {"\x03", K_CTRL_C},
      {"\x1A", K_CTRL_Z}, {"\x1C", 28},
      // UTF-8 back to code page 437
      {"\xC3\xA9", 0x82}, {"\xC3\x87", 0x80}, {"\xE2\x94\x80", 0xC4}, {"\xC2\xA0", 0xFF},
      {"\xCF\x80", 0xE3},
      // cursor keys, CSI and SS3, with modifiers
      {"\x1B[A", K_UP}, {"\x1B[B", K_DOWN}, {"\x1B[C", K_RIGHT}, {"\x1B[D", K_LEFT},
      {"\x1BOA", K_UP}, {"\x1BOD", K_LEFT}, {"\x1B[H", K_HOME}, {"\x1B[F", K_END},
      {"\x1BOH", K_HOME}, {"\x1BOF", K_END}, {"\x1B[1~", K_HOME}, {"\x1B[4~", K_END},
      {"\x1B[7~", K_HOME}, {"\x1B[8~", K_END}, {"\x1B[2~", K_INS}, {"\x1B[3~", K_DEL},
      {"\x1B[5~", K_PGUP}, {"\x1B[6~", K_PGDN},
      {"\x1B[1;5A", K_CTRL_UP}, {"\x1B[1;5B", K_CTRL_DOWN}, {"\x1B[1;5C", K_CTRL_RIGHT},
      {"\x1B[1;5D", K_CTRL_LEFT}, {"\x1B[1;5H", K_CTRL_HOME}, {"\x1B[1;5F", K_CTRL_END},
      {"\x1B[5;5~", K_CTRL_PGUP}, {"\x1B[6;5~", K_CTRL_PGDN}, {"\x1B[2;5~", K_CTRL_INS},
      {"\x1B[3;5~", K_CTRL_DEL}, {"\x1B[1;3A", K_ALT_UP}, {"\x1B[1;3B", K_ALT_DOWN},
      {"\x1B[1;3C", K_ALT_RIGHT}, {"\x1B[1;3D", K_ALT_LEFT}, {"\x1B[1;3H", K_ALT_HOME},
      {"\x1B[5;3~", K_ALT_PGUP}, {"\x1B[1;2A", K_UP}, {"\x1B[1;7D", K_CTRL_LEFT},
      {"\x1B[Z", K_SH_TAB},
      // function keys: SS3, CSI numbers, modifiers
      {"\x1BOP", K_F1}, {"\x1BOQ", K_F2}, {"\x1BOR", K_F3}, {"\x1BOS", K_F4},
      {"\x1B[15~", K_F5}, {"\x1B[17~", K_F6}, {"\x1B[18~", K_F7}, {"\x1B[19~", K_F8},
      {"\x1B[20~", K_F9}, {"\x1B[21~", K_F10}, {"\x1B[23~", K_F11}, {"\x1B[24~", K_F12},
      {"\x1B[11~", K_F1}, {"\x1B[14~", K_F4}, {"\x1B[1;2P", K_SH_F1}, {"\x1B[1;5Q", -21},
      {"\x1B[1;3S", -33}, {"\x1BO2P", K_SH_F1}, {"\x1B[15;2~", -14}, {"\x1B[21;5~", K_CTRL_F10},
      {"\x1B[21;3~", K_ALT_F10}, {"\x1B[23;2~", K_SH_F11}, {"\x1B[24;5~", K_CTRL_F12},
      {"\x1B[24;3~", K_ALT_F12}, {"\x1B[[A", K_F1}, {"\x1B[[E", K_F5},
      // rxvt forms
      {"\x1B[5^", K_CTRL_PGUP}, {"\x1B[6^", K_CTRL_PGDN}, {"\x1B[7^", K_CTRL_HOME},
      {"\x1B[8^", K_CTRL_END}, {"\x1BOd", K_CTRL_LEFT}, {"\x1BOc", K_CTRL_RIGHT},
      {"\x1B[d", K_LEFT}, {"\x1B[25~", -12}, {"\x1B[34~", K_SH_F10}, {"\x1B[11^", K_CTRL_F1},
      {"\x1B[2$", K_INS}, {"\x1B\x1B[A", K_ALT_UP}, {"\x1B\x1B[D", K_ALT_LEFT},
      // keypad in application mode
      {"\x1BOM", K_ENTER}, {"\x1BOk", '+'}, {"\x1BOp", '0'}, {"\x1BOy", '9'},
      // Alt with letters and digits, Alt-Backspace, Alt-Enter
      {"\x1B" "a", K_ALT_A}, {"\x1B" "A", K_ALT_A}, {"\x1B" "c", K_ALT_C}, {"\x1B" "z", K_ALT_Z},
      {"\x1B" "m", K_ALT_M}, {"\x1B" "1", K_ALT_1}, {"\x1B" "9", K_ALT_9}, {"\x1B" "0", K_ALT_0},
      {"\x1B\x7F", K_ALT_BS}, {"\x1B\r", K_ALT_ENTER}, {"\x1BO", K_ALT_O}, {"\x1B", K_ESC},
  };
  for (const auto& c : cases) {
    std::string in = c.bytes;
    std::vector<int> got = decodeAll(in);
    std::string shown;
    for (char ch : in) shown += (ch == '\x1B') ? std::string("ESC") : std::string(1, ch);
    ASSERT_EQ(got.size(), 1u) << shown;
    EXPECT_EQ(got[0], c.key) << shown;
  }
}

TEST(KeyDecoder, WaitsForTheRestOfASequence) {
  for (const char* partial : {"\x1B", "\x1B[", "\x1B[1;", "\x1B[1;5", "\x1BO", "\x1B\x1B", "\xE2\x94"}) {
    EXPECT_EQ(decodeKey(partial, false).status, DecodedKey::NeedMore) << partial + 1;
  }
  DecodedKey esc = decodeKey("\x1B", true);  // a lone Esc after the delay
  EXPECT_EQ(esc.status, DecodedKey::Key);
  EXPECT_EQ(esc.key, K_ESC);
}

TEST(KeyDecoder, StreamsOfKeys) {
  EXPECT_EQ(decodeAll("\x1B[Ax\x1B[6;5~\r"), (std::vector<int>{K_UP, 'x', K_CTRL_PGDN, K_ENTER}));
  EXPECT_EQ(decodeAll("\x1B\x1B"), (std::vector<int>{K_ESC, K_ESC}));
  EXPECT_EQ(decodeAll("\x1B!"), (std::vector<int>{K_ESC, '!'}));
  EXPECT_EQ(decodeAll("\x1BOx"), (std::vector<int>{'8'}));
  EXPECT_EQ(decodeAll("ab\xC3\xBC"), (std::vector<int>{'a', 'b', 0x81}));
}

TEST(KeyDecoder, UnknownInputIsDroppedWhole) {
  const char* junk[] = {
      "\x1B[200~",          // bracketed paste start
      "\x1B[?1;2c",         // device attributes report
      "\x1B[<0;10;5M",      // SGR mouse report
      "\x1B[M !!",          // X10 mouse report
      "\x1B[99~",           // unknown number
      "\x1B[1;5E",          // keypad centre
      "\x1B[I",             // focus in
      "\x1B[1;2",           // cut off at the end of input
      "\xE2\x82\xAC",       // a character code page 437 cannot show
      "\xE2\x86\x91",       // the arrow glyph of byte 0x18 (would read as Down)
      "\xFF", "\x80", "\xC3", "\x00",
  };
  for (const char* j : junk) {
    std::string in = j;
    if (in.empty()) in.assign(1, '\0');
    EXPECT_TRUE(decodeAll(in).empty()) << in.substr(1);
  }
  EXPECT_EQ(decodeAll("\x1B[1;2\rq"), (std::vector<int>{K_ENTER, 'q'}));
  EXPECT_EQ(decodeAll("\xC3q"), (std::vector<int>{'q'}));
}

TEST(Cp437, RoundTripsEveryByte) {
  for (int b = 1; b < 256; ++b) {
    char32_t cp = cp437ToUnicode(static_cast<uint8_t>(b));
    EXPECT_EQ(unicodeToCp437(cp), b) << b;
  }
  EXPECT_EQ(cp437ToUnicode(0), U' ');
  EXPECT_EQ(unicodeToCp437(U' '), 32);
  EXPECT_EQ(cp437ToUnicode(0xDA), U'\u250C');
  EXPECT_EQ(cp437ToUnicode(0xC9), U'\u2554');
  EXPECT_EQ(cp437ToUnicode(0xB3), U'\u2502');
  EXPECT_EQ(cp437ToUnicode(0x1A), U'\u2192');
  EXPECT_EQ(cp437ToUnicode(0xE1), U'\u00DF');
  EXPECT_EQ(cp437ToUnicode(0x7F), U'\u2302');
  EXPECT_FALSE(unicodeToCp437(U'\u20AC').has_value());
  EXPECT_EQ(cp437ToUtf8("a\xC4\x82"), "a\xE2\x94\x80\xC3\xA9");
}

}  // namespace
}  // namespace kv::console
