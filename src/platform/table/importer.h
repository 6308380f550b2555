// Making a table from text: a structure written as "NAME C 30, AMOUNT N 10 2,
// JOINED D, ACTIVE L, NOTES M" and records as CSV. One reader for every command
// and tool that imports, strict about what it accepts: a cell that does not fit
// its field, an unclosed quote or too many cells is an error naming the line, and
// the table is written only when every record was valid (TableWriter).
#pragma once

#include <string>
#include <vector>

#include "platform/table/table.h"

namespace kv::table {

// Parses a structure text: comma-separated "NAME TYPE [LEN [DEC]]" items (LEN
// is required for C and N). Throws kv::RuntimeError naming the faulty item.
std::vector<FieldSpec> parseStructure(const std::string& text);

// RFC 4180 records: commas separate cells, double quotes quote (a quoted cell
// may hold commas and line breaks, "" is a quote); CR LF, LF and CR end records;
// blank lines are skipped. Each record comes with the line it starts on. Throws
// "<label> line N: unclosed quote" for a quote still open at the end.
struct CsvRecord {
  int line = 0;
  std::vector<std::string> cells;
};
std::vector<CsvRecord> parseCsv(const std::string& text, const std::string& label);

// Writes table `file` (".DBF" added when there is no extension) with the
// structure and the CSV records. A first record whose cells all name fields is
// a header mapping columns to fields; otherwise the columns follow field order.
// Empty cells (blank ones too, but for C and M) leave the field blank. Cells read: N a decimal number that fits
// the field, D YYYYMMDD or YYYY-MM-DD, L T/F/Y/N in either case, M the text with
// lone LF line ends written as CR LF, C the text cut to the field. On any
// error (kv::RuntimeError "<label> line N: ...") an old table is left as it was.
void importTable(const std::string& file, const std::vector<FieldSpec>& structure, const std::string& csvText,
                 const std::string& label);

}  // namespace kv::table
