// kvdb: a companion command over the table engine and the expression evaluator.
// Every failure is one line on stderr and exit status 1.
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "kvdb/command.h"
#include "kvdb/output.h"
#include "platform/error.h"

namespace kvdb {
namespace {
struct Entry {
  const char* usage;
  CommandFn fn;
};
std::map<std::string, Entry>& registry() {
  static std::map<std::string, Entry> commands;
  return commands;
}

// A failure as one line: the description, and the operation (often the file)
// only when the description does not name it already.
std::string errorLine(const kv::RuntimeError& e) {
  const std::string& op = e.operation();
  if (op.empty() || e.description().find(op) != std::string::npos) return e.description();
  return e.description() + ": " + op;
}

int usage() {
  std::fprintf(stderr, "usage:\n");
  for (const auto& [name, entry] : registry()) std::fprintf(stderr, "  kvdb %s\n", entry.usage);
  return 1;
}
}  // namespace

KvdbCommand::KvdbCommand(const char* name, const char* usage, CommandFn fn) {
  registry()[name] = Entry{usage, fn};
}

}  // namespace kvdb

int main(int argc, char** argv) {
  using namespace kvdb;
  if (argc < 2) return usage();
  auto it = registry().find(argv[1]);
  if (it == registry().end()) {
    printError(std::string("kvdb: unknown command '") + argv[1] + "'");
    return usage();
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  try {
    return it->second.fn(args);
  } catch (const kv::RuntimeError& e) {
    std::fprintf(stderr, "kvdb %s: %s\n", argv[1], errorLine(e).c_str());
    return 1;
  } catch (const std::exception& e) {
    printError(std::string("kvdb ") + argv[1] + ": " + e.what());
    return 1;
  }
}
