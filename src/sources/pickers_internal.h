// Small helpers shared by the picker and dialog files of this module.
#pragma once

#include <string>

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

}  // namespace kv::sources
