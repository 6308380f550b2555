// Parsers of the demo's table, index and CSV sources.
#include "demodata.h"

#include <sstream>
#include <stdexcept>

namespace demo {
namespace {

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

std::vector<std::string> contentLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    line = trim(line);
    if (!line.empty() && line[0] != '#') out.push_back(line);
  }
  return out;
}

kv::FieldSpec parseField(const std::string& text, const std::string& line) {
  std::istringstream in(text);
  kv::FieldSpec f;
  std::string type;
  in >> f.name >> type;
  if (f.name.empty() || type.size() != 1) throw std::runtime_error("bad field in: " + line);
  f.type = type[0];
  if (f.type == 'C' || f.type == 'N') {
    if (!(in >> f.len)) throw std::runtime_error("field without length in: " + line);
    in >> f.dec;
  }
  return f;
}

}  // namespace

std::vector<TableDef> parseTables(const std::string& text) {
  std::vector<TableDef> out;
  for (const std::string& line : contentLines(text)) {
    size_t colon = line.find(':');
    if (colon == std::string::npos) throw std::runtime_error("expected FILE: fields in: " + line);
    TableDef t;
    t.file = trim(line.substr(0, colon));
    std::istringstream fields(line.substr(colon + 1));
    for (std::string f; std::getline(fields, f, ',');) t.fields.push_back(parseField(trim(f), line));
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
    std::getline(in, d.key);
    d.key = trim(d.key);
    if (d.key.empty()) throw std::runtime_error("expected TABLE INDEX key in: " + line);
    out.push_back(std::move(d));
  }
  return out;
}

std::vector<std::vector<std::string>> parseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false, any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
      continue;
    }
    if (c == '"') {
      quoted = any = true;
    } else if (c == ',') {
      row.push_back(std::move(field));
      field.clear();
      any = true;
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (any || !field.empty()) {
        row.push_back(std::move(field));
        rows.push_back(std::move(row));
      }
      row.clear();
      field.clear();
      any = false;
    } else {
      field += c;
      any = true;
    }
  }
  if (quoted) throw std::runtime_error("unterminated quoted field in CSV");
  if (any || !field.empty()) {
    row.push_back(std::move(field));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace demo
