// Small helpers shared by the picker and dialog files of this module.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "shell/model/display.h"
#include "shell/model/model.h"

namespace kv::sources {

// The attribute of a colour text chosen by the display mode (its first pair).
inline console::Attr modeAttr(const char* colorText, const char* monoText) {
  return console::firstPair(model::byMode(colorText, monoText));
}

// The dialog frame: single line with a blank fill.
inline std::string dialogFrame() { return model::kSingleFrame + " "; }

// PADR: the text padded with blanks or cut to exactly n characters.
inline std::string padRight(const std::string& s, size_t n) {
  std::string r = s.substr(0, n);
  r.resize(n, ' ');
  return r;
}

inline std::string trimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

// Names of tables, aliases and index files compare ignoring letter case.
inline bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// The file name without a trailing extension such as ".DBF", in either case.
inline std::string withoutExtension(std::string name, std::string_view ext) {
  if (name.size() >= ext.size() && equalsIgnoreCase(std::string_view(name).substr(name.size() - ext.size()), ext))
    name.resize(name.size() - ext.size());
  return name;
}

}  // namespace kv::sources
