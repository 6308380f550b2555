// Reading the demo's sources: table definitions ("FILE.DBF: NAME T LEN DEC, ..."),
// index definitions ("TABLE.DBF INDEX.NTX key") and CSV records.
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
// std::runtime_error naming the line.
std::vector<TableDef> parseTables(const std::string& text);
std::vector<IndexDef> parseIndexes(const std::string& text);

// RFC 4180 records: fields separated by commas, quoted fields may hold commas,
// doubled quotes and line breaks.
std::vector<std::vector<std::string>> parseCsv(const std::string& text);

}  // namespace demo
