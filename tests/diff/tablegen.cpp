/*
 * Draws a random table and writes it out in the forms the two sides read. randomTable makes the
 * fields first, then rows that fit them, then indexes whose keys and seek values come from both.
 * The functions after it only format a finished TableDef and draw nothing, so both sides get the
 * same data. All draws come from the caller's generator, so their order decides what a seed gives.
 */
#include "tablegen.h"

#include <algorithm>
#include <set>

namespace kvdiff {

namespace {

// n must be at least 1, so callers rule out empty lists before picking from them.
int pick(std::mt19937_64& rng, int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); }
int between(std::mt19937_64& rng, int lo, int hi) { return lo + pick(rng, hi - lo + 1); }

// Names have 1 to 10 characters, the limit of a DBF field name, and begin with a letter. The set
// used rejects repeats, and the loop draws again until a name is new.
std::string fieldName(std::mt19937_64& rng, std::set<std::string>& used) {
  static const char* kFirst = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static const char* kRest = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
  for (;;) {
    std::string n(1, kFirst[pick(rng, 26)]);
    const int more = pick(rng, 10);
    for (int i = 0; i < more; ++i) n += kRest[pick(rng, 37)];
    if (used.insert(n).second) return n;
  }
}

FieldDef randomField(std::mt19937_64& rng, std::set<std::string>& used, bool memoAllowed) {
  // The letters weight the types: three chances each for C and N, one each for D, L and M. M
  // stands last, so drawing from 8 instead of 9 leaves it out.
  FieldDef f{fieldName(rng, used), "CCCNNNDLM"[pick(rng, memoAllowed ? 9 : 8)], 0, 0};
  switch (f.type) {
    case 'C': f.len = pick(rng, 4) == 0 ? between(rng, 1, 3) : between(rng, 1, 40); break;
    case 'N':
      f.len = between(rng, 1, 19);
      // Decimals need room for the point and one digit before it: a width of 5 allows at most 3,
      // as in 9.999.
      f.dec = f.len >= 3 && pick(rng, 2) ? between(rng, 1, std::min(f.len - 2, 15)) : 0;
      break;
    case 'D': f.len = 8; break;
    case 'L': f.len = 1; break;
    default: f.len = 10; break;
  }
  return f;
}

// Memo text carries line feeds, tabs and backslashes as two-character escapes, so a cell stays on
// one line and within one tab-separated column; csvCell turns them back.
std::string randomText(std::mt19937_64& rng, int maxLen, bool memo) {
  static const std::string kChars =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,-/'()&";
  static const std::vector<std::string> kWords = {"Smith", "PARIS", "paris", "O'Brien", "  lead", "trail  ", "1000", "A", "a", "Zz"};
  std::string s;
  if (pick(rng, 3) == 0) s = kWords[size_t(pick(rng, int(kWords.size())))];
  const int n = pick(rng, std::max(1, maxLen));
  while (int(s.size()) < n) {
    if (memo && pick(rng, 12) == 0) s += "\\n";
    else if (memo && pick(rng, 30) == 0) s += "\\t";
    else if (memo && pick(rng, 40) == 0) s += "\\\\";
    else s += kChars[size_t(pick(rng, int(kChars.size())))];
  }
  // A word from kWords can be longer than the field: O'Brien in a width of 3 becomes O'B. Memo
  // text is not cut, which could split an escape.
  if (!memo && int(s.size()) > maxLen) s.resize(size_t(maxLen));
  return s;
}

std::string randomNumber(std::mt19937_64& rng, const FieldDef& f) {
  // The places before the point, sign included; at least 1, because randomField keeps dec to len -
  // 2. Width 8 with 2 decimals leaves 5, so a negative number gets up to 4 integer digits, as in
  // -1234.56.
  const int room = f.len - (f.dec > 0 ? f.dec + 1 : 0);
  const bool negative = room >= 2 && pick(rng, 4) == 0;
  // Numbers carry 15 significant digits, as the runtime's numbers do.
  const int intDigits = std::max(0, std::min({pick(rng, room + 1), room - (negative ? 1 : 0), 15}));
  std::string s = negative ? "-" : "";
  if (intDigits == 0) s += "0";
  // The first digit is 1 to 9, so there is no leading zero.
  for (int i = 0; i < intDigits; ++i) s += char('0' + (i == 0 ? between(rng, 1, 9) : pick(rng, 10)));
  if (f.dec > 0 && intDigits < 15) {
    s += '.';
    // Integer digits and decimals share the 15: after 12 integer digits at most 3 decimals follow,
    // even when the field has 5.
    const int d = between(rng, 1, std::min(f.dec, 15 - intDigits));
    for (int i = 0; i < d; ++i) s += char('0' + pick(rng, 10));
  }
  return s;
}

std::string randomDate(std::mt19937_64& rng) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int y = between(rng, 1900, 2099), m = between(rng, 1, 12);
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // The comparison adds 1 for February of a leap year: 2000 has 29 days there, 1900 has 28.
  const int d = between(rng, 1, kDays[m - 1] + (m == 2 && leap));
  // Year, month and day become eight digits: 7 February 1999 is 19990000 + 200 + 7 = 19990207.
  const int ymd = y * 10000 + m * 100 + d;
  return std::to_string(ymd);
}

