// kvdb's table commands: info, list, seek, create and index, over the table
// engine with key expressions compiled by the expression evaluator.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "kvdb/command.h"
#include "kvdb/output.h"
#include "platform/console/cp437.h"
#include "platform/date.h"
#include "platform/error.h"
#include "platform/expr/expr.h"
#include "platform/os/os.h"
#include "platform/table/codec.h"
#include "platform/table/importer.h"
#include "platform/table/table.h"
#include "platform/text.h"

namespace kvdb {
namespace {

// The commands call this after checking the number of their arguments and before their first table
// call. The evaluator is installed last, once both resets are done.
void start() {
  kv::resetTables();
  kv::expr::resetEvaluator();
  kv::expr::installIntoTableEngine();
}

// Throws, so callers need no return after it; main prints the text on stderr behind the command's
// name and exits with 1.
[[noreturn]] void usage(const char* text) { throw kv::RuntimeError(0, std::string("usage: kvdb ") + text, "", "KVDB"); }

constexpr const char* kCreateUsage = "create T.DBF \"NAME C 30, AMOUNT N 10 2, ...\" [DATA.CSV] [--force] [--raw]";

// Keeps a memo on one output line, where a raw tab or line feed would read as the end of a field
// or record. Backslashes are doubled so that a stored backslash followed by n can be told from a
// real line feed.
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

// One field of the current record as kvdb shows it; text fields converted from
// code page 437 to UTF-8 when asked.
std::string fieldText(int n, bool utf8) {
  // n must be a field number from 1 to FCOUNT(), as the loops in listCommand pass it; the field
  // description is then used directly.
  const kv::FieldInfo* f = kv::fieldInfo(n);
  kv::Value v = kv::FIELDGET(n);
  switch (f->type) {
    case 'C': return utf8 ? kv::console::cp437ToUtf8(v.text()) : v.text();
    case 'N': return kv::table::formatNumber(v.toDouble(), f->len, f->dec);
    case 'D': return kv::dtosFromJulian(v.dateValue().day);
    case 'L': return v.logicalValue() ? "T" : "F";
    default: return utf8 ? kv::console::cp437ToUtf8(escapeMemo(v.text())) : escapeMemo(v.text());
  }
}

// Appends one field of the current record as fieldText shows it; character
// fields and numbers stored as formatted go out as stored.
void appendField(std::string& line, int n) {
  // Shortcut for raw output: these bytes are copied from the record without building a value. A
  // number not stored in the formatted shape goes through fieldText, which formats it to the
  // field's length and decimals.
  const kv::FieldInfo* f = kv::fieldInfo(n);
  if (f->type == 'C' || (f->type == 'N' && kv::table::isFormattedNumber(kv::fieldRaw(n), f->dec)))
    line += kv::fieldRaw(n);
  else
    line += fieldText(n, false);
}

void openTable(const std::string& table, const std::string& index, bool readOnly) {
  // The fifth argument works out to readOnly itself, so a read-only open passes true for both of
  // the last two.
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
  // This line appears only when the two counts differ, so readers of the output should go by the
  // label and not by the line's position.
  if (t.headerCount != t.recordCount) printFields({"header records", std::to_string(t.headerCount)});
  printFields({"header length", std::to_string(t.headerLen)});
  printFields({"record length", std::to_string(t.recordLen)});
  printFields({"last update", t.lastUpdate});
  for (int i = 1; i <= kv::FCOUNT(); ++i) {
    const kv::FieldInfo* f = kv::fieldInfo(i);
    printFields({f->name, std::string(1, f->type), std::to_string(f->len), std::to_string(f->dec)});
  }
  // openTable sets at most one index, so its order number is 1.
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
  // A negative limit means no limit; 0 is a valid limit and lists no records.
  long limit = -1;
  bool utf8 = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--limit" && i + 1 < args.size()) {
      char* end = nullptr;
      limit = std::strtol(args[++i].c_str(), &end, 10);
      // strtol leaves end at the first character it could not use, so "10x" is refused because end
      // points at the x.
      if (!end || *end || limit < 0) usage("list T.DBF [I.NTX] [--limit N] [--utf8]");
    } else if (args[i] == "--utf8") {
      utf8 = true;
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.empty() || files.size() > 2) usage("list T.DBF [I.NTX] [--limit N] [--utf8]");
  start();
  openTable(files[0], files.size() > 1 ? files[1] : "", true);
  // To a pipe or a file, without --utf8, the stored bytes go out as they are,
  // gathered and written 64 KiB at a time; a terminal is shown them visibly.
  const bool raw = !utf8 && !stdoutIsTerminal();
  std::string out;
  long shown = 0;
  // The limit is tested before a record is written: with --limit 2, shown runs 0, 1, 2 and the
  // third test ends the loop. The loop does not filter on the deleted mark, so a marked record it
  // meets is listed with "*" and counts towards the limit.
  for (kv::DBGOTOP(); !kv::DBEOF() && (limit < 0 || shown < limit); kv::DBSKIP(1), ++shown) {
    if (!raw) {
      std::vector<std::string> fields = {std::to_string(kv::RECNO()), kv::DELETED() ? "*" : " "};
      for (int i = 1; i <= kv::FCOUNT(); ++i) fields.push_back(fieldText(i, utf8));
      printFields(fields);
      continue;
    }
    // to_chars writes no terminating zero, so the length comes from the pointer it returns. A
    // 64-bit number needs at most 20 characters, sign included.
    char number[24];
    out.append(number, size_t(std::to_chars(number, number + sizeof number, kv::RECNO()).ptr - number));
    out += kv::DELETED() ? "\t*" : "\t ";
    for (int i = 1; i <= kv::FCOUNT(); ++i) {
      out += '\t';
      appendField(out, i);
    }
    out += '\n';
    // The size is tested after whole records, so a block can exceed 65536 bytes by part of a
    // record. The comma keeps both the write and the clear under the if.
    if (out.size() >= 65536) std::fwrite(out.data(), 1, out.size(), stdout), out.clear();
  }
  // Writes what is left since the last full block. When the records went through printFields, out
  // is empty and nothing is written.
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

int seekCommand(const std::vector<std::string>& args) {
  if (args.size() != 3) usage("seek T.DBF I.NTX KEY");
  start();
  openTable(args[0], args[1], true);
  // The key's type follows the index expression's value on the blank record
  // (opening the index has checked that it evaluates there and fits).
  kv::DBGOTO(0);
  // The probe is evaluated just for its type, which decides how the KEY argument is converted
  // below; an index on text seeks the argument as typed.
  kv::Value probe = kv::expr::compile(kv::INDEXKEY(0)).evaluate();
  const std::string& k = args[2];
  kv::Value key = kv::Value::str(k);
  if (probe.isNumber()) key = kv::Value::integer(std::strtod(k.c_str(), nullptr));
  else if (probe.isDate()) key = kv::Value::date(kv::julianFromDtos(k).value_or(0));
  else if (probe.isLogical()) key = kv::Value::logical(!k.empty() && (k[0] == 'T' || k[0] == 't' || k[0] == 'Y' || k[0] == 'y'));
  bool found = kv::DBSEEK(key);
  // A key that is not found is an answer and not a failure: the exit status is still 0, and the
  // number is the record where the seek left the table.
  printFields({std::to_string(kv::RECNO()), found ? "found" : "not found"});
  return 0;
}

[[noreturn]] void csvError(const std::string& file, size_t line, size_t column, const std::string& what) {
  throw kv::RuntimeError(0, file + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what,
                         "", "KVDB");
}

// CSV text read as UTF-8 (a leading byte-order mark skipped) in code page 437.
// Throws naming the line and column (in characters) of the first sequence that
// is not UTF-8 or has no code-page-437 form.
std::string utf8CsvToCp437(std::string_view text, const std::string& file) {
  // Removed before counting starts, so the first real character is column 1.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::string out;
  size_t line = 1, column = 1;
  // The column advances once per character in the loop header, while i advances in the body by the
  // character's length in bytes.
  for (size_t i = 0; i < text.size(); ++column) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out += char(b);
      ++i;
      if (b == '\n') ++line, column = 0;
      continue;
    }
    const kv::console::Utf8Step step = kv::console::nextUtf8(text.substr(i));
    if (step.status != kv::console::Utf8Step::Ok)
      csvError(file, line, column, "not UTF-8 text (--raw stores the bytes as they are)");
    const std::optional<uint8_t> byte = kv::console::unicodeToCp437(step.cp);
    if (!byte) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", unsigned(step.cp));
      csvError(file, line, column, std::string(code) + " has no code page 437 form");
    }
    out += char(*byte);
    // A character of several bytes becomes a single one: é is two bytes in UTF-8 and one in code
    // page 437, so it takes one position of a field.
    i += step.length;
  }
  return out;
}

