#include "designer/keycode.h"

#include <cstdlib>

namespace kv::designer {

namespace {

struct NamedKey {
  int code;
  const char* name;
};

constexpr NamedKey kNamedKeys[] = {
    {5, "Up-arrow"},     {24, "Down-arrow"}, {19, "Left-arrow"},   {4, "Right-arrow"},
    {1, "Home"},         {6, "End"},         {18, "PgUp"},         {3, "PgDn"},
    {9, "Tab"},          {271, "Shift-Tab"}, {29, "Ctrl-Home"},    {23, "Ctrl-End"},
    {26, "Ctrl-Left"},   {2, "Ctrl-Right"},  {10, "Ctrl-Enter"},   {13, "Enter"},
    {22, "Ins"},         {7, "Del"},         {28, "F1"},           {31, "Ctrl-PgUp"},
    {30, "Ctrl-PgDn"},   {-40, "F11"},       {-41, "F12"},         {-44, "Ctrl-F11"},
    {-45, "Ctrl-F12"},   {-42, "Shift-F11"}, {-43, "Shift-F12"},   {385, "Alt-0"},
    {-46, "Alt-F11"},    {-47, "Alt-F12"},   {27, "Esc"},
};

// The keyboard's letter rows as Alt-letter codes 272..306 run through them.
constexpr const char kAltRow[] = "QWERTYUIOP    ASDFGHJKL     ZXCVBNM";

}  // namespace

std::string KEYCODE(int code) {
  for (const auto& k : kNamedKeys)
    if (k.code == code) return k.name;
  if (code <= -30) return "Alt-F" + std::to_string(std::abs(code + 29));
  if (code <= -20) return "Ctrl-F" + std::to_string(std::abs(code + 19));
  if (code <= -10) return "Shift-F" + std::to_string(std::abs(code + 9));
  if (code <= -1) return "F" + std::to_string(std::abs(code - 1));
  if (code <= 26) return std::string("Ctrl-") + static_cast<char>(code + 64);
  if (code >= 272 && code <= 306) return std::string("Alt-") + kAltRow[code - 272];
  if (code >= 376 && code <= 384) return "Alt-" + std::to_string(code - 375);
  return std::string(1, static_cast<char>(code & 0xFF));
}

}  // namespace kv::designer
