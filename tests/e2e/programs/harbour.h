// The Clipper-compatible test compiler kept beside the project (../shared/harbour
// from the project root): where it is, and compiling one generated program in its
// strict Clipper 5 mode with every warning an error.
#pragma once

#include <optional>
#include <string>

namespace kv::e2e {

// Why the tests that need the compiler skip on a machine without it.
inline constexpr const char* kNoCompiler = "../shared/harbour is not here: generated programs are not compiled";

// The compiler's directory, or nothing when this machine has none.
std::optional<std::string> harbourDir();

struct Compiled {
  bool ok = false;
  // The compiler's findings, each with the generated line it names quoted.
  std::string report;
};

// Compiles directory/program (a .PRG file) into directory/executable.
Compiled compileProgram(const std::string& directory, const std::string& program, const std::string& executable);

}  // namespace kv::e2e
