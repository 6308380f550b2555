// The subcommands of kvdb. Each command file registers itself with a static
// KvdbCommand object, so that adding a command needs no change elsewhere.
#pragma once

#include <string>
#include <vector>

namespace kvdb {

// Runs one subcommand; args exclude the program and command names. Returns the
// exit status. Throws kv::RuntimeError or std::exception for failures; the
// dispatcher prints them as one line on stderr and exits 1.
using CommandFn = int (*)(const std::vector<std::string>& args);

struct KvdbCommand {
  KvdbCommand(const char* name, const char* usage, CommandFn fn);
};

}  // namespace kvdb
