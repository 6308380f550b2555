#include "shell/startup.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/ncurses_terminal.h"
#include "platform/error.h"
#include "shell/cmdline.h"
#include "shell/mainloop.h"

namespace kv::shell {

namespace con = kv::console;

int runKestrovane(int argc, char** argv) {
  CommandLine cl = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  try {
    con::install(std::make_unique<con::NcursesTerminal>());
  } catch (const kv::RuntimeError& e) {
    std::fprintf(stderr, "kestrovane: %s\n", e.description().c_str());
    return 1;
  }
  int status = 0;
  try {
    status = runDesignerSession(cl);
  } catch (const con::KeysExhausted&) {
    // The terminal's input closed: no key can come any more.
    status = 1;
  }
  con::shutdown();
  return status;
}

}  // namespace kv::shell
