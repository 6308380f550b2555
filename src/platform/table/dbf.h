// One open DBF table and its DBT memo file: header and field descriptors checked
// on open, records read through a bounded block cache (and a small cache of
// records read out of file order), writes that go straight to the file, and
// creation of new tables. Knows nothing of work areas.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/table/fileio.h"
#include "platform/table/table.h"

namespace kv::table {

// Size of a memo file block; block 0 holds the next free block number.
inline constexpr int64_t kMemoBlock = 512;

// Throws the error of a faulty table structure, naming the file.
[[noreturn]] void structureError(const std::string& file, const std::string& what);
// The memo file beside a table: same base name, extension DBT; an existing one
// is found in any letter case unless forCreate.
std::string memoPathFor(const std::string& dbfPath, bool forCreate);

// The memo file of a table: texts in 512-byte blocks, each ended by 0x1A.
class DbtFile {
 public:
  // Opens and checks the header block; throws when it is shorter than 4 bytes.
  void open(const std::string& path, bool readOnly);
  // The text starting at block b (>= 1); throws when b lies past the end.
  std::string read(uint32_t block) const;
  // Appends a text and returns its first block.
  uint32_t append(std::string_view text);
  const RawFile& file() const { return file_; }

 private:
  RawFile file_;
};

class DbfFile {
 public:
  // Opens and checks a table; throws naming the file and the fault.
  void open(const std::string& path, bool readOnly, bool shared);
  // Writes a new empty table (and memo file) to path, replacing any old one
  // (through TableWriter, tablewriter.h).
  static void create(const std::string& path, const std::vector<FieldSpec>& fields);

  const std::string& label() const { return file_.label(); }
  const std::string& path() const { return file_.path(); }
  bool readOnly() const { return !file_.writable(); }
  bool shared() const { return shared_; }
  int version() const { return version_; }
  int headerLen() const { return headerLen_; }
  int recordLen() const { return recordLen_; }
  long headerCount() const { return headerCount_; }
  long count() const { return count_; }
  std::string lastUpdate() const;  // YYYYMMDD
  const std::vector<FieldInfo>& fields() const { return fields_; }
  int fieldIndex(std::string_view upperName) const;  // 0-based, -1 if absent
  bool hasMemoFile() const { return dbt_ != nullptr; }

  // Copies record rec (1 <= rec <= count()) into out (recordLen bytes).
  void readRecord(long rec, char* out);
  // Copies field f of every record, in record order, into out (count() * f.len
  // bytes), reading the file in large pieces past the caches.
  void copyField(const FieldInfo& f, char* out);
  // The memo text of a stored M field value of record rec; throws when the memo
  // file is missing or the field holds anything but blanks around digits.
  std::string readMemo(std::string_view fieldBytes, long rec) const;
  // Writes the memo text and returns the M field bytes that refer to it.
  std::string writeMemo(std::string_view text);
  // Writes bytes at offset `off` inside record rec.
  void writeInRecord(long rec, int off, std::string_view bytes);
  // Appends a blank record and returns its number.
  long appendBlank();

  // Re-reads the header and drops the cache when the file changed on disk.
  // Returns true when it changed.
  bool refresh();

 private:
  struct Block {
    int64_t number = -1;
    std::vector<char> data;
    size_t len = 0;
    bool used = false;
  };
  const Block& block(int64_t number);
  void readHeader(bool first);
  void touchHeader();  // today's date and the count, once per change
  void cachePut(int64_t off, std::string_view bytes);

  RawFile file_;
  std::unique_ptr<DbtFile> dbt_;
  bool shared_ = false;
  int version_ = 0;
  int headerLen_ = 0, recordLen_ = 0;
  long headerCount_ = 0, count_ = 0;
  uint8_t date_[3] = {0, 0, 0};
  std::vector<FieldInfo> fields_;
  std::unordered_map<std::string, int> byName_;
  FileSignature sig_;
  std::vector<Block> blocks_;
  std::unordered_map<int64_t, size_t> blockIndex_;
  size_t hand_ = 0;
  const Block* last_ = nullptr;
  long lastRec_ = 0;
  std::vector<long> recSlots_;  // record held by each slot of recBytes_, 0 = none
  std::vector<char> recBytes_;
};

}  // namespace kv::table
