// The Clipper-compatible runtime kept beside the project (../shared/harbour),
// used as a second witness: compiles a reference program into a scratch
// directory and runs it. Absent on a user's machine; callers skip then.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kvdiff {

// The runtime's directory, or nothing when it is not installed.
std::optional<std::string> runtimeDir();

// The message a test gives when it skips for want of the runtime.
inline const char* kNoRuntime = "../shared/harbour is absent: the comparison with the Clipper-compatible runtime is skipped";

// Compiles tests/diff/NAME.prg into a program in a scratch directory of this
// process and answers its path; fails the test (throws) when it does not build.
std::string buildReference(const std::string& name);

// Runs a command line and answers its standard output split into lines.
std::vector<std::string> outputLines(const std::string& command);

// A scratch directory of this process (made on first use, kept until exit).
std::string scratchDir();

// Writes lines to a file, each ended by a line feed.
void writeLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace kvdiff
