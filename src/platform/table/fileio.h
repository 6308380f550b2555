// A file opened by the table engine: positioned reads and writes that report
// failures as kv::RuntimeError naming the file, and a change signature (size,
// modification time, inode) used to notice writes by other programs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv::table {

struct FileSignature {
  int64_t size = 0;
  int64_t mtimeNs = 0;
  uint64_t inode = 0;
  bool operator==(const FileSignature&) const = default;
};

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
  bool writable_ = false;
  bool readOnly_ = false;
  std::string path_, label_;
};

// Upper-case last path component, used to name files in messages.
std::string fileLabel(const std::string& path);

}  // namespace kv::table
