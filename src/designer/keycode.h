// Display names of console key codes, as the action-key table shows them and as
// key capture stores them: a fixed table of named keys first, then rules by code
// range (function keys with modifiers, Ctrl-letters, Alt-letters, Alt-digits) and
// finally the character of the code's low byte.
#pragma once

#include <string>

namespace kv::designer {

// The name of a key code ("Up-arrow", "Shift-F3", "Ctrl-K", "Alt-Z", "a").
std::string KEYCODE(int code);

}  // namespace kv::designer
