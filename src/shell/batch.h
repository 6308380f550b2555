// The designer's commands that run without a screen, chosen by a first argument
// that begins with "--" (no table name does): --generate runs the generator over
// a design file as Generate Browse would, --dump prints a design file as text,
// --help and --version. They work on whatever console is installed (a memory
// terminal when started from the command line) and never wait for a key.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kv::shell {

// True when the arguments after the program name ask for a batch command.
bool isBatchCommandLine(const std::vector<std::string>& args);

// Runs the batch command; `out` gets what the command prints, `err` the MSG texts
// of a template and one line "kestrovane: ..." for a failure. Returns the exit
// status: 0 on success, 1 otherwise. Needs an installed console.
int runBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The usage text --help prints.
std::string usageText();

}  // namespace kv::shell
