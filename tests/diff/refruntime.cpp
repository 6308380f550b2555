/*
 * Finds the runtime, compiles reference programs with it and runs shell commands for their output.
 * buildReference needs runtimeDir to have a value, so callers test that first; its program lands
 * in scratchDir, which lasts until the process exits.
 */
#include "refruntime.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace kvdiff {

std::optional<std::string> runtimeDir() {
  const std::string dir = std::string(KV_SOURCE_DIR) + "/../shared/harbour";
  if (::access((dir + "/hbc").c_str(), X_OK) != 0) return std::nullopt;
  // The canonical path is absolute, so it still holds after the cd in buildReference's command.
  return std::filesystem::canonical(dir).string();
}

std::string scratchDir() {
  // Never destroyed: the exit handler that removes the directory runs after
  // the destructors of statics made before it was registered.
  static const std::string* dir = new std::string([] {
    std::string t = (std::filesystem::temp_directory_path() / "kvdiff.XXXXXX").string();
    // mkdtemp replaces the six X in place, so t holds the real name afterwards.
    if (!::mkdtemp(t.data())) throw std::runtime_error("cannot make a scratch directory");
    std::atexit([] { std::filesystem::remove_all(scratchDir()); });
    return t;
  }());
  return *dir;
}

// The exit status is dropped and only standard output is read, so commands add 2>&1 to show
// errors. Empty lines are kept, but a final line feed adds none: "a\n\nb\n" gives a, an empty line
// and b.
std::vector<std::string> outputLines(const std::string& command) {
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) throw std::runtime_error("cannot run: " + command);
  std::string all;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) all.append(buf, n);
  ::pclose(p);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    lines.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string buildReference(const std::string& name) {
  const std::string src = std::string(KV_SOURCE_DIR) + "/tests/diff/" + name + ".prg";
  const std::string out = scratchDir() + "/" + name;
  const std::string cmd = "cd " + scratchDir() + " && " + *runtimeDir() + "/hbc " + src + " -o" + out +
                          " -gtcgi -prgflag=-w2 -prgflag=-es2 2>&1";
  std::vector<std::string> log = outputLines(cmd);
  // Success is judged by the program file, as outputLines gives no status; the compiler's output
  // goes into the message.
  if (::access(out.c_str(), X_OK) != 0) {
    std::string msg = "the reference program " + name + " did not build:";
    for (const std::string& l : log) msg += "\n" + l;
    throw std::runtime_error(msg);
  }
  return out;
}

void writeLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream f(path, std::ios::binary);
  for (const std::string& l : lines) f << l << '\n';
  if (!f) throw std::runtime_error("cannot write " + path);
}

}  // namespace kvdiff
