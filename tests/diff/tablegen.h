// Random tables for comparing the table engine with another runtime: every field
// type and width, memos, deleted records, empty and blank values, and index key
// expressions over the fields. The same seed gives the same tables.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kvdiff {

struct FieldDef {
  std::string name;
  char type;  // C, N, D, L, M
  int len, dec;
};

struct IndexDef {
  std::string file;  // e.g. "I1.NTX"
  std::string key;   // the key expression
  char keyType;      // C, N or D: the type a seek key is given in
  std::vector<std::string> seeks;  // seek keys, as text
};

struct TableDef {
  std::vector<FieldDef> fields;
  // One record per row: the deleted flag, then one cell per field, as text
  // ("" = blank): C as its bytes, N as decimal text, D as YYYYMMDD, L as T or F,
  // M with backslash, tab, CR and LF escaped as \\, \t, \r, \n.
  std::vector<bool> deleted;
  std::vector<std::vector<std::string>> rows;
  std::vector<IndexDef> indexes;
};

TableDef randomTable(std::mt19937_64& rng);

// The structure as `kvdb create` takes it ("NAME C 30, AMOUNT N 10 2, ...").
std::string structureText(const TableDef& t);
// The records as CSV for `kvdb create`, with a header line.
std::string csvText(const TableDef& t);
// The structure, the records and the index list as the reference program reads
// them (tab-separated lines).
std::string structureLines(const TableDef& t);
std::string dataLines(const TableDef& t);
std::string indexLines(const TableDef& t);

}  // namespace kvdiff
