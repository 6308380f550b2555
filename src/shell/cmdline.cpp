#include "shell/cmdline.h"

#include <algorithm>
#include <cctype>

namespace kv::shell {

namespace {
std::string trimUpper(std::string s) {
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), blank));
  s.erase(std::find_if_not(s.rbegin(), s.rend(), blank).base(), s.end());
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string withExtension(const std::string& name, const char* ext) {
  return name.find('.') == std::string::npos ? name + ext : name;
}
}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  std::optional<std::string> table, index;
  if (!args.empty()) {
    std::string first = trimUpper(args[0]);
    if (!first.empty() && first[0] == '/') {
      cl.monochrome = first.rfind("/M", 0) == 0;
      if (args.size() > 1) table = args[1];
      if (args.size() > 2) index = args[2];
    } else {
      table = first;
      if (args.size() > 1) index = args[1];
    }
  }
  if (table && !table->empty()) {
    cl.table = withExtension(*table, ".DBF");
    cl.index = index && !index->empty() ? withExtension(*index, ".NTX") : "";
  }
  return cl;
}

}  // namespace kv::shell
