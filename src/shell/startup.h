// Start-up and exit of the designer: command line, global settings, title screen,
// configuration, the first window, and the main loop with the menu bar.
#pragma once

namespace kv::shell {

// Runs the whole program; returns the process exit status.
int runKestrovane(int argc, char** argv);

}  // namespace kv::shell
