// Small helpers shared by the picker and dialog files of this module.
#pragma once

#include <string>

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

}  // namespace kv::sources
