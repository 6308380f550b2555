/*
 * Turns CSV text into a new table. The text is first split into records that remember their
 * starting line, then the columns are matched to fields, and each cell is converted to its field's
 * type and appended as part of a row. Conversion errors name the line and the field. The commit
 * comes last, so any bad cell stops the import before it.
 */
#include "platform/table/importer.h"

#include <cstdlib>
#include <optional>
#include <sstream>

#include "platform/date.h"
#include "platform/error.h"
#include "platform/table/area.h"
#include "platform/table/codec.h"
#include "platform/table/dbf.h"
#include "platform/table/tablewriter.h"
#include "platform/text.h"

namespace kv::table {

namespace {

[[noreturn]] void importError(const std::string& where, const std::string& what) {
  throw RuntimeError(0, where + ": " + what, where, "KVDB");
}

std::string trimBlanks(const std::string& s) { return text::trim(s, " \t\r\n"); }

// Reads one item such as "PRICE n 8 2"; the type is a single letter in either case.
FieldSpec parseItem(const std::string& item) {
  std::istringstream words(item);
  FieldSpec f;
  std::string type, extra;
  auto bad = [&](const char* what) { importError("structure item \"" + trimBlanks(item) + "\"", what); };
  if (!(words >> f.name >> type) || type.size() != 1) bad("expected NAME TYPE [LEN [DEC]]");
  f.type = text::upper(type[0]);
  // Skipping blanks and then peeking tells a missing length, which is allowed here, from one that
  // is not a number.
  if ((words >> std::ws).peek() != EOF && !(words >> f.len)) bad("the length is not a number");
  if ((words >> std::ws).peek() != EOF && !(words >> f.dec)) bad("the decimals are not a number");
  if (words >> extra) bad("too many words");
  // Other types may leave the length out.
  if ((f.type == 'C' || f.type == 'N') && f.len == 0) bad("a C or N field needs a length");
  return f;
}

// A decimal number with optional blanks around it, one sign and one point.
std::optional<double> decimalCell(const std::string& cell) {
  std::string s = trimBlanks(cell);
  size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  // At least one digit is required, so "-." is refused while ".5" and "5." pass. The character
  // check also keeps out forms that strtod would accept, such as "1e5" or "nan".
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') digits = true;
    else if (s[i] == '.' && !point) point = true;
    else return std::nullopt;
  }
  if (!digits) return std::nullopt;
  return std::strtod(s.c_str(), nullptr);
}

std::optional<int32_t> dateCell(const std::string& cell) {
  std::string d = trimBlanks(cell);
  // Removes the dashes, so "2024-03-05" goes on as "20240305".
  if (d.size() == 10 && d[4] == '-' && d[7] == '-') d = d.substr(0, 4) + d.substr(5, 2) + d.substr(8, 2);
  if (d.size() != 8) return std::nullopt;
  return julianFromDtos(d);
}

std::string memoCell(const std::string& cell) {
  std::string out;
  for (size_t i = 0; i < cell.size(); ++i) {
    // A line feed without a carriage return before it gains one; existing pairs are left as they
    // are.
    if (cell[i] == '\n' && (i == 0 || cell[i - 1] != '\r')) out += '\r';
    out += cell[i];
  }
  return out;
}

// The value a cell stores in field f; throws naming the field for a misfit.
Value cellValue(const FieldInfo& f, const std::string& cell, const std::string& where) {
  // importError() throws, so the code after a call to bad() can rely on the value being present.
  auto bad = [&](const std::string& what) { importError(where, f.name + ": \"" + cell + "\" " + what); };
  // A blank number, date or logical becomes an empty Value, while character and memo fields keep
  // their blanks as text.
  if (f.type != 'C' && f.type != 'M' && trimBlanks(cell).empty()) return Value();
  switch (f.type) {
    case 'N': {
      auto v = decimalCell(cell);
      if (!v) bad("is not a number");
      // A formatted result that starts with an asterisk means the number is too wide for the
      // field; it is refused here rather than stored that way.
      if (formatNumber(*v, f.len, f.dec)[0] == '*')
        bad("does not fit N " + std::to_string(f.len) + " " + std::to_string(f.dec));
      return Value::num(*v, f.len, f.dec);
    }
    case 'D': {
      auto day = dateCell(cell);
      if (!day) bad("is not a date (YYYYMMDD or YYYY-MM-DD)");
      return Value::date(*day);
    }
    case 'L': {
      std::string t = trimBlanks(cell);
      if (t.size() != 1 || std::string("TtFfYyNn").find(t[0]) == std::string::npos) bad("is not a logical (T or F)");
      return Value::logical(std::string("TtYy").find(t[0]) != std::string::npos);
    }
    case 'M': return Value::str(memoCell(cell));
    default: return Value::str(cell);
  }
}

// Field number (0-based) of every column: from a header record when the first
// record is one, else field order.
std::vector<int> columnFields(const std::vector<FieldInfo>& fields, const std::vector<CsvRecord>& records,
                              bool& header) {
  // The first record is a header only if every cell names a field. With fields NAME and AGE,
  // "age,name" gives columns 1, 0, but "Smith,42" is data and gives 0, 1. A header may name just
  // some of the fields, in any order.
  std::vector<int> cols;
  header = !records.empty();
  for (const std::string& cell : header ? records[0].cells : std::vector<std::string>{}) {
    std::string name = text::upper(trimBlanks(cell));
    int found = -1;
    for (size_t i = 0; i < fields.size(); ++i)
      if (fields[i].name == name) found = int(i);
    if (found < 0) header = false;
    cols.push_back(found);
  }
  if (header) return cols;
  // The failed match left -1 entries behind, which must not be used as field numbers.
  cols.clear();
  for (size_t i = 0; i < fields.size(); ++i) cols.push_back(int(i));
  return cols;
}

}  // namespace