int createCommand(const std::vector<std::string>& args) {
  std::vector<std::string> plain;
  bool force = false, raw = false;
  // The two switches may stand anywhere; the remaining arguments keep their order as table,
  // structure and optional data file.
  for (const std::string& a : args) {
    if (a == "--force") force = true;
    else if (a == "--raw") raw = true;
    else plain.push_back(a);
  }
  if (plain.size() < 2 || plain.size() > 3) usage(kCreateUsage);
  start();
  const std::string& table = plain[0];
  const std::optional<std::string> existing = kv::os::findFile(table);
  if (existing && !force) throw kv::RuntimeError(0, *existing + " exists (--force replaces it)", "", "KVDB");
  // The structure is parsed and the CSV read and converted before importTable runs, so an
  // exception from these steps leaves an existing table as it was.
  std::vector<kv::FieldSpec> fields = kv::table::parseStructure(plain[1]);
  std::string csv;
  if (plain.size() > 2) {
    const std::string& csvFile = plain[2];
    std::ifstream in(csvFile, std::ios::binary);
    if (!in) throw kv::RuntimeError(0, csvFile + ": cannot open", "", "KVDB");
    std::stringstream all;
    all << in.rdbuf();
    csv = raw ? all.str() : utf8CsvToCp437(all.str(), csvFile);
  }
  // With --force the name that findFile returned is written, so the file that was found is the one
  // replaced. Without a data file csv stays empty and "(no data)" stands in for its name.
  kv::table::importTable(existing.value_or(table), fields, csv, plain.size() > 2 ? plain[2] : std::string("(no data)"));
  // A replaced table's memo file is rewritten when the new one has memo fields
  // and would be left over otherwise.
  const bool hasMemo =
      std::any_of(fields.begin(), fields.end(), [](const kv::FieldSpec& f) { return kv::text::upper(f.type) == 'M'; });
  // Reached only after the import returned without an exception. The result is ignored, since the
  // old table may have had no memo file.
  if (existing && !hasMemo) std::remove(kv::memoFileOf(*existing).c_str());
  return 0;
}

