/*
 * Builds a new DBF table record by record, with a DBT memo file beside it when a field has type M.
 * The constructor checks the structure and reserves a zeroed header, append encodes records into a
 * pending buffer that is written out in large pieces, and commit ends the data and fills in the
 * header, since the record count is known only then. Memo texts go to the DBT as their record is
 * encoded, because the record stores their block number. Both files go through a sink that writes
 * either to a file or to a memory buffer.
 */
#include "platform/table/tablewriter.h"

#include <cstring>

#include "platform/date.h"
#include "platform/error.h"
#include "platform/table/codec.h"
#include "platform/table/dbf.h"
#include "platform/table/littleendian.h"
#include "platform/text.h"

namespace kv::table {

namespace {

constexpr size_t kFlushAt = 256 * 1024;

// Expects a name already in upper case, as checkedFields passes it; lower-case letters are refused
// here.
bool validName(const std::string& name) {
  if (name.empty() || name.size() > 10 || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// The stored fields of a structure, with offsets; throws naming the fault.
std::vector<FieldInfo> checkedFields(const std::string& path, const std::vector<FieldSpec>& specs) {
  auto bad = [&](const std::string& what) { structureError(path, what); };
  if (specs.empty()) bad("a table needs at least one field");
  if (specs.size() > 2046) bad("too many fields");
  std::vector<FieldInfo> fields;
  // Byte 0 of a record holds the deleted mark.
  int offset = 1;
  for (const auto& s : specs) {
    FieldInfo f{text::upper(s.name), text::upper(s.type), s.len, s.dec, offset};
    if (!validName(f.name)) bad("invalid field name '" + s.name + "'");
    for (const auto& g : fields)
      if (g.name == f.name) bad("field name " + f.name + " used twice");
    switch (f.type) {
      case 'C':
        if (f.len < 1 || f.len > 65535) bad("field " + f.name + ": length must be 1 to 65535");
        f.dec = 0;
        break;
      case 'N':
        // Decimals must leave room for the point and one digit before it, so width 5 allows at
        // most 3.
        if (f.len < 1 || f.len > 20 || f.dec < 0 || (f.dec > 0 && f.dec > f.len - 2))
          bad("field " + f.name + ": invalid width or decimals");
        break;
      case 'D': f.len = 8, f.dec = 0; break;
      case 'L': f.len = 1, f.dec = 0; break;
      case 'M': f.len = 10, f.dec = 0; break;
      default: bad("field " + f.name + ": unknown type '" + std::string(1, s.type) + "'");
    }
    offset += f.len;
    // The running offset is also the record length, which the header stores in 16 bits; a lone C
    // field of 65535 bytes would make 65536 and is refused.
    if (offset > 65535) bad("record too long");
    fields.push_back(f);
  }
  return fields;
}

bool hasMemo(const std::vector<FieldInfo>& fields) {
  for (const auto& f : fields)
    if (f.type == 'M') return true;
  return false;
}

}  // namespace

TableSink::TableSink(const std::string& path) : path_(path) {
  if (!usingMemoryFiles()) file_.emplace(path);
}

void TableSink::write(std::string_view bytes) {
  if (file_) file_->write(bytes);
  else buffer_ += bytes;
}

void TableSink::writeAt(int64_t offset, std::string_view bytes) {
  if (file_) return file_->writeAt(offset, bytes);
  const size_t at = static_cast<size_t>(offset);
  // Grows the buffer with zeros when the write reaches past its end; otherwise the bytes overwrite
  // in place and the length stays the same.
  if (buffer_.size() < at + bytes.size()) buffer_.resize(at + bytes.size(), '\0');
  buffer_.replace(at, bytes.size(), bytes);
}

void TableSink::flush() {
  if (file_) file_->flush();
}

void TableSink::commit() {
  if (file_) file_->commit();
  else replaceTableFile(path_, buffer_);
}

TableWriter::TableWriter(const std::string& path, const std::vector<FieldSpec>& specs)
    : fields_(checkedFields(path, specs)), dbf_(path) {
  // Fields lie end to end, so the last one's end is the record length: C 10 at offset 1 and N 5 at
  // 11 give 16.
  recordLen_ = fields_.back().offset + fields_.back().len;
  if (hasMemo(fields_)) {
    dbt_.emplace(memoPathFor(path, true));
    dbt_->write(std::string(size_t(kMemoBlock), '\0'));
  }
  dbf_.writeAt(0, std::string(32 + 32 * fields_.size() + 1, '\0'));
}

std::string TableWriter::memoBytes(const FieldInfo& f, const Value& v) {
  if (!v.isText()) throw RuntimeError(1020, "Data type error", f.name + ": memo field needs a text", "DBFNTX");
  const std::string& text = v.text();
  if (text.empty()) return std::string(10, ' ');
  if (text.find('\x1A') != std::string::npos)
    throw RuntimeError(1020, "Data type error", f.name + ": a memo text cannot hold the byte 0x1A", "DBFNTX");
  std::string data = text + "\x1A\x1A";
  // Rounds up to whole blocks after the two end marks are added, so a text one byte shorter than a
  // block takes two.
  data.resize((data.size() + size_t(kMemoBlock) - 1) / size_t(kMemoBlock) * size_t(kMemoBlock), '\0');
  dbt_->write(data);
  // Taken before the counter advances, so the record points at the memo's first block.
  std::string n = std::to_string(nextMemoBlock_);
  nextMemoBlock_ += uint32_t(data.size() / size_t(kMemoBlock));
  return std::string(10 - n.size(), ' ') + n;
}

void TableWriter::append(const std::vector<Value>& values) {
  std::string rec(size_t(recordLen_), ' ');
  // NIL or missing values leave their fields blank, and surplus values are ignored.
  for (size_t i = 0; i < fields_.size() && i < values.size(); ++i) {
    const FieldInfo& f = fields_[i];
    if (values[i].isNil()) continue;
    std::string bytes;
    try {
      bytes = f.type == 'M' ? memoBytes(f, values[i]) : encodeField(values[i], f.type, f.len, f.dec);
    } catch (const RuntimeError& e) {
      if (f.type == 'M') throw;
      throw RuntimeError(1020, e.description(), f.name + ": " + e.operation(), "DBFNTX");
    }
    rec.replace(size_t(f.offset), bytes.size(), bytes);
  }
  // Reached only when every field has been encoded, so a value that throws adds no record to the
  // count.
  pending_ += rec;
  ++count_;
  if (pending_.size() >= kFlushAt) {
    dbf_.write(pending_);
    pending_.clear();
  }
}

void TableWriter::commit() {
  dbf_.write(pending_ + '\x1A');
  pending_.clear();
  const size_t headerLen = 32 + 32 * fields_.size() + 1;
  std::string head(headerLen, '\0');
  head[0] = char(dbt_ ? 0x83 : 0x03);
  Civil today = civilFromJulian(julianToday());
  head[1] = char(today.year % 100), head[2] = char(today.month), head[3] = char(today.day);
  put32(&head[4], uint32_t(count_));
  put16(&head[8], unsigned(headerLen));
  put16(&head[10], unsigned(recordLen_));
  for (size_t i = 0; i < fields_.size(); ++i) {
    char* d = &head[32 + 32 * i];
    const FieldInfo& f = fields_[i];
    std::memcpy(d, f.name.data(), f.name.size());
    d[11] = f.type;
    if (f.type == 'C') {
      // A C length spreads into the decimals byte: 300 is stored as 44, then 1.
      d[16] = char(f.len & 0xFF), d[17] = char(f.len >> 8);
    } else {
      d[16] = char(f.len), d[17] = char(f.dec);
    }
  }
  head[headerLen - 1] = 0x0D;
  dbf_.writeAt(0, head);
  if (dbt_) {
    char next[4];
    put32(next, nextMemoBlock_);
    dbt_->writeAt(0, std::string_view(next, 4));
    // Both files are on disk before either takes its name, so that the two
    // renames follow each other at once.
    dbt_->flush();
    dbf_.flush();
    dbt_->commit();
  }
  dbf_.commit();
}

}  // namespace kv::table