std::vector<FieldSpec> parseStructure(const std::string& text) {
  std::vector<FieldSpec> out;
  std::stringstream all(text);
  // Empty text gives no items, and a comma at the very end adds none. An empty item between two
  // commas is rejected by parseItem().
  for (std::string item; std::getline(all, item, ',');) out.push_back(parseItem(item));
  return out;
}

std::vector<CsvRecord> parseCsv(const std::string& text, const std::string& label) {
  std::vector<CsvRecord> out;
  // A record starts with one empty cell, so cells.back() is valid from the first character.
  CsvRecord rec{1, {std::string()}};
  int line = 1, quoteLine = 0;
  // any marks that the record holds something, if only a comma or a quote; blank lines leave it
  // false and are dropped.
  bool quoted = false, any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A CR LF pair counts once, at its line feed. Line breaks inside quotes count too, which keeps
    // later line numbers right.
    if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
    if (quoted) {
      // Two quotes in a row inside a quoted cell stand for one quote character.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') rec.cells.back() += '"', ++i;
      else if (c == '"') quoted = false;
      else rec.cells.back() += c;
    } else if (c == '"') {
      quoted = any = true;
      quoteLine = line;
    } else if (c == ',') {
      rec.cells.emplace_back();
      any = true;
    } else if (c == '\n' || c == '\r') {
      // Steps over the line feed of a pair, which would otherwise be taken as another line, and
      // counts it here instead.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i, ++line;
      if (any) out.push_back(std::move(rec));
      rec = CsvRecord{line, {std::string()}};
      any = false;
    } else {
      rec.cells.back() += c;
      any = true;
    }
  }
  if (quoted) importError(label + " line " + std::to_string(quoteLine), "unclosed quote");
  // Keeps a last record that has no line break after it.
  if (any) out.push_back(std::move(rec));
  return out;
}

void importTable(const std::string& file, const std::vector<FieldSpec>& structure, const std::string& csvText,
                 const std::string& label) {
  // Parsed before the writer is made, so an unclosed quote is reported before any table work
  // starts.
  std::vector<CsvRecord> records = parseCsv(csvText, label);
  TableWriter out(createPath(file), structure);
  const std::vector<FieldInfo>& fields = out.fields();
  bool header = false;
  std::vector<int> cols = columnFields(fields, records, header);
  for (size_t r = header ? 1 : 0; r < records.size(); ++r) {
    const std::string where = label + " line " + std::to_string(records[r].line);
    const std::vector<std::string>& cells = records[r].cells;
    // Too many cells is an error, but a short record is accepted and its remaining fields stay
    // empty.
    if (cells.size() > cols.size())
      importError(where, std::to_string(cells.size()) + " values for " + std::to_string(cols.size()) + " columns");
    // Fields without a column, or with an empty cell, keep the default Value.
    std::vector<Value> row(fields.size());
    for (size_t c = 0; c < cells.size(); ++c)
      if (!cells[c].empty()) row[size_t(cols[c])] = cellValue(fields[size_t(cols[c])], cells[c], where);
    out.append(row);
  }
  out.commit();
}

}  // namespace kv::table
