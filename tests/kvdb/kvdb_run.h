// Runs the built kvdb program the way a user or a script does and collects what
// it prints and its exit status.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace kvtest {

struct Result {
  int status;
  std::string out;
};

// Quotes a text for the shell.
inline std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs a shell command line and collects its standard output and exit status.
inline Result run(const std::string& cmd) {
  Result r{0, ""};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {-1, ""};
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

// Runs kvdb with the arguments (already quoted); stdout only, or stdout and
// stderr together.
inline Result kvdb(const std::string& args, bool withErrors = true) {
  return run(std::string(KV_BUILD_DIR) + "/kvdb " + args + (withErrors ? " 2>&1" : " 2>/dev/null"));
}

}  // namespace kvtest
