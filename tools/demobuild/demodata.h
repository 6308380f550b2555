// Reading the demo's lists: table definitions ("FILE.DBF: NAME T LEN DEC, ...",
// the structure read by the table importer) and index definitions
// ("TABLE.DBF INDEX.NTX key").
#pragma once

#include <string>
#include <vector>

#include "platform/table/table.h"

namespace demo {

struct TableDef {
  std::string file;  // CUSTOMER.DBF
  std::vector<kv::FieldSpec> fields;
};

struct IndexDef {
  std::string table;
  std::string file;
  std::string key;
};

// Lines that are empty or start with "#" are skipped; a malformed line throws
// std::runtime_error (kv::RuntimeError for a faulty structure) naming the line.
std::vector<TableDef> parseTables(const std::string& text);
std::vector<IndexDef> parseIndexes(const std::string& text);

}  // namespace demo
