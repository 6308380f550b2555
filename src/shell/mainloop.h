// The designer's session on an installed console: global settings, title
// screen, configuration, the first window, the main loop with the menu bar, and
// the exit that puts the screen back as it was found.
#pragma once

#include "shell/cmdline.h"

namespace kv::shell {

// Runs a whole session; answers the process exit status.
int runDesignerSession(const CommandLine& cl);

// Start-up settings relied on everywhere: exact text comparison, no status line
// for the line editor, the evaluator compiling keys for the table engine, the
// display mode (monochrome forced when asked) and the help handler.
void makeGlobalSettings(bool monochrome);

// Shows the title screen and waits for a key.
void TITLESCREE();

}  // namespace kv::shell