int indexCommand(const std::vector<std::string>& args) {
  if (args.size() != 3) usage("index T.DBF I.NTX KEYEXPR");
  start();
  kv::DBUSEAREA(true, "", args[0], "", false, true);
  kv::expr::Expression key = kv::expr::compile(args[2]);
  // The block holds its own copy of the compiled expression, so the key text is compiled here once
  // and not again for each record.
  kv::DBCREATEIND(args[1], args[2], [key] { return key.evaluate(); });
  // Closed inside the command, so that an exception thrown while closing still reaches main's
  // handlers.
  kv::DBCLOSEALL();
  return 0;
}

// The constructors enter the commands in the registry that main searches. It keeps the usage
// pointers without copying the text, so they must point to strings that last as long as the
// program, as literals do.
KvdbCommand infoCmd("info", "info T.DBF [I.NTX]", infoCommand);
KvdbCommand listCmd("list", "list T.DBF [I.NTX] [--limit N] [--utf8]", listCommand);
KvdbCommand seekCmd("seek", "seek T.DBF I.NTX KEY", seekCommand);
KvdbCommand createCmd("create", kCreateUsage, createCommand);
KvdbCommand indexCmd("index", "index T.DBF I.NTX KEYEXPR", indexCommand);

}  // namespace
}  // namespace kvdb