std::string randomCell(std::mt19937_64& rng, const FieldDef& f) {
  // One cell in eight is empty, whatever its type.
  if (pick(rng, 8) == 0) return "";
  switch (f.type) {
    case 'C': return randomText(rng, f.len, false);
    case 'N': return randomNumber(rng, f);
    case 'D': return randomDate(rng);
    case 'L': return pick(rng, 2) ? "T" : "F";
    default: return randomText(rng, pick(rng, 4) == 0 ? 900 : 60, true);
  }
}

// The pointers lead into t.fields, which must not grow or move while they are in use.
std::vector<const FieldDef*> ofType(const TableDef& t, char type) {
  std::vector<const FieldDef*> out;
  for (const FieldDef& f : t.fields)
    if (f.type == type) out.push_back(&f);
  return out;
}

// A key expression over the table's fields and the type of its value.
bool randomKey(std::mt19937_64& rng, const TableDef& t, std::string& key, char& type, const FieldDef*& lead) {
  // Returns false when the table lacks a column type the drawn key needs, and randomTable then
  // draws again. lead is the field the key starts with, whose cells supply seek values.
  auto cs = ofType(t, 'C'), ns = ofType(t, 'N'), ds = ofType(t, 'D'), ls = ofType(t, 'L');
  auto any = [&](const std::vector<const FieldDef*>& v) { return v[size_t(pick(rng, int(v.size())))]; };
  switch (pick(rng, 9)) {
    case 0: if (cs.empty()) return false; lead = any(cs); key = lead->name; type = 'C'; return true;
    case 1: if (cs.empty()) return false; lead = any(cs); key = "UPPER(" + lead->name + ")"; type = 'C'; return true;
    case 2:
      if (cs.empty()) return false;
      lead = any(cs);
      // Both picks can fall on the same column, giving a key such as A + A.
      key = lead->name + " + " + any(cs)->name;
      type = 'C';
      return true;
    case 3: if (ns.empty()) return false; lead = any(ns); key = lead->name; type = 'N'; return true;
    case 4:
      if (ns.empty()) return false;
      lead = any(ns);
      // The field's own width and decimals give each STR text the same length.
      key = "STR(" + lead->name + ", " + std::to_string(lead->len) + ", " + std::to_string(lead->dec) + ")";
      type = 'C';
      return true;
    case 5: if (ds.empty()) return false; lead = any(ds); key = lead->name; type = 'D'; return true;
    case 6: if (ds.empty()) return false; lead = any(ds); key = "DTOS(" + lead->name + ")"; type = 'C'; return true;
    case 7:
      if (cs.empty() || ds.empty()) return false;
      lead = any(cs);
      key = lead->name + " + DTOS(" + any(ds)->name + ")";
      type = 'C';
      return true;
    default:
      if (cs.empty() || ls.empty()) return false;
      // This key starts with Y or N rather than a field's value, so no cell can serve as a seek
      // value.
      lead = nullptr;
      key = "IIF(" + any(ls)->name + ", 'Y', 'N') + " + any(cs)->name;
      type = 'C';
      return true;
  }
}

std::vector<std::string> seekKeys(std::mt19937_64& rng, const TableDef& t, const IndexDef& ix, const FieldDef* lead) {
  std::vector<std::string> keys;
  // lead must point into t.fields; its offset there is also the column in each row. With no lead
  // the column is not used.
  const size_t col = lead ? size_t(lead - t.fields.data()) : 0;
  // Up to six values come from the rows, so many seeks can hit; a table without rows gets only the
  // fixed values below.
  for (int i = 0; i < 6 && !t.rows.empty(); ++i) {
    const std::string& cell = t.rows[size_t(pick(rng, int(t.rows.size())))][col];
    if (!lead) keys.push_back(pick(rng, 2) ? "Y" : "N");
    else if (ix.key.rfind("UPPER(", 0) == 0) {
      std::string u = cell;
      // Changes ASCII letters only: a, 97, becomes A, 65.
      for (char& c : u) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
      keys.push_back(u);
    } else if (ix.key.rfind("STR(", 0) == 0) {
      keys.push_back(cell);  // a text that a numeric key's STR() text may or may not start with
    } else {
      // Half of the seeks use only the first half of the cell, to try partial keys: 19991231
      // becomes 1999. One character is the least taken, and an empty cell stays empty.
      keys.push_back(cell.substr(0, size_t(pick(rng, 2) ? cell.size() : std::max<size_t>(1, cell.size() / 2))));
    }
  }
  switch (ix.keyType) {
    case 'N': keys.insert(keys.end(), {"0", "-1", "999999", "0.5"}); break;
    case 'D': keys.insert(keys.end(), {"", "19000101", "20991231", "19991231"}); break;
    default: keys.insert(keys.end(), {"", " ", "ZZZZ", "A", "0"}); break;
  }
  return keys;
}

