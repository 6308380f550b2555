// kvdb's table commands: info, list, seek, create and index, over the table
// engine with key expressions compiled by the expression evaluator.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kvdb/command.h"
#include "platform/date.h"
#include "platform/error.h"
#include "platform/expr/expr.h"
#include "platform/table/codec.h"
#include "platform/table/table.h"

namespace kvdb {
namespace {

void start() {
  kv::resetTables();
  kv::expr::resetEvaluator();
  kv::expr::installIntoTableEngine();
}

[[noreturn]] void usage(const char* text) { throw kv::RuntimeError(0, std::string("usage: kvdb ") + text, "", "KVDB"); }

void print(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

std::string escapeMemo(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

// One field of the current record as kvdb shows it.
std::string fieldText(int n) {
  const kv::FieldInfo* f = kv::fieldInfo(n);
  kv::Value v = kv::FIELDGET(n);
  switch (f->type) {
    case 'C': return v.text();
    case 'N': return kv::table::formatNumber(v.toDouble(), f->len, f->dec);
    case 'D': return kv::dtosFromJulian(v.dateValue().day);
    case 'L': return v.logicalValue() ? "T" : "F";
    default: return escapeMemo(v.text());
  }
}

// Appends one field of the current record as fieldText shows it; character
// fields and numbers stored as formatted go out as stored.
void appendField(std::string& line, int n) {
  const kv::FieldInfo* f = kv::fieldInfo(n);
  if (f->type == 'C' || (f->type == 'N' && kv::table::isFormattedNumber(kv::fieldRaw(n), f->dec)))
    line += kv::fieldRaw(n);
  else
    line += fieldText(n);
}

void openTable(const std::string& table, const std::string& index, bool readOnly) {
  kv::DBUSEAREA(true, "", table, "", !readOnly ? false : true, readOnly);
  if (!index.empty()) kv::DBSETINDEX(index);
}

int infoCommand(const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) usage("info T.DBF [I.NTX]");
  start();
  openTable(args[0], args.size() > 1 ? args[1] : "", true);
  kv::TableInfo t = kv::tableInfo();
  char version[8];
  std::snprintf(version, sizeof version, "0x%02X", t.version);
  print(std::string("version\t") + version);
  print("records\t" + std::to_string(t.recordCount));
  if (t.headerCount != t.recordCount) print("header records\t" + std::to_string(t.headerCount));
  print("header length\t" + std::to_string(t.headerLen));
  print("record length\t" + std::to_string(t.recordLen));
  print("last update\t" + t.lastUpdate);
  for (int i = 1; i <= kv::FCOUNT(); ++i) {
    const kv::FieldInfo* f = kv::fieldInfo(i);
    print(f->name + "\t" + f->type + "\t" + std::to_string(f->len) + "\t" + std::to_string(f->dec));
  }
  if (args.size() > 1) {
    kv::IndexInfo x = kv::indexInfo(1);
    print("key\t" + x.keyText);
    print("key size\t" + std::to_string(x.keySize));
    print(std::string("unique\t") + (x.unique ? "T" : "F"));
  }
  return 0;
}

int listCommand(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  long limit = -1;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--limit" && i + 1 < args.size()) {
      char* end = nullptr;
      limit = std::strtol(args[++i].c_str(), &end, 10);
      if (!end || *end || limit < 0) usage("list T.DBF [I.NTX] [--limit N]");
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.empty() || files.size() > 2) usage("list T.DBF [I.NTX] [--limit N]");
  start();
  openTable(files[0], files.size() > 1 ? files[1] : "", true);
  // Lines are gathered and written 64 KiB at a time.
  std::string out;
  long shown = 0;
  for (kv::DBGOTOP(); !kv::DBEOF() && (limit < 0 || shown < limit); kv::DBSKIP(1), ++shown) {
    char number[24];
    out.append(number, size_t(std::to_chars(number, number + sizeof number, kv::RECNO()).ptr - number));
    out += kv::DELETED() ? "\t*" : "\t ";
    for (int i = 1; i <= kv::FCOUNT(); ++i) {
      out += '\t';
      appendField(out, i);
    }
    out += '\n';
    if (out.size() >= 65536) std::fwrite(out.data(), 1, out.size(), stdout), out.clear();
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

int seekCommand(const std::vector<std::string>& args) {
  if (args.size() != 3) usage("seek T.DBF I.NTX KEY");
  start();
  openTable(args[0], args[1], true);
  // The key's type follows the index expression's value on the blank record; a
  // key that cannot be evaluated here (it names another table's alias) is text.
  kv::DBGOTO(0);
  kv::Value probe = kv::Value::str("");
  try {
    probe = kv::expr::compile(kv::INDEXKEY(0)).evaluate();
  } catch (const kv::RuntimeError&) {
  }
  const std::string& k = args[2];
  kv::Value key = kv::Value::str(k);
  if (probe.isNumber()) key = kv::Value::integer(std::strtod(k.c_str(), nullptr));
  else if (probe.isDate()) key = kv::Value::date(kv::julianFromDtos(k).value_or(0));
  else if (probe.isLogical()) key = kv::Value::logical(!k.empty() && (k[0] == 'T' || k[0] == 't' || k[0] == 'Y' || k[0] == 'y'));
  bool found = kv::DBSEEK(key);
  print(std::to_string(kv::RECNO()) + "\t" + (found ? "found" : "not found"));
  return 0;
}

std::vector<kv::FieldSpec> parseStructure(const std::string& text) {
  std::vector<kv::FieldSpec> out;
  std::stringstream all(text);
  std::string item;
  while (std::getline(all, item, ',')) {
    std::stringstream words(item);
    kv::FieldSpec f;
    std::string type;
    if (!(words >> f.name >> type) || type.size() != 1) usage("create T.DBF \"NAME C 30, AMOUNT N 10 2, ...\" [DATA.CSV]");
    f.type = type[0];
    words >> f.len >> f.dec;
    out.push_back(f);
  }
  return out;
}

// Splits CSV text into records of cells: commas separate, double quotes quote
// (a quoted cell may hold commas and line breaks), "" is a quote.
std::vector<std::vector<std::string>> csvRecords(const std::string& text) {
  std::vector<std::vector<std::string>> out;
  std::vector<std::string> cells(1);
  bool quoted = false, any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') cells.back() += '"', ++i;
      else if (c == '"') quoted = false;
      else cells.back() += c;
    } else if (c == '"') {
      quoted = any = true;
    } else if (c == ',') {
      cells.emplace_back();
      any = true;
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (any) out.push_back(std::move(cells));
      cells.assign(1, std::string());
      any = false;
    } else {
      cells.back() += c;
      any = true;
    }
  }
  if (any) out.push_back(std::move(cells));
  return out;
}

kv::Value cellValue(const kv::FieldInfo& f, const std::string& cell) {
  switch (f.type) {
    case 'N': return kv::Value::num(kv::table::parseNumber(cell), f.len, f.dec);
    case 'D': {
      std::string d;
      for (char c : cell)
        if (c != '-') d += c;
      return kv::Value::date(kv::julianFromDtos(d).value_or(0));
    }
    case 'L': return kv::Value::logical(!cell.empty() && std::string("TtYy").find(cell[0]) != std::string::npos);
    default: return kv::Value::str(cell);
  }
}

int createCommand(const std::vector<std::string>& args) {
  if (args.size() < 2 || args.size() > 3) usage("create T.DBF \"NAME C 30, AMOUNT N 10 2, ...\" [DATA.CSV]");
  start();
  std::vector<kv::FieldSpec> fields = parseStructure(args[1]);
  std::vector<std::vector<std::string>> rows;
  if (args.size() > 2) {
    std::ifstream csv(args[2], std::ios::binary);
    if (!csv) throw kv::RuntimeError(0, args[2] + ": cannot open", args[2], "KVDB");
    std::stringstream all;
    all << csv.rdbuf();
    rows = csvRecords(all.str());
  }
  kv::DBCREATE(args[0], fields);
  kv::DBUSEAREA(true, "", args[0], "", false, false);
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::vector<std::string>& cells = rows[r];
    if (r == 0 && kv::FIELDPOS(cells[0]) == 1) continue;  // a header line
    if (int(cells.size()) > kv::FCOUNT())
      throw kv::RuntimeError(0, args[2] + ": record " + std::to_string(r + 1) + " has more values than the table has fields",
                             args[2], "KVDB");
    kv::DBAPPEND();
    for (int i = 1; i <= int(cells.size()); ++i) {
      if (cells[size_t(i - 1)].empty()) continue;
      kv::FIELDPUT(i, cellValue(*kv::fieldInfo(i), cells[size_t(i - 1)]));
    }
  }
  kv::DBCLOSEALL();
  return 0;
}

int indexCommand(const std::vector<std::string>& args) {
  if (args.size() != 3) usage("index T.DBF I.NTX KEYEXPR");
  start();
  kv::DBUSEAREA(true, "", args[0], "", false, true);
  kv::expr::Expression key = kv::expr::compile(args[2]);
  kv::DBCREATEIND(args[1], args[2], [key] { return key.evaluate(); });
  kv::DBCLOSEALL();
  return 0;
}

KvdbCommand infoCmd("info", "info T.DBF [I.NTX]", infoCommand);
KvdbCommand listCmd("list", "list T.DBF [I.NTX] [--limit N]", listCommand);
KvdbCommand seekCmd("seek", "seek T.DBF I.NTX KEY", seekCommand);
KvdbCommand createCmd("create", "create T.DBF \"NAME C 30, AMOUNT N 10 2, ...\" [DATA.CSV]", createCommand);
KvdbCommand indexCmd("index", "index T.DBF I.NTX KEYEXPR", indexCommand);

}  // namespace
}  // namespace kvdb
