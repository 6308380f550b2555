/*
 * Checks the names KEYCODE gives to key codes against a table built here by range. expectedNames
 * fills a map from the most specific rule to the most general, and the later loops skip codes that
 * already have a name, so their order decides the result. One test walks the whole map; the other
 * pins single cases, including one below the table's range.
 */
#include "designer/keycode.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using kv::designer::KEYCODE;

// The expected name of every code from -47 to 420, written out by range.
std::map<int, std::string> expectedNames() {
  std::map<int, std::string> e;
  // Named keys.
  const std::map<int, std::string> named = {
      {5, "Up-arrow"},   {24, "Down-arrow"}, {19, "Left-arrow"},  {4, "Right-arrow"},
      {1, "Home"},       {6, "End"},         {18, "PgUp"},        {3, "PgDn"},
      {9, "Tab"},        {271, "Shift-Tab"}, {29, "Ctrl-Home"},   {23, "Ctrl-End"},
      {26, "Ctrl-Left"}, {2, "Ctrl-Right"},  {10, "Ctrl-Enter"},  {13, "Enter"},
      {22, "Ins"},       {7, "Del"},         {28, "F1"},          {31, "Ctrl-PgUp"},
      {30, "Ctrl-PgDn"}, {-40, "F11"},       {-41, "F12"},        {-44, "Ctrl-F11"},
      {-45, "Ctrl-F12"}, {-42, "Shift-F11"}, {-43, "Shift-F12"},  {385, "Alt-0"},
      {-46, "Alt-F11"},  {-47, "Alt-F12"},   {27, "Esc"}};
  // This goes in before the Ctrl rule, whose count check then leaves Home on code 1 instead of
  // Ctrl-A.
  e.insert(named.begin(), named.end());
  const char* altF[] = {"Alt-F1", "Alt-F2", "Alt-F3", "Alt-F4", "Alt-F5",
                        "Alt-F6", "Alt-F7", "Alt-F8", "Alt-F9", "Alt-F10"};
  const char* ctrlF[] = {"Ctrl-F1", "Ctrl-F2", "Ctrl-F3", "Ctrl-F4", "Ctrl-F5",
                         "Ctrl-F6", "Ctrl-F7", "Ctrl-F8", "Ctrl-F9", "Ctrl-F10"};
  const char* shiftF[] = {"Shift-F1", "Shift-F2", "Shift-F3", "Shift-F4", "Shift-F5",
                          "Shift-F6", "Shift-F7", "Shift-F8", "Shift-F9", "Shift-F10"};
  const char* plainF[] = {"F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
  // Codes fall as the key number rises: -37 is -30 - 7, so it takes altF[7], Alt-F8.
  for (int i = 0; i < 10; ++i) {
    e[-30 - i] = altF[i];
    e[-20 - i] = ctrlF[i];
    e[-10 - i] = shiftF[i];
  }
  // F1 is missing here because it has code 28, in the named list.
  for (int i = 0; i < 9; ++i) e[-1 - i] = plainF[i];
  // Ctrl with the character 64 above the code, for codes 0..26 not named above.
  const std::string ctrlChars = "@ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Code 11 takes ctrlChars[11], giving Ctrl-K.
  for (int c = 0; c <= 26; ++c)
    if (!e.count(c)) e[c] = std::string("Ctrl-") + ctrlChars[c];
  // Alt-letters in keyboard-row order, blanks where the row has gaps.
  const char* alt[] = {"Alt-Q", "Alt-W", "Alt-E", "Alt-R", "Alt-T", "Alt-Y", "Alt-U",
                       "Alt-I", "Alt-O", "Alt-P", "Alt- ",  "Alt- ",  "Alt- ",  "Alt- ",
                       "Alt-A", "Alt-S", "Alt-D", "Alt-F", "Alt-G", "Alt-H", "Alt-J",
                       "Alt-K", "Alt-L", "Alt- ",  "Alt- ",  "Alt- ",  "Alt- ",  "Alt- ",
                       "Alt-Z", "Alt-X", "Alt-C", "Alt-V", "Alt-B", "Alt-N", "Alt-M"};
  // Covers 272 to 306; for example 286 is entry 14, Alt-A.
  for (int i = 0; i < 35; ++i) e[272 + i] = alt[i];
  const char* altDigit[] = {"Alt-1", "Alt-2", "Alt-3", "Alt-4", "Alt-5",
                            "Alt-6", "Alt-7", "Alt-8", "Alt-9"};
  for (int i = 0; i < 9; ++i) e[376 + i] = altDigit[i];
  // Everything else: the character of the low byte.
  for (int c = -47; c <= 420; ++c)
    if (!e.count(c)) e[c] = std::string(1, static_cast<char>(static_cast<unsigned>(c) % 256));
  // The low-byte rule has served only codes from 32 up, as the negative ones all have names: 321
  // expects "A", since 321 - 256 = 65.
  return e;
}

TEST(KeyCode, EveryCodeFromMinus47To420) {
  for (const auto& [code, name] : expectedNames()) {
    if (code < -47 || code > 420) continue;
    EXPECT_EQ(KEYCODE(code), name) << "code " << code;
  }
}

// Code -48 carries on the Alt-F numbering: -30 is F1, so 18 further down is F19.
TEST(KeyCode, CapturedKeysOfTheEdgeCases) {
  const std::pair<int, const char*> cases[] = {
      {-1, "F2"},     {-10, "Shift-F1"}, {-39, "Alt-F10"}, {11, "Ctrl-K"}, {380, "Alt-5"},
      {'a', "a"},     {1, "Home"},       {8, "Ctrl-H"},    {26, "Ctrl-Left"}, {286, "Alt-A"},
      {300, "Alt-Z"}, {306, "Alt-M"},    {65, "A"},        {19, "Left-arrow"}, {-48, "Alt-F19"},
  };
  for (auto [code, name] : cases) EXPECT_EQ(KEYCODE(code), name) << "code " << code;
  EXPECT_EQ(KEYCODE(0), std::string("Ctrl-@"));
  // The low byte is 0, so the name is one null character, not an empty string; the explicit length
  // keeps the two apart.
  EXPECT_EQ(KEYCODE(256), std::string(1, '\0'));
  EXPECT_EQ(KEYCODE(420).size(), 1u);
  // 420 - 256 = 164. The cast is needed because a plain char may be signed and would compare as
  // negative.
  EXPECT_EQ(static_cast<unsigned char>(KEYCODE(420)[0]), 164);
}

}  // namespace
