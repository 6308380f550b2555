// A structural checker for generated Clipper 5 source, for the generator tests.
// With no compiler at hand it catches what would stop a Clipper 5.2 compiler or
// break the program at run time: unclosed strings and brackets, control structures
// that do not nest, declarations after statements, calls of routines that exist
// neither in the file nor in the runtime, unknown browse and column members, marker
// text left unexpanded, inkey.ch names, and line ends. Each finding names its line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv::prgcheck {

struct Finding {
  int line = 0;  // 1-based physical line where the fault shows
  std::string message;
};

struct Options {
  bool requireCrLf = false;  // every line must end in CR LF, as written files do
};

// Checks a whole source file; an empty result means nothing was found.
std::vector<Finding> checkProgram(std::string_view text, const Options& options = {});

// The findings one per line as "line N: message", for test failure output.
std::string describe(const std::vector<Finding>& findings);

}  // namespace kv::prgcheck
