/*
 * Gives the table code positioned reads and writes on either a descriptor or a shared in-memory
 * file, chosen when a RawFile is opened. Errors from both kinds pass through fail(), which puts
 * the file's label in front. The store maps paths to shared files, so replacing an entry leaves
 * the old bytes alive for whoever has them open. currentSignature() is the step that moves such a
 * reader to the new file.
 */
#include "platform/table/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "platform/error.h"
#include "platform/os/os.h"
#include "platform/text.h"

namespace kv::table {

struct MemoryFile {
  std::string bytes;
  int64_t version = 0;  // raised by every write: the modification time
  uint64_t inode = 0;
};

namespace {

struct MemoryStore {
  bool on = false;
  std::map<std::string, std::shared_ptr<MemoryFile>> files;
  uint64_t nextInode = 1;
};
MemoryStore store;

std::shared_ptr<MemoryFile> memoryFileAt(const std::string& path) {
  auto it = store.files.find(path);
  return it == store.files.end() ? nullptr : it->second;
}

}  // namespace

void useMemoryFiles(bool on) {
  // Files that are already open keep their bytes through their own shared pointer.
  store = MemoryStore{};
  store.on = on;
}

bool usingMemoryFiles() { return store.on; }

void putMemoryFile(const std::string& path, std::string bytes) {
  // A new object with a new inode is made even for an existing path; this is how
  // currentSignature() tells a replacement from a write.
  auto f = std::make_shared<MemoryFile>();
  f->bytes = std::move(bytes);
  f->inode = store.nextInode++;
  store.files[path] = std::move(f);
}

std::optional<std::string> findTableFile(const std::string& path) {
  if (!store.on) return os::findFile(path);
  if (store.files.contains(path)) return path;
  // Without an exact match, the first path in map order with the same directory and the same
  // upper-case name is taken.
  const std::string dir = os::dirName(path), label = fileLabel(path);
  for (const auto& [name, file] : store.files)
    if (os::dirName(name) == dir && fileLabel(name) == label) return name;
  return std::nullopt;
}

void replaceTableFile(const std::string& path, std::string_view content, bool flush) {
  if (store.on) putMemoryFile(path, std::string(content));
  else os::replaceFile(path, content, flush);
}

std::string fileLabel(const std::string& path) {
  return text::upper(os::baseName(path));
}

RawFile::~RawFile() {
  if (fd_ >= 0) ::close(fd_);
}

void RawFile::open(const std::string& path, bool readOnly) {
  if (fd_ >= 0) ::close(fd_), fd_ = -1;
  mem_.reset();
  path_ = path;
  label_ = fileLabel(path);
  readOnly_ = readOnly;
  if (store.on) {
    mem_ = memoryFileAt(path);
    if (!mem_) fail("cannot open: no such memory file");
    writable_ = !readOnly;
    return;
  }
  // A refused read-write open falls through to a read-only one, and writable_ records which of
  // them succeeded.
  if (!readOnly) fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  writable_ = fd_ >= 0;
  if (fd_ < 0) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) fail(std::string("cannot open: ") + std::strerror(errno));
  struct stat st;
  // Directories, pipes and devices are turned away, as the size and offset logic needs a regular
  // file.
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) fail("not a regular file");
}

FileSignature RawFile::signature() const {
  if (mem_) return {int64_t(mem_->bytes.size()), mem_->version, mem_->inode};
  struct stat st;
  if (::fstat(fd_, &st) != 0) fail(std::string("cannot read its status: ") + std::strerror(errno));
  return {int64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
          uint64_t(st.st_ino)};
}

FileSignature RawFile::currentSignature() {
  if (mem_) {
    // If the path has left the store, the old file stays in use.
    if (auto now = memoryFileAt(path_); now && now != mem_) mem_ = std::move(now);
    return signature();
  }
  struct stat st;
  FileSignature now = signature();
  // A failed stat, such as for a removed path, also keeps the open file.
  if (::stat(path_.c_str(), &st) == 0 && uint64_t(st.st_ino) != now.inode) {
    bool wasWritable = writable_;
    // Write access is not regained here: a file that was open only for reading is reopened that
    // way.
    open(path_, readOnly_ || !wasWritable);
    now = signature();
  }
  return now;
}

size_t RawFile::readAt(int64_t off, void* buf, size_t n) const {
  if (mem_) {
    const std::string& b = mem_->bytes;
    // An offset at or past the end reads as 0 bytes, just as pread reports it.
    if (off < 0 || off >= int64_t(b.size())) return 0;
    size_t take = std::min(n, b.size() - size_t(off));
    std::memcpy(buf, b.data() + off, take);
    return take;
  }
  size_t done = 0;
  while (done < n) {
    // pread may return less than asked for, so the loop goes on until n bytes are in or the end is
    // reached.
    ssize_t r = ::pread(fd_, static_cast<char*>(buf) + done, n - done, off + int64_t(done));
    if (r < 0) {
      if (errno == EINTR) continue;
      fail(std::string("read failed: ") + std::strerror(errno));
    }
    if (r == 0) break;
    done += size_t(r);
  }
  return done;
}

void RawFile::readExact(int64_t off, void* buf, size_t n, const char* what) const {
  if (readAt(off, buf, n) != n) fail(std::string(what) + " lies past the end of the file");
}

void RawFile::writeAt(int64_t off, std::string_view data) {
  if (!writable_) fail("the file is open read-only");
  if (mem_) {
    std::string& b = mem_->bytes;
    // A write beyond the end fills the gap with zero bytes, as a regular file would read.
    if (b.size() < size_t(off) + data.size()) b.resize(size_t(off) + data.size(), '\0');
    std::memcpy(b.data() + off, data.data(), data.size());
    // Makes the signature differ even when the size stays the same.
    ++mem_->version;
    return;
  }
  size_t done = 0;
  while (done < data.size()) {
    ssize_t w = ::pwrite(fd_, data.data() + done, data.size() - done, off + int64_t(done));
    if (w < 0) {
      if (errno == EINTR) continue;
      fail(std::string("write failed: ") + std::strerror(errno));
    }
    done += size_t(w);
  }
}

void RawFile::fail(const std::string& what) const {
  throw RuntimeError(0, label_ + ": " + what, label_, "DBFNTX");
}

}  // namespace kv::table
