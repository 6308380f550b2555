/*
 * Gives templates and generated output buffered, line-based file access through small integer
 * handles, and splits template lines into text and marker pieces. A handle is an index into one
 * process-wide slot table, which the open, read, write, seek and close functions share. Reads and
 * writes use separate buffers around one logical position, so pending writes go out before a read
 * or a seek. The upper-case functions at the end check script arguments and pass them to the plain
 * functions. Written text is certain to have been handed to the system only after fileClose() has
 * returned true.
 */
#include "codegen/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace kv::codegen {
namespace {

constexpr size_t kReadChunk = 64 * 1024;
constexpr size_t kWriteChunk = 64 * 1024;
constexpr char kCtrlZ = 0x1A;

// One open handle. Reads go through a buffer that covers the bytes from
// bufStart; a seek inside it only moves bufPos, so rewinding a block costs no
// system call. Writes collect in wbuf and go out in large pieces.
struct TextFile {
  // Owned by the slot, but there is no destructor: whoever drops a slot must close the descriptor
  // first, as fileClose() and resetFiles() do.
  int fd = -1;
  bool canRead = false;
  bool canWrite = false;
  // Stays set once a write has failed: writeLine() then refuses further text and fileClose()
  // reports false.
  bool writeFailed = false;
  std::vector<char> rbuf;
  int64_t bufStart = 0;  // file offset of rbuf[0]
  size_t bufLen = 0;
  size_t bufPos = 0;
  std::string wbuf;
  int64_t wpos = 0;  // file offset where wbuf starts

  // While text is pending, the position is the end of that text; otherwise it is the read
  // position, so bufStart 100 with bufPos 20 gives 120.
  int64_t position() const { return canWrite && !wbuf.empty() ? wpos + int64_t(wbuf.size()) : bufStart + int64_t(bufPos); }

  // Outside of closing, call this only with pending text: it moves the position to wpos, which is
  // not kept up to date while reading. On failure the pending text is dropped.
  bool flushWrites() {
    size_t done = 0;
    while (done < wbuf.size()) {
      // A write may take only part of the text, so the loop goes on from the bytes already done.
      // The explicit offset leaves the descriptor's own offset unused.
      ssize_t n = ::pwrite(fd, wbuf.data() + done, wbuf.size() - done, wpos + int64_t(done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        writeFailed = true;
        wbuf.clear();
        return false;
      }
      done += size_t(n);
    }
    wpos += int64_t(wbuf.size());
    // The position moves behind the written text, and the read buffer is emptied because its bytes
    // may no longer match the file.
    bufStart = wpos;
    bufLen = bufPos = 0;
    wbuf.clear();
    return true;
  }

  // Refills the read buffer at the current position; -1 on error, else bytes read.
  ssize_t refill() {
    int64_t at = bufStart + int64_t(bufPos);
    if (rbuf.size() < kReadChunk) rbuf.resize(kReadChunk);
    ssize_t n;
    do {
      n = ::pread(fd, rbuf.data(), rbuf.size(), at);
    } while (n < 0 && errno == EINTR);
    // Set even at the end of the file or on an error, so the logical position is unchanged with an
    // empty buffer.
    bufStart = at;
    bufPos = 0;
    bufLen = n > 0 ? size_t(n) : 0;
    return n;
  }
};

struct FileState {
  // Closed slots stay as null entries. Removing them would shift the handles that are still in
  // use.
  std::vector<std::unique_ptr<TextFile>> slots;
};
FileState& state() {
  static FileState s;
  return s;
}

TextFile* lookup(int handle) {
  auto& slots = state().slots;
  if (handle < 0 || size_t(handle) >= slots.size()) return nullptr;
  return slots[size_t(handle)].get();
}

// Reuses the lowest free slot: after handle 0 of 0, 1 and 2 is closed, the next open returns 0
// again.
int issue(int fd, bool canRead, bool canWrite) {
  auto f = std::make_unique<TextFile>();
  f->fd = fd;
  f->canRead = canRead;
  f->canWrite = canWrite;
  auto& slots = state().slots;
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i]) {
      slots[i] = std::move(f);
      return int(i);
    }
  }
  slots.push_back(std::move(f));
  return int(slots.size() - 1);
}

bool isRegularOrMissing(const std::string& name, bool& exists) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) {
    exists = false;
    // Only a name that does not exist counts as missing. Any other failure, such as a directory
    // without access, refuses the open, and so do directories and devices.
    return errno == ENOENT;
  }
  exists = true;
  return S_ISREG(st.st_mode);
}

