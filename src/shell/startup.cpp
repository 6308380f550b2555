#include "shell/startup.h"

#include <memory>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/ncurses_terminal.h"
#include "shell/cmdline.h"
#include "shell/mainloop.h"

namespace kv::shell {

namespace con = kv::console;

int runKestrovane(int argc, char** argv) {
  CommandLine cl = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  con::install(con::makeNcursesTerminal());
  int status = runDesignerSession(cl);
  con::shutdown();
  return status;
}

}  // namespace kv::shell
