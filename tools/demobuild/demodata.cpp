// Parsers of the demo's table and index lists.
#include "demodata.h"

#include <sstream>
#include <stdexcept>

#include "platform/table/importer.h"
#include "platform/text.h"

namespace demo {
namespace {

// Both parsers draw their lines from contentLines and turn each into one definition, in input
// order; the first malformed line throws, so no partial list is returned.
constexpr std::string_view kBlanks = " \t\r";

std::vector<std::string> contentLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Trimming comes before the test, so an indented "#" line is skipped too.
    line = kv::text::trim(line, kBlanks);
    if (!line.empty() && line[0] != '#') out.push_back(line);
  }
  return out;
}

}  // namespace

std::vector<TableDef> parseTables(const std::string& text) {
  std::vector<TableDef> out;
  for (const std::string& line : contentLines(text)) {
    // Only the first colon separates; later ones stay in the structure text.
    size_t colon = line.find(':');
    if (colon == std::string::npos) throw std::runtime_error("expected FILE: fields in: " + line);
    TableDef t;
    t.file = kv::text::trim(line.substr(0, colon), kBlanks);
    t.fields = kv::table::parseStructure(line.substr(colon + 1));
    out.push_back(std::move(t));
  }
  return out;
}

std::vector<IndexDef> parseIndexes(const std::string& text) {
  std::vector<IndexDef> out;
  for (const std::string& line : contentLines(text)) {
    std::istringstream in(line);
    IndexDef d;
    in >> d.table >> d.file;
    // Takes the rest of the line, so a key keeps its inner blanks: "A.DBF B.NTX X + Y" gives "X +
    // Y".
    std::getline(in, d.key);
    d.key = kv::text::trim(d.key, kBlanks);
    // Catches a missing file name too, since the failed extraction leaves the key empty.
    if (d.key.empty()) throw std::runtime_error("expected TABLE INDEX key in: " + line);
    out.push_back(std::move(d));
  }
  return out;
}

}  // namespace demo
