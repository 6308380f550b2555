#include "shell/startup.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/memory_terminal.h"
#include "platform/console/ncurses_terminal.h"
#include "platform/error.h"
#include "shell/batch.h"
#include "shell/cmdline.h"
#include "shell/mainloop.h"
#include "shell/mainmenu.h"

namespace kv::shell {

namespace con = kv::console;

namespace {

// Why the designer cannot run on the standard streams; "" when it can. It reads
// keys from its input and draws on its output, so both must be a terminal.
std::string missingTerminal() {
  if (!::isatty(STDIN_FILENO)) return "standard input is not a terminal";
  if (!::isatty(STDOUT_FILENO)) return "standard output is not a terminal";
  return "";
}

// A batch command runs on a memory terminal: nothing is drawn on the real one.
int runBatchCommand(const std::vector<std::string>& args) {
  con::installMemoryTerminal();
  const int status = runBatch(args, std::cout, std::cerr);
  con::shutdown();
  return status;
}

}  // namespace

int runKestrovane(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (isBatchCommandLine(args)) return runBatchCommand(args);
  CommandLine cl = parseCommandLine(args);
  if (std::string why = missingTerminal(); !why.empty()) {
    std::fprintf(stderr, "kestrovane: %s\n", why.c_str());
    return 1;
  }
  try {
    auto terminal = std::make_unique<con::NcursesTerminal>();
    terminal->setNoticeHint(backTo25LinesHint);
    con::install(std::move(terminal));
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
