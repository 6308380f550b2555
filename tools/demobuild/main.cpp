// Builds the demo directory: demobuild SOURCE_DIR OUTPUT_DIR creates every table
// of SOURCE_DIR/tables.txt from the CSV file of the same base name, then every
// index of SOURCE_DIR/indexes.txt, with our table engine and expression evaluator.
// Exit status 1 with a message on failure.
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "demodata.h"
#include "platform/error.h"
#include "platform/expr/expr.h"
#include "platform/table/importer.h"
#include "platform/table/table.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string baseOf(const std::string& file) { return file.substr(0, file.rfind('.')); }

void buildTable(const demo::TableDef& t, const std::string& src, const std::string& out) {
  const std::string csvPath = src + baseOf(t.file) + ".csv";
  kv::table::importTable(out + t.file, t.fields, readFile(csvPath), csvPath);
}

void buildIndex(const demo::IndexDef& d, const std::string& out) {
  kv::DBUSEAREA(true, "", out + d.table, "", false, false);
  kv::expr::Expression key = kv::expr::compile(d.key);
  kv::DBCREATEIND(out + d.file, d.key, [key] { return key.evaluate(); });
  kv::DBCLOSEARE();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: demobuild SOURCE_DIR OUTPUT_DIR\n";
    return 1;
  }
  const std::string src = std::string(argv[1]) + "/";
  const std::string out = std::string(argv[2]) + "/";
  try {
    kv::expr::installIntoTableEngine();
    for (const auto& t : demo::parseTables(readFile(src + "tables.txt"))) buildTable(t, src, out);
    for (const auto& d : demo::parseIndexes(readFile(src + "indexes.txt"))) buildIndex(d, out);
    kv::DBCLOSEALL();
  } catch (const kv::RuntimeError& e) {
    std::cerr << "demobuild: " << e.description() << " " << e.operation() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "demobuild: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
