/*
 * Turns a keyboard code into the name shown for that key. A table of individual names is searched
 * first, then ranges are tested from the lowest codes upward, and what remains is taken as a
 * character. The order matters, as each range test checks only an upper bound until the Alt keys
 * are reached.
 */
#include "designer/keycode.h"

#include <cstdlib>

#include "platform/console/keys.h"

namespace kv::designer {

namespace {

namespace con = kv::console;

struct NamedKey {
  int code;
  const char* name;
};

constexpr NamedKey kNamedKeys[] = {
    {con::K_UP, "Up-arrow"}, {con::K_DOWN, "Down-arrow"}, {con::K_LEFT, "Left-arrow"},
    {con::K_RIGHT, "Right-arrow"}, {con::K_HOME, "Home"}, {con::K_END, "End"},
    {con::K_PGUP, "PgUp"}, {con::K_PGDN, "PgDn"}, {con::K_TAB, "Tab"},
    {con::K_SH_TAB, "Shift-Tab"}, {con::K_CTRL_HOME, "Ctrl-Home"}, {con::K_CTRL_END, "Ctrl-End"},
    {con::K_CTRL_LEFT, "Ctrl-Left"}, {con::K_CTRL_RIGHT, "Ctrl-Right"}, {con::K_CTRL_ENTER, "Ctrl-Enter"},
    {con::K_ENTER, "Enter"}, {con::K_INS, "Ins"}, {con::K_DEL, "Del"},
    {con::K_F1, "F1"}, {con::K_CTRL_PGUP, "Ctrl-PgUp"}, {con::K_CTRL_PGDN, "Ctrl-PgDn"},
    {con::K_F11, "F11"}, {con::K_F12, "F12"}, {con::K_CTRL_F11, "Ctrl-F11"},
    {con::K_CTRL_F12, "Ctrl-F12"}, {con::K_SH_F11, "Shift-F11"}, {con::K_SH_F12, "Shift-F12"},
    {con::K_ALT_0, "Alt-0"}, {con::K_ALT_F11, "Alt-F11"}, {con::K_ALT_F12, "Alt-F12"},
    {con::K_ESC, "Esc"},
};

// The keyboard's letter rows as Alt-letter codes 272..306 run through them.
constexpr const char kAltRow[] = "QWERTYUIOP    ASDFGHJKL     ZXCVBNM";

}  // namespace

std::string KEYCODE(int code) {
  // The table has to win over the ranges: Tab, code 9, would otherwise come out as Ctrl-I.
  for (const auto& k : kNamedKeys)
    if (k.code == code) return k.name;
  // Function key codes fall as the key number rises, so -32 gives abs(-3), Alt-F3.
  if (code <= con::K_ALT_F1) return "Alt-F" + std::to_string(std::abs(code + 29));
  if (code <= con::K_CTRL_F1) return "Ctrl-F" + std::to_string(std::abs(code + 19));
  if (code <= con::K_SH_F1) return "Shift-F" + std::to_string(std::abs(code + 9));
  if (code <= con::K_F2) return "F" + std::to_string(std::abs(code - 1));
  // Adding 64 gives the letter: 20 becomes 84, Ctrl-T.
  if (code <= con::K_CTRL_Z) return std::string("Ctrl-") + static_cast<char>(code + 64);
  // Code 286 is index 14, the A after the four filler blanks.
  if (code >= con::K_ALT_Q && code <= con::K_ALT_M) return std::string("Alt-") + kAltRow[code - con::K_ALT_Q];
  if (code >= con::K_ALT_1 && code <= con::K_ALT_9) return "Alt-" + std::to_string(code - con::K_ALT_1 + 1);
  // Only the low eight bits are kept, so 65 gives "A".
  return std::string(1, static_cast<char>(code & 0xFF));
}

}  // namespace kv::designer