std::string csvCell(const FieldDef& f, const std::string& cell) {
  std::string raw;
  if (f.type == 'M') {
    for (size_t i = 0; i < cell.size(); ++i) {
      // The character after a backslash is consumed with it, so two backslashes give one and the
      // next character is read afresh.
      if (cell[i] == '\\' && i + 1 < cell.size()) {
        const char e = cell[++i];
        raw += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
      } else {
        raw += cell[i];
      }
    }
  } else {
    raw = cell;
  }
  std::string q = "\"";
  // A quote inside a quoted CSV cell is written twice.
  for (char c : raw) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

}  // namespace

TableDef randomTable(std::mt19937_64& rng) {
  TableDef t;
  std::set<std::string> used;
  const int nFields = between(rng, 1, 8);
  bool memo = false;
  for (int i = 0; i < nFields; ++i) {
    // Memo fields are allowed only until the first one, so a table has at most one.
    t.fields.push_back(randomField(rng, used, !memo));
    memo = memo || t.fields.back().type == 'M';
  }
  // One table in six has no rows; of the others, one in five may have up to 700 and the rest up to
  // 60.
  const int nRows = pick(rng, 6) == 0 ? 0 : between(rng, 1, pick(rng, 5) == 0 ? 700 : 60);
  for (int r = 0; r < nRows; ++r) {
    std::vector<std::string> row;
    for (const FieldDef& f : t.fields) row.push_back(randomCell(rng, f));
    // A repeated row now and then gives equal keys.
    if (r > 0 && pick(rng, 10) == 0) row = t.rows[size_t(pick(rng, r))];
    t.rows.push_back(std::move(row));
    // Drawn for each row apart from its cells, so a repeated row can differ from its source in
    // this flag. deleted and rows must stay the same length.
    t.deleted.push_back(pick(rng, 10) == 0);
  }
  const int nIndexes = between(rng, 0, 3);
  // Only a successful key advances i, so the files are numbered from I1.NTX without gaps. The
  // limit on tries ends the loop for tables that allow no key, such as one with only logical
  // fields.
  for (int i = 0, tries = 0; i < nIndexes && tries < 30; ++tries) {
    IndexDef ix{"I" + std::to_string(i + 1) + ".NTX", "", 'C', {}};
    const FieldDef* lead = nullptr;
    if (!randomKey(rng, t, ix.key, ix.keyType, lead)) continue;
    // seekKeys reads ix.key and ix.keyType, so it must follow randomKey.
    ix.seeks = seekKeys(rng, t, ix, lead);
    t.indexes.push_back(std::move(ix));
    ++i;
  }
  return t;
}

// Widths appear only for C and N, and decimals only when there are some, as in: A C 20, B N 8 2,
// D1 D.
std::string structureText(const TableDef& t) {
  std::string s;
  for (const FieldDef& f : t.fields) {
    if (!s.empty()) s += ", ";
    s += f.name + " " + f.type;
    if (f.type == 'C' || f.type == 'N') s += " " + std::to_string(f.len);
    if (f.type == 'N' && f.dec > 0) s += " " + std::to_string(f.dec);
  }
  return s;
}

// The first line holds the field names. An empty cell is written as nothing between the commas,
// without quotes, and the deletion flags are left out.
std::string csvText(const TableDef& t) {
  std::string s;
  for (size_t i = 0; i < t.fields.size(); ++i) s += (i ? "," : "") + t.fields[i].name;
  s += "\n";
  for (const auto& row : t.rows) {
    for (size_t i = 0; i < row.size(); ++i) s += (i ? "," : "") + (row[i].empty() ? std::string() : csvCell(t.fields[i], row[i]));
    s += "\n";
  }
  return s;
}

// Unlike structureText, this gives width and decimals for every type, so each line has four
// tab-separated columns.
std::string structureLines(const TableDef& t) {
  std::string s;
  for (const FieldDef& f : t.fields)
    s += f.name + "\t" + f.type + "\t" + std::to_string(f.len) + "\t" + std::to_string(f.dec) + "\n";
  return s;
}

// The first column is * for a deleted row and a space otherwise. Memo escapes stay as they are, so
// one row is one line.
std::string dataLines(const TableDef& t) {
  std::string s;
  for (size_t r = 0; r < t.rows.size(); ++r) {
    s += t.deleted[r] ? "*" : " ";
    for (const std::string& c : t.rows[r]) s += "\t" + c;
    s += "\n";
  }
  return s;
}

std::string indexLines(const TableDef& t) {
  std::string s;
  for (const IndexDef& ix : t.indexes) s += ix.file + "\t" + ix.key + "\n";
  return s;
}

}  // namespace kvdiff
