#include "platform/table/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/error.h"
#include "platform/os/os.h"
#include "platform/text.h"

namespace kv::table {

std::string fileLabel(const std::string& path) {
  return text::upper(os::baseName(path));
}

RawFile::~RawFile() {
  if (fd_ >= 0) ::close(fd_);
}

void RawFile::open(const std::string& path, bool readOnly) {
  if (fd_ >= 0) ::close(fd_), fd_ = -1;
  path_ = path;
  label_ = fileLabel(path);
  readOnly_ = readOnly;
  if (!readOnly) fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  writable_ = fd_ >= 0;
  if (fd_ < 0) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) fail(std::string("cannot open: ") + std::strerror(errno));
  struct stat st;
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) fail("not a regular file");
}

FileSignature RawFile::signature() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) fail(std::string("cannot read its status: ") + std::strerror(errno));
  return {int64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
          uint64_t(st.st_ino)};
}

FileSignature RawFile::currentSignature() {
  struct stat st;
  FileSignature now = signature();
  if (::stat(path_.c_str(), &st) == 0 && uint64_t(st.st_ino) != now.inode) {
    bool wasWritable = writable_;
    open(path_, readOnly_ || !wasWritable);
    now = signature();
  }
  return now;
}

size_t RawFile::readAt(int64_t off, void* buf, size_t n) const {
  size_t done = 0;
  while (done < n) {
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
