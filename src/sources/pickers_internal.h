// Small helpers shared by the picker and dialog files of this module.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/text.h"
#include "shell/model/display.h"
#include "shell/model/model.h"

namespace kv::sources {

// The attribute of a colour text chosen by the display mode (its first pair).
inline console::Attr modeAttr(const char* colorText, const char* monoText) {
  return console::firstPair(model::byMode(colorText, monoText));
}

// The dialog frame: single line with a blank fill.
inline std::string dialogFrame() { return model::kSingleFrame + " "; }

// The file name without a trailing extension such as ".DBF", in either case.
inline std::string withoutExtension(std::string name, std::string_view ext) {
  if (name.size() >= ext.size() && text::equalNoCase(std::string_view(name).substr(name.size() - ext.size()), ext))
    name.resize(name.size() - ext.size());
  return name;
}

}  // namespace kv::sources
