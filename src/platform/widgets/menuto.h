// The light-bar prompt menu: PROMPT shows a choice and adds it to the pending
// menu, MENUTO lets the user pick one with the arrow keys, a first letter or
// Enter, and clears the pending menu. The pending list, SET WRAP and SET MESSAGE
// are state of this module (widgets_state.cpp).
#pragma once

#include <string>

namespace kv::widgets {

// "@ row, col PROMPT text [MESSAGE message]": draws the text in the standard colour.
void PROMPT(int row, int col, std::string text, std::string message = {});
// "MENU TO choice": starts on `choice` (1 when out of range), keeps it current
// while key actions run, and sets it to the number chosen or 0 after Esc.
// Returns the same number. With no pending prompt it returns 0 at once.
int MENUTO(int& choice);

// SET WRAP: Up on the first prompt goes to the last and Down on the last to the
// first (default off). Returns the old setting.
bool setWrap(bool on);
// SET MESSAGE TO row [CENTER]: row 0 (default) shows no messages.
void setMessage(int row, bool center = false);

}  // namespace kv::widgets
