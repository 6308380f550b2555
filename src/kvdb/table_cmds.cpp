// kvdb's table commands: info, list, seek, create and index, over the table
// engine with key expressions compiled by the expression evaluator.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kvdb/command.h"
#include "kvdb/output.h"
#include "platform/date.h"
#include "platform/error.h"
#include "platform/expr/expr.h"
#include "platform/table/codec.h"
#include "platform/table/importer.h"
#include "platform/table/table.h"

namespace kvdb {
namespace {

void start() {
  kv::resetTables();
  kv::expr::resetEvaluator();
  kv::expr::installIntoTableEngine();
}

[[noreturn]] void usage(const char* text) { throw kv::RuntimeError(0, std::string("usage: kvdb ") + text, "", "KVDB"); }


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
  printFields({"version", version});
  printFields({"records", std::to_string(t.recordCount)});
  if (t.headerCount != t.recordCount) printFields({"header records", std::to_string(t.headerCount)});
  printFields({"header length", std::to_string(t.headerLen)});
  printFields({"record length", std::to_string(t.recordLen)});
  printFields({"last update", t.lastUpdate});
  for (int i = 1; i <= kv::FCOUNT(); ++i) {
    const kv::FieldInfo* f = kv::fieldInfo(i);
    printFields({f->name, std::string(1, f->type), std::to_string(f->len), std::to_string(f->dec)});
  }
  if (args.size() > 1) {
    kv::IndexInfo x = kv::indexInfo(1);
    printFields({"key", x.keyText});
    printFields({"key size", std::to_string(x.keySize)});
    printFields({"unique", x.unique ? "T" : "F"});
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
  long shown = 0;
  for (kv::DBGOTOP(); !kv::DBEOF() && (limit < 0 || shown < limit); kv::DBSKIP(1), ++shown) {
    std::vector<std::string> fields = {std::to_string(kv::RECNO()), kv::DELETED() ? "*" : " "};
    for (int i = 1; i <= kv::FCOUNT(); ++i) fields.push_back(fieldText(i));
    printFields(fields);
  }
  return 0;
}

int seekCommand(const std::vector<std::string>& args) {
  if (args.size() != 3) usage("seek T.DBF I.NTX KEY");
  start();
  openTable(args[0], args[1], true);
  // The key's type follows the index expression's value on the blank record
  // (opening the index has checked that it evaluates there and fits).
  kv::DBGOTO(0);
  kv::Value probe = kv::expr::compile(kv::INDEXKEY(0)).evaluate();
  const std::string& k = args[2];
  kv::Value key = kv::Value::str(k);
  if (probe.isNumber()) key = kv::Value::integer(std::strtod(k.c_str(), nullptr));
  else if (probe.isDate()) key = kv::Value::date(kv::julianFromDtos(k).value_or(0));
  else if (probe.isLogical()) key = kv::Value::logical(!k.empty() && (k[0] == 'T' || k[0] == 't' || k[0] == 'Y' || k[0] == 'y'));
  bool found = kv::DBSEEK(key);
  printFields({std::to_string(kv::RECNO()), found ? "found" : "not found"});
  return 0;
}

int createCommand(const std::vector<std::string>& args) {
  if (args.size() < 2 || args.size() > 3) usage("create T.DBF \"NAME C 30, AMOUNT N 10 2, ...\" [DATA.CSV]");
  start();
  std::vector<kv::FieldSpec> fields = kv::table::parseStructure(args[1]);
  std::string csv;
  if (args.size() > 2) {
    std::ifstream in(args[2], std::ios::binary);
    if (!in) throw kv::RuntimeError(0, args[2] + ": cannot open", args[2], "KVDB");
    std::stringstream all;
    all << in.rdbuf();
    csv = all.str();
  }
  kv::table::importTable(args[0], fields, csv, args.size() > 2 ? args[2] : std::string("(no data)"));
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
