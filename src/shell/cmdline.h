// The designer's command line: an optional display switch ("/M" forces
// monochrome, other switches are ignored), a table name and an index name.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kv::shell {

struct CommandLine {
  bool monochrome = false;
  // Absent: the table picker asks. A given table has ".DBF" added when it has no
  // "."; its index is then "" (no index) or gets ".NTX" added when it has no ".".
  std::optional<std::string> table;
  std::optional<std::string> index;
};

// Reads the arguments after the program name; never fails (extra arguments are
// ignored).
CommandLine parseCommandLine(const std::vector<std::string>& args);

}  // namespace kv::shell
