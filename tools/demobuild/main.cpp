// Builds the demo directory: demobuild SOURCE_DIR OUTPUT_DIR creates every table
// of SOURCE_DIR/tables.txt from the CSV file of the same base name, then every
// index of SOURCE_DIR/indexes.txt, with our table engine and expression evaluator.
// Exit status 1 with a message on failure.
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "demodata.h"
#include "platform/date.h"
#include "platform/error.h"
#include "platform/expr/expr.h"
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

kv::Value fieldValue(const kv::FieldInfo& f, const std::string& text, const std::string& where) {
  switch (f.type) {
    case 'C': return kv::Value::str(text);
    case 'N': return kv::Value::num(text.empty() ? 0 : std::stod(text), f.len, f.dec);
    case 'D': {
      if (text.empty()) return kv::Value::date(0);
      auto day = kv::julianFromDtos(text);
      if (!day) throw std::runtime_error(where + ": bad date " + text);
      return kv::Value::date(*day);
    }
    case 'L': return kv::Value::logical(text == "T" || text == "t" || text == "Y" || text == "y");
    case 'M': {
      // Memo lines end in CR LF, as the runtime's memo editor writes them.
      std::string memo;
      for (char c : text) memo += c == '\n' ? std::string("\r\n") : std::string(1, c);
      return kv::Value::memo(memo);
    }
  }
  throw std::runtime_error(where + ": unsupported field type");
}

void buildTable(const demo::TableDef& t, const std::string& src, const std::string& out) {
  const std::string csvPath = src + baseOf(t.file) + ".csv";
  auto rows = demo::parseCsv(readFile(csvPath));
  if (rows.empty()) throw std::runtime_error(csvPath + ": no header row");
  kv::DBCREATE(out + t.file, t.fields);
  kv::DBUSEAREA(true, "", out + t.file, "", false, false);
  std::vector<int> pos;
  for (const std::string& name : rows[0]) {
    int p = kv::FIELDPOS(name);
    if (!p) throw std::runtime_error(csvPath + ": no field " + name + " in " + t.file);
    pos.push_back(p);
  }
  for (size_t r = 1; r < rows.size(); ++r) {
    const std::string where = csvPath + " record " + std::to_string(r);
    if (rows[r].size() != pos.size()) throw std::runtime_error(where + ": wrong number of fields");
    kv::DBAPPEND();
    for (size_t i = 0; i < pos.size(); ++i)
      kv::FIELDPUT(pos[i], fieldValue(*kv::fieldInfo(pos[i]), rows[r][i], where));
  }
  kv::DBCLOSEARE();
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
