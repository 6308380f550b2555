// A file replaced all at once. Its bytes go to a temporary file beside the target
// (".NAME.~PID.XXXXXX", hidden and matching no picker pattern) and take the
// target's name only on commit(). Until then the old file stays as it was, and a
// temporary is never left behind: the destructor removes an uncommitted one, and
// so do exit() and the fatal signals while it exists. A temporary of a killed
// process is removed by the next AtomicFile for the same target. From the first
// AtomicFile on, SIGXFSZ is ignored, so that a file-size limit fails the write
// with an error instead of killing the process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv::os {

class AtomicFile {
 public:
  // Creates the temporary beside `target`; throws kv::RuntimeError naming the
  // target and the reason when it cannot.
  explicit AtomicFile(std::string target);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Appends bytes after the furthest byte written so far; throws on failure.
  void write(std::string_view bytes);
  // Writes bytes at an offset (the file grows as needed); throws on failure.
  void writeAt(int64_t offset, std::string_view bytes);

  // Flushes the bytes written so far to disk now (commit then need not), so that
  // files committed together are renamed in quick succession; throws on failure.
  void flush();

  // Puts the file in place: flushes it to disk (unless sync is false, for files
  // that can be rebuilt), gives it the permissions of the file it replaces (0644
  // for a new one), renames it over the target and flushes the directory. On
  // failure the temporary is removed, the target is unchanged and kv::RuntimeError
  // names the target and the reason.
  void commit(bool sync = true);

  const std::string& target() const { return target_; }
  const std::string& tempPath() const { return temp_; }

 private:
  [[noreturn]] void fail(const std::string& what);
  // The permissions of the file being replaced (0644 for a new one).
  void keepPermissions();
  void discard();

  std::string target_, temp_;
  int fd_ = -1;
  int slot_ = -1;
  int64_t end_ = 0;
  bool flushed_ = false;
};

}  // namespace kv::os
