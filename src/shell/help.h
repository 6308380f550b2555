// Context help: shows one topic of the help table KSVHELP (DBF with memo, NTX
// index on the help key) in a window at the top of the screen with a "(more)"
// indicator. The table is looked for in the current directory, then beside the
// program, and is opened and closed again for every request.
#pragma once

#include <string>

namespace kv::shell {

// Shows the topic of the help key until Esc; shows nothing for an unknown key and
// the alert "Help files not found" when the table or its index cannot be opened.
// The current work area and colour are the same afterwards. Always true.
bool KESTHELP(const std::string& helpKey);

// The memo viewer's callback during a display: keeps the "(more)" indicator on the
// bottom frame line up to date. Always 0.
int MEMOFUNC(int mode, int line, int col);

// Forgets the frame piece saved under the indicator (for tests).
void resetHelp();

}  // namespace kv::shell
