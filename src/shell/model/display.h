// The display mode: colour (true) or monochrome (false). Set once at start-up
// from the terminal's capability and the /M switch; every screen asks it.
#pragma once

namespace kv::model {

bool KVISCOLOR();               // the current display mode
void KVISCOLOR(bool colorMode);  // sets it, also for the alert box

// Picks a colour text by the display mode.
inline const char* byMode(const char* colorText, const char* monoText) {
  return KVISCOLOR() ? colorText : monoText;
}

}  // namespace kv::model