bool isInteger(const Value& v) { return v.isNumber(); }
// A number as a whole number; -1 (no handle, no position) when it has no
// 64-bit form, so an infinite or NaN argument is refused instead of converted.
int64_t asInt(const Value& v) {
  const double d = v.toDouble();
  return d >= -9.0e18 && d <= 9.0e18 ? int64_t(d) : -1;
}

}  // namespace

// Without a mode an existing file is opened for reading. Mode 1 reads an existing file or creates
// a missing one for reading and writing. Any other number empties an existing file for writing and
// does not create a missing one. Each failure gives -1.
int fileOpen(const std::string& name, std::optional<double> mode) {
  if (name.empty()) return -1;
  bool exists = false;
  if (!isRegularOrMissing(name, exists)) return -1;
  int fd;
  if (!mode) {
    if (!exists) return -1;
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    return fd < 0 ? -1 : issue(fd, true, false);
  }
  if (*mode == 1) {
    if (exists) {
      fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
      return fd < 0 ? -1 : issue(fd, true, false);
    }
    // O_EXCL makes the open fail if the file has appeared since the check above, so its content is
    // not touched.
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    return fd < 0 ? -1 : issue(fd, true, true);
  }
  if (!exists) return -1;
  fd = ::open(name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  return fd < 0 ? -1 : issue(fd, false, true);
}

bool fileClose(int handle) {
  TextFile* f = lookup(handle);
  if (!f) return false;
  // An earlier failed write also makes the result false, even if nothing is pending now. The slot
  // is freed in either case, so the handle must not be used again.
  bool ok = f->flushWrites() && !f->writeFailed;
  if (::close(f->fd) != 0 && f->canWrite) ok = false;
  state().slots[size_t(handle)].reset();
  return ok;
}

// Returns 1 for a line ended by a line feed, 0 at the end of the file or at a Ctrl-Z, and -1 on an
// error. A last line without a line feed arrives with 0, so the caller must still look at the
// text.
int readLine(int handle, std::string& line) {
  line.clear();
  TextFile* f = lookup(handle);
  if (!f || !f->canRead) return -1;
  if (!f->wbuf.empty() && !f->flushWrites()) return -1;
  for (;;) {
    if (f->bufPos >= f->bufLen) {
      ssize_t n = f->refill();
      if (n < 0) return -1;
      if (n == 0) return 0;
    }
    const char* p = f->rbuf.data() + f->bufPos;
    const char* end = f->rbuf.data() + f->bufLen;
    const char* run = p;
    for (; p < end; ++p) {
      char c = *p;
      if (c == '\n') {
        line.append(run, size_t(p - run));
        f->bufPos = size_t(p + 1 - f->rbuf.data());
        return 1;
      }
      // Carriage returns are dropped wherever they stand, so "a\rb" reads as "ab".
      if (c == '\r' || c == kCtrlZ) {
        line.append(run, size_t(p - run));
        if (c == kCtrlZ) {
          // Nothing after a Ctrl-Z is ever read: stay on it.
          f->bufPos = size_t(p - f->rbuf.data());
          return 0;
        }
        run = p + 1;
      }
    }
    // The line goes on beyond the buffer: keep this part and let the next round refill.
    line.append(run, size_t(end - run));
    f->bufPos = f->bufLen;
  }
}

void fileSeek(int handle, int64_t position) {
  TextFile* f = lookup(handle);
  if (!f || position < 0) return;
  if (!f->wbuf.empty()) f->flushWrites();
  if (f->canWrite) f->wpos = position;
  // The upper bound is included, as a position right behind the buffer just triggers a refill.
  // With bufStart 65536 and bufLen 1000, position 66000 only sets bufPos to 464.
  if (position >= f->bufStart && position <= f->bufStart + int64_t(f->bufLen)) {
    f->bufPos = size_t(position - f->bufStart);
  } else {
    f->bufStart = position;
    f->bufLen = f->bufPos = 0;
  }
}

int64_t fileTell(int handle) {
  TextFile* f = lookup(handle);
  return f ? f->position() : -1;
}

// Each line feed inside the text becomes a line end of its own: "a\nb" gives "a\r\nb\r\n", and an
// empty text gives just "\r\n".
void appendTextLine(std::string& out, std::string_view text) {
  size_t from = 0;
  for (size_t lf; (lf = text.find('\n', from)) != std::string_view::npos; from = lf + 1) {
    out.append(text.data() + from, lf - from);
    out.append("\r\n", 2);
  }
  out.append(text.data() + from, text.size() - from);
  out.append("\r\n", 2);
}

int64_t writeLine(int handle, std::string_view text) {
  TextFile* f = lookup(handle);
  if (!f || !f->canWrite || f->writeFailed) return -1;
  // The start is taken only when the buffer is empty; later lines follow the pending text.
  if (f->wbuf.empty()) f->wpos = f->bufStart + int64_t(f->bufPos);
  appendTextLine(f->wbuf, text);
  if (f->wbuf.size() >= kWriteChunk && !f->flushWrites()) return -1;
  // Counts the text as passed, without line ends: "abc" returns 3 although five bytes are stored.
  return int64_t(text.size());
}

// Text and marker pieces alternate, starting with text that may be empty: "<B>" gives "", "<B>"
// and "". An unclosed "<" makes the rest of the line a marker piece. The pieces are views into the
// line, which must outlive them.
size_t splitPieces(std::string_view line, std::vector<Piece>& pieces) {
  pieces.clear();
  const char* base = line.data();
  const size_t n = line.size();
  size_t start = 0;
  for (;;) {
    // Outside a marker: text runs to the next "<".
    const void* lt = n > start ? std::memchr(base + start, '<', n - start) : nullptr;
    if (!lt) {
      pieces.push_back({line.substr(start), false});
      return pieces.size();
    }
    size_t open = size_t(static_cast<const char*>(lt) - base);
    pieces.push_back({line.substr(start, open - start), false});
    // Inside: the marker runs to the next ">", any "<" in it being ordinary.
    const void* gt = std::memchr(base + open, '>', n - open);
    if (!gt) {
      pieces.push_back({line.substr(open), true});
      return pieces.size();
    }
    size_t close = size_t(static_cast<const char*>(gt) - base);
    pieces.push_back({line.substr(open, close + 1 - open), true});
    start = close + 1;
  }
}

Value FILEOPEN(std::span<const Value> args) {
  if (args.empty() || !args[0].isText()) return Value();
  std::optional<double> mode;
  if (args.size() == 2 && args[1].isNumber()) mode = args[1].toDouble();
  return Value::integer(fileOpen(args[0].text(), mode));
}

Value FILECLOSE(std::span<const Value> args) {
  if (args.size() == 1 && isInteger(args[0])) fileClose(int(asInt(args[0])));
  return Value();
}

Value READLINE(std::span<Value> args) {
  if (args.size() != 2 || !isInteger(args[0])) return Value::integer(-1);
  std::string line;
  int r = readLine(int(asInt(args[0])), line);
  // The second argument receives the text whatever the result, which is why the span is not const.
  args[1] = Value::str(std::move(line));
  return Value::integer(r);
}

Value FILESEEK(std::span<const Value> args) {
  if (args.size() == 2 && isInteger(args[0]) && isInteger(args[1])) fileSeek(int(asInt(args[0])), asInt(args[1]));
  return Value();
}

Value FILETELL(std::span<const Value> args) {
  if (args.size() != 1 || !isInteger(args[0])) return Value();
  return Value::integer(double(fileTell(int(asInt(args[0])))));
}

Value PARSEARRAY(std::span<const Value> args) {
  if (args.size() != 3 || !args[0].isText() || !args[1].isArray() || !args[2].isArray()) return Value::integer(0);
  std::vector<Piece> pieces;
  size_t n = splitPieces(args[0].text(), pieces);
  Array& texts = args[1].items();
  Array& flags = args[2].items();
  // The arrays only grow. Longer ones keep their old elements behind the new pieces, so callers
  // must go by the returned count.
  if (texts.size() < n) texts.resize(n);
  if (flags.size() < n) flags.resize(n);
  for (size_t i = 0; i < n; ++i) {
    texts[i] = Value::str(std::string(pieces[i].text));
    flags[i] = Value::logical(pieces[i].marker);
  }
  return Value::integer(double(n));
}

Value WRITELINE(std::span<const Value> args) {
  if (args.size() != 2 || !isInteger(args[0]) || !args[1].isText()) return Value::integer(-1);
  return Value::integer(double(writeLine(int(asInt(args[0])), args[1].text())));
}

// Closes without flushing, so text still pending is discarded; fileClose() is the way to keep it.
void resetFiles() {
  for (auto& f : state().slots) {
    if (f) ::close(f->fd);
  }
  state().slots.clear();
}

int openFileCount() {
  int n = 0;
  for (auto& f : state().slots) n += f ? 1 : 0;
  return n;
}

}  // namespace kv::codegen
