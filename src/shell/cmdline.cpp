/*
 * Sorts the arguments into switch, table and index by position, then adds the default extensions.
 */
#include "shell/cmdline.h"

#include "platform/text.h"

namespace kv::shell {

namespace {
std::string withExtension(const std::string& name, const char* ext) {
  return name.find('.') == std::string::npos ? name + ext : name;
}
}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  std::optional<std::string> table, index;
  if (!args.empty()) {
    // Only the first argument is trimmed and put in upper case: "cust" gives "CUST.DBF", but in
    // "/m cust" the table keeps its case and becomes "cust.DBF".
    std::string first = text::upper(text::trim(args[0], " \t\r\n\v\f"));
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
