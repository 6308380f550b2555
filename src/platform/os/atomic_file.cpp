/*
 * Replaces a file in one step: the new contents go to a temporary in the target's own directory,
 * and commit renames it over the target. The order is construct, write, optionally flush, then
 * commit; without a commit the destructor deletes the temporary. A process-wide slot table also
 * lists the temporaries, so that exit and fatal signals can delete them. After a commit or a
 * failure the object is closed, and further writes throw.
 */
#include "platform/os/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/error.h"
#include "platform/os/os.h"
#include "platform/os/signals.h"

namespace kv::os {

namespace {

// The temporaries that exist now, in plain storage the signal handlers can read.
constexpr int kSlots = 32;
constexpr size_t kPathMax = 4096;

struct PendingTemps {
  char path[kSlots][kPathMax] = {};
  volatile sig_atomic_t used[kSlots] = {};
  struct sigaction previous[std::size(kFatalSignals)] = {};
  bool installed = false;
};

PendingTemps g_temps;

void removePending() {
  for (int i = 0; i < kSlots; ++i)
    if (g_temps.used[i]) {
      ::unlink(g_temps.path[i]);
      g_temps.used[i] = 0;
    }
}

// errno is put back because the handler may interrupt code that is about to read it.
void onFatal(int sig) {
  int saved = errno;
  removePending();
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    if (kFatalSignals[i] == sig) passOnSignal(sig, g_temps.previous[i]);
  errno = saved;
}

// Once per process: cleanup at exit and on fatal signals (except those the
// process was started ignoring), and SIGXFSZ ignored.
void installCleanup() {
  if (g_temps.installed) return;
  g_temps.installed = true;
  std::atexit(removePending);
  ::signal(SIGXFSZ, SIG_IGN);
  struct sigaction sa{};
  sa.sa_handler = onFatal;
  sigemptyset(&sa.sa_mask);
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
    struct sigaction old{};
    sigaction(kFatalSignals[i], nullptr, &old);
    // A signal ignored at start, such as SIGHUP under nohup, stays ignored; sa_handler is
    // meaningful only without SA_SIGINFO.
    if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) continue;
    sigaction(kFatalSignals[i], &sa, &g_temps.previous[i]);
  }
}

// Returns -1 when the path is too long or the slots are full; the destructor still removes such a
// temporary.
int registerTemp(const std::string& path) {
  if (path.size() >= kPathMax) return -1;
  for (int i = 0; i < kSlots; ++i)
    if (!g_temps.used[i]) {
      std::memcpy(g_temps.path[i], path.c_str(), path.size() + 1);
      // Marked after the copy; the other order would let a signal in between unlink a half-copied
      // path.
      g_temps.used[i] = 1;
      return i;
    }
  return -1;
}

void unregisterTemp(int slot) {
  if (slot >= 0) g_temps.used[slot] = 0;
}

std::string tempPrefix(const std::string& target) { return "." + baseName(target) + ".~"; }

// Removes the temporaries of `target` whose process no longer runs.
void removeStaleTemps(const std::string& target) {
  const std::string dir = dirName(target), prefix = tempPrefix(target);
  for (const std::string& name : listDir(dir, prefix + "*")) {
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    char* end = nullptr;
    long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
    // Other temporaries of this process may be in use, and kill treats zero and negative numbers
    // as process groups.
    if (pid <= 0 || *end != '.' || pid == long(::getpid())) continue;
    // Signal 0 only tests for existence; EPERM would mean the process is alive.
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) ::unlink((dir + name).c_str());
  }
}

void syncDirectory(const std::string& target) {
  std::string dir = dirName(target);
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
  installCleanup();
  removeStaleTemps(target_);
  temp_ = dirName(target_) + tempPrefix(target_) + std::to_string(::getpid()) + ".XXXXXX";
  fd_ = ::mkstemp(temp_.data());
  if (fd_ < 0) throw RuntimeError(0, target_ + ": cannot create a temporary file: " + std::strerror(errno), target_, "OS");
  slot_ = registerTemp(temp_);
}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::discard() {
  if (fd_ >= 0) ::close(fd_), fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  unregisterTemp(slot_);
  slot_ = -1;
  temp_.clear();
}

void AtomicFile::fail(const std::string& what) {
  // Read before discard, whose close and unlink may change errno.
  std::string reason = what + ": " + std::strerror(errno);
  discard();
  throw RuntimeError(0, target_ + ": " + reason, target_, "OS");
}

void AtomicFile::write(std::string_view bytes) { writeAt(end_, bytes); }

void AtomicFile::writeAt(int64_t offset, std::string_view bytes) {
  if (fd_ < 0) {
    errno = EBADF;
    fail("write failed");
  }
  for (size_t done = 0; done < bytes.size();) {
    ssize_t w = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, off_t(offset + int64_t(done)));
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) fail("write failed");
    done += size_t(w);
  }
  // Rewriting bytes 0 to 31 of a 100-byte file leaves end_ at 100, so write goes on appending
  // there.
  if (offset + int64_t(bytes.size()) > end_) end_ = offset + int64_t(bytes.size());
  flushed_ = false;
}

void AtomicFile::flush() {
  if (fd_ < 0) {
    errno = EBADF;
    fail("flush failed");
  }
  keepPermissions();
  if (::fsync(fd_) != 0) fail("flush failed");
  flushed_ = true;
}

// mkstemp creates the file with mode 0600, which the rename would otherwise carry over to the
// target.
void AtomicFile::keepPermissions() {
  struct stat st;
  ::fchmod(fd_, ::stat(target_.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
}

void AtomicFile::commit(bool sync) {
  if (fd_ < 0) {
    errno = EBADF;
    fail("write failed");
  }
  keepPermissions();
  if (sync && !flushed_ && ::fsync(fd_) != 0) fail("flush failed");
  int fd = fd_;
  // Cleared before the close, so that discard does not close the same number again after a
  // failure.
  fd_ = -1;
  if (::close(fd) != 0) fail("close failed");
  if (::rename(temp_.c_str(), target_.c_str()) != 0) fail("rename failed");
  unregisterTemp(slot_);
  slot_ = -1;
  temp_.clear();
  if (sync) syncDirectory(target_);
}

}  // namespace kv::os
