// A file opened by the table engine: positioned reads and writes that report
// failures as kv::RuntimeError naming the file, and a change signature (size,
// modification time, inode) used to notice writes by other programs. The bytes
// are those of a file of the operating system, or, while memory files are in
// use, of a file held in memory under a path name (for fuzzing and tests that
// exercise the readers without the file system).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kv::table {

struct FileSignature {
  int64_t size = 0;
  int64_t mtimeNs = 0;
  uint64_t inode = 0;
  bool operator==(const FileSignature&) const = default;
};

struct MemoryFile;

class RawFile {
 public:
  RawFile() = default;
  ~RawFile();
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;

  // Opens path for reading and, unless readOnly, writing; falls back to reading
  // when writing is refused. Throws when the file cannot be opened at all.
  void open(const std::string& path, bool readOnly);
  bool writable() const { return writable_; }
  const std::string& path() const { return path_; }
  // Upper-case file name for messages ("CUST.DBF").
  const std::string& label() const { return label_; }

  FileSignature signature() const;
  // The signature of what the path names now; when another program replaced
  // the file (a new inode), the new file is opened in place of the old one.
  FileSignature currentSignature();
  int64_t size() const { return signature().size; }
  // Reads up to n bytes at off; returns the count read (short only at the end).
  size_t readAt(int64_t off, void* buf, size_t n) const;
  // Reads exactly n bytes at off or throws "<what> lies past the end of the file".
  void readExact(int64_t off, void* buf, size_t n, const char* what) const;
  void writeAt(int64_t off, std::string_view data);

  [[noreturn]] void fail(const std::string& what) const;

 private:
  int fd_ = -1;
  std::shared_ptr<MemoryFile> mem_;  // set instead of fd_ for a memory file
  bool writable_ = false;
  bool readOnly_ = false;
  std::string path_, label_;
};

// Upper-case last path component, used to name files in messages.
std::string fileLabel(const std::string& path);

// ---- Memory files -------------------------------------------------------------
// While memory files are in use, the engine finds, opens and creates tables and
// memo files only among them, never on the file system; building an index
// there is refused. Not in use at start; resetTables() leaves the store as it is.

// Starts (true) or ends (false) the use of memory files; either way the store
// starts empty.
void useMemoryFiles(bool on);
bool usingMemoryFiles();
// Puts a file into the store, replacing one of that path (a replaced file reads
// as changed by another program to those who have it open).
void putMemoryFile(const std::string& path, std::string bytes);

// The path of an existing file as os::findFile gives it (exact name first, then
// ignoring case in the last component), looked up among the memory files while
// they are in use.
std::optional<std::string> findTableFile(const std::string& path);
// Replaces a whole file as os::replaceFile does, or the memory file.
void replaceTableFile(const std::string& path, std::string_view content, bool flush = true);

}  // namespace kv::table
