// Writing a whole new table at once: its structure, then its records as values,
// into atomic files for the DBF and (with memo fields) its DBT. Nothing reaches
// the target names before commit(), so a structure, a value or a write that fails
// at any record leaves an old table of that name exactly as it was.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/os/atomic_file.h"
#include "platform/table/table.h"
#include "platform/value.h"

namespace kv::table {

// Where a table file's bytes go: an atomic file, or, while memory files are in
// use, a buffer that replaces the memory file on commit.
class TableSink {
 public:
  explicit TableSink(const std::string& path);
  void write(std::string_view bytes);
  void writeAt(int64_t offset, std::string_view bytes);
  void flush();
  void commit();

 private:
  std::string path_;
  std::optional<os::AtomicFile> file_;
  std::string buffer_;
};

class TableWriter {
 public:
  // Checks the structure (names, types, widths, decimals, record length) and
  // creates the temporaries; throws kv::RuntimeError naming the table and the
  // fault. The header carries today's date.
  TableWriter(const std::string& path, const std::vector<FieldSpec>& specs);

  const std::vector<FieldInfo>& fields() const { return fields_; }

  // Appends a live record: values[i] goes to field i, NIL or a missing value
  // leaves the field blank. Throws "Data type error" (naming the field in the
  // operation) for a value that does not fit its field, or a memo holding 0x1A.
  void append(const std::vector<Value>& values);

  // Writes the header, flushes both files to disk and puts the memo file, then
  // the table, in place.
  void commit();

 private:
  std::string memoBytes(const FieldInfo& f, const Value& v);

  std::vector<FieldInfo> fields_;
  int recordLen_ = 0;
  long count_ = 0;
  TableSink dbf_;
  std::optional<TableSink> dbt_;
  uint32_t nextMemoBlock_ = 1;
  std::string pending_;  // records not yet written
};

}  // namespace kv::table
