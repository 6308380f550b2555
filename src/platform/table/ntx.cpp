#include "platform/table/ntx.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/error.h"
#include "platform/os/atomic_file.h"
#include "platform/table/littleendian.h"

namespace kv::table {

namespace {

constexpr int64_t kPage = 1024;
constexpr size_t kMaxDepth = 64;

std::string hexOffset(uint32_t off) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", off);
  return buf;
}

}  // namespace

int ntxMaxItems(int k) {
  int m = 1020 / (k + 10) - 1;
  if (m > 2 && m % 2 == 1) --m;
  return m;
}

// ---- Opening ----------------------------------------------------------------

void NtxFile::open(const std::string& path, bool shared) {
  shared_ = shared;
  file_.open(path, true);
  readHeader();
}

void NtxFile::readHeader() {
  FileSignature sig = file_.signature();
  unsigned char h[kPage];
  size_t got = file_.readAt(0, h, kPage);
  if (got < size_t(kPage)) file_.fail("truncated header (" + std::to_string(got) + " bytes)");
  unsigned type = u16(h);
  if (type != 3 && type != 6 && type != 7) file_.fail("not an NTX index (signature " + std::to_string(type) + ")");
  int k = u16(h + 14), item = u16(h + 12), m = u16(h + 18);
  if (k < 1 || k > 256) file_.fail("key size " + std::to_string(k) + " is not 1 to 256");
  if (item != k + 8) file_.fail("item size " + std::to_string(item) + " disagrees with key size " + std::to_string(k));
  if (m < 1 || 2 + 2 * (m + 1) + (m + 1) * item > kPage)
    file_.fail("key size " + std::to_string(k) + " with " + std::to_string(m) + " keys per page does not fit a page");
  uint32_t root = u32(h + 4);
  if (root % kPage != 0 || root < kPage || int64_t(root) + kPage > sig.size)
    file_.fail("root page " + hexOffset(root) + " lies outside the file");
  size_t n = 0;
  while (n < 256 && h[22 + n] != 0) ++n;
  keyText_.assign(reinterpret_cast<const char*>(h + 22), n);
  counter_ = u16(h + 2);
  root_ = root;
  keySize_ = k;
  keyDec_ = u16(h + 16);
  itemSize_ = item;
  maxItems_ = m;
  unique_ = h[278] == 1;
  fileSize_ = sig.size;
  leafDepth_ = 0;
  sig_ = sig;
  slots_.clear();
  where_.clear();
  hand_ = 0;
}

void NtxFile::setCacheLimit(size_t pages) {
  cacheLimit_ = std::max<size_t>(pages, 1);
  slots_.clear();
  where_.clear();
  hand_ = 0;
}

bool NtxFile::refresh() {
  if (file_.currentSignature() == sig_) return false;
  readHeader();
  return true;
}

// ---- Pages ------------------------------------------------------------------

int NtxFile::count(const NtxPage& p) const { return u16(p.bytes); }

const unsigned char* NtxFile::item(const NtxPage& p, int i) const { return p.bytes + u16(p.bytes + 2 + 2 * i); }

uint32_t NtxFile::child(const NtxPage& p, int i) const { return u32(item(p, i)); }

PageRef NtxFile::page(uint32_t off) {
  auto it = where_.find(off);
  if (it != where_.end()) {
    slots_[it->second].used = true;
    return slots_[it->second].page;
  }
  if (off % kPage != 0 || off < kPage || int64_t(off) + kPage > fileSize_)
    file_.fail("page " + hexOffset(off) + " lies outside the file");
  auto p = std::make_shared<NtxPage>();
  file_.readExact(off, p->bytes, kPage, ("page " + hexOffset(off)).c_str());
  int n = count(*p);
  if (n > maxItems_) file_.fail("page " + hexOffset(off) + " holds " + std::to_string(n) + " keys, more than a page can");
  for (int i = 0; i <= n; ++i) {
    int s = u16(p->bytes + 2 + 2 * i);
    if (s < 2 || s + itemSize_ > kPage) file_.fail("page " + hexOffset(off) + " has an item outside the page");
  }
  // A leaf has no children at all, a branch one for each of its n + 1 items.
  const bool leaf = child(*p, 0) == 0;
  for (int i = 1; i <= n; ++i)
    if ((child(*p, i) == 0) != leaf) file_.fail("page " + hexOffset(off) + " lacks a child page");
  if (slots_.size() < cacheLimit_) {  // the cache grows to its budget, then recycles
    slots_.push_back(Slot{off, p, true});
    where_[off] = slots_.size() - 1;
    return p;
  }
  while (slots_[hand_].used) slots_[hand_].used = false, hand_ = (hand_ + 1) % slots_.size();
  Slot& s = slots_[hand_];
  where_.erase(s.off);
  s.off = off;
  s.page = p;
  s.used = true;
  where_[off] = hand_;
  hand_ = (hand_ + 1) % slots_.size();
  return p;
}

void NtxFile::reachedLeaf(const NtxCursor& c) {
  int depth = int(c.path.size());
  if (leafDepth_ == 0) leafDepth_ = depth;
  if (depth != leafDepth_)
    file_.fail("page " + hexOffset(c.path.back().off) + " is a leaf at depth " + std::to_string(depth) +
               ", other leaves lie at depth " + std::to_string(leafDepth_));
}

void NtxFile::push(NtxCursor& c, uint32_t off, int idx) {
  if (c.path.size() >= kMaxDepth) file_.fail("the tree is deeper than any valid index");
  for (const auto& l : c.path)
    if (l.off == off) file_.fail("page " + hexOffset(off) + " refers back to itself (a cycle)");
  c.path.push_back({page(off), off, idx});
}

// ---- Walking ----------------------------------------------------------------

bool NtxFile::settleForward(NtxCursor& c) {
  while (!c.path.empty() && c.path.back().idx >= count(*c.path.back().page)) c.path.pop_back();
  return !c.path.empty();
}

bool NtxFile::settleBackward(NtxCursor& c) {
  while (!c.path.empty()) {
    if (c.path.back().idx > 0) {
      --c.path.back().idx;
      return true;
    }
    c.path.pop_back();
  }
  return false;
}

bool NtxFile::descendLeft(NtxCursor& c, uint32_t off) {
  for (;;) {
    push(c, off, 0);
    uint32_t ch = child(*c.path.back().page, 0);
    if (ch == 0) break;
    off = ch;
  }
  reachedLeaf(c);
  return settleForward(c);
}

bool NtxFile::descendRight(NtxCursor& c, uint32_t off) {
  for (;;) {
    push(c, off, 0);
    auto& top = c.path.back();
    top.idx = count(*top.page);
    uint32_t ch = child(*top.page, top.idx);
    if (ch == 0) break;
    off = ch;
  }
  reachedLeaf(c);
  return settleBackward(c);
}

bool NtxFile::first(NtxCursor& c) {
  c.path.clear();
  return descendLeft(c, root_);
}

bool NtxFile::last(NtxCursor& c) {
  c.path.clear();
  return descendRight(c, root_);
}

bool NtxFile::next(NtxCursor& c) {
  if (c.path.empty()) return false;
  auto& top = c.path.back();
  ++top.idx;
  uint32_t ch = child(*top.page, top.idx);
  return ch ? descendLeft(c, ch) : settleForward(c);
}

bool NtxFile::prev(NtxCursor& c) {
  if (c.path.empty()) return false;
  auto& top = c.path.back();
  uint32_t ch = child(*top.page, top.idx);
  return ch ? descendRight(c, ch) : settleBackward(c);
}

bool NtxFile::seek(NtxCursor& c, std::string_view search) {
  c.path.clear();
  size_t len = std::min(search.size(), size_t(keySize_));
  uint32_t off = root_;
  for (;;) {
    push(c, off, 0);
    auto& top = c.path.back();
    const NtxPage& p = *top.page;
    int lo = 0, hi = count(p);
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (std::memcmp(item(p, mid) + 8, search.data(), len) >= 0)
        hi = mid;
      else
        lo = mid + 1;
    }
    top.idx = lo;
    uint32_t ch = child(p, lo);
    if (ch == 0) break;
    off = ch;
  }
  reachedLeaf(c);
  return settleForward(c);
}

bool NtxFile::find(NtxCursor& c, std::string_view k, uint32_t rec) {
  for (bool on = seek(c, k); on && key(c) == k; on = next(c))
    if (record(c) == rec) return true;
  c.path.clear();
  return false;
}

bool NtxFile::findRecord(NtxCursor& c, uint32_t rec) {
  int64_t limit = (fileSize_ / kPage) * (maxItems_ + 1);
  for (bool on = first(c); on && limit-- > 0; on = next(c))
    if (record(c) == rec) return true;
  c.path.clear();
  return false;
}

std::string_view NtxFile::key(const NtxCursor& c) const {
  const auto& top = c.path.back();
  return {reinterpret_cast<const char*>(item(*top.page, top.idx) + 8), size_t(keySize_)};
}

uint32_t NtxFile::record(const NtxCursor& c) const {
  const auto& top = c.path.back();
  return u32(item(*top.page, top.idx) + 4);
}

// ---- Writing ----------------------------------------------------------------

namespace {

// A new index file written through an atomic file, so that a failed build
// leaves any old index as it was. Pages are gathered and written in large pieces.
class IndexWriter {
 public:
  explicit IndexWriter(const std::string& path) : file_(path) { buf_.reserve(kFlushAt + size_t(kPage)); }

  // Appends a zeroed page and returns its offset in the file and its bytes.
  std::pair<uint32_t, char*> newPage() {
    if (buf_.size() >= kFlushAt) flush();
    uint32_t off = uint32_t(written_ + int64_t(buf_.size()));
    buf_.resize(buf_.size() + size_t(kPage), '\0');
    return {off, buf_.data() + buf_.size() - size_t(kPage)};
  }
  // Writes the header page at offset 0 and puts the file in place. An index can
  // always be rebuilt, so the file is not flushed to disk.
  void finish(const char* header) {
    flush();
    file_.writeAt(0, std::string_view(header, size_t(kPage)));
    file_.commit(false);
  }

 private:
  static constexpr size_t kFlushAt = 256 * 1024;

  void flush() {
    file_.writeAt(written_, buf_);
    written_ += int64_t(buf_.size());
    buf_.clear();
  }

  os::AtomicFile file_;
  std::string buf_;
  int64_t written_ = 0;
};

struct Builder {
  int k, m;
  const std::vector<char>& keys;
  const std::vector<uint32_t>& recs;
  IndexWriter& out;

  // Keys a subtree of height h can hold, saturating.
  uint64_t capacity(int h) const {
    uint64_t c = uint64_t(m);
    for (int i = 1; i < h; ++i) {
      if (c > (UINT64_MAX - uint64_t(m)) / uint64_t(m + 1)) return UINT64_MAX;
      c = uint64_t(m + 1) * c + uint64_t(m);
    }
    return c;
  }

  // Appends one page holding the keys at positions [lo, lo + n) of recs, or at
  // pos when given, with children ch (none for a leaf).
  uint32_t page(size_t lo, size_t n, const std::vector<size_t>* pos, const std::vector<uint32_t>& ch) {
    auto [off, p] = out.newPage();
    put16(p, unsigned(n));
    int base = 2 * (m + 2), item = k + 8;
    for (int i = 0; i <= m; ++i) put16(p + 2 + 2 * i, unsigned(base + i * item));
    for (size_t i = 0; i <= n; ++i) {
      char* it = p + base + i * size_t(item);
      put32(it, ch.empty() ? 0 : ch[i]);
      if (i < n) {
        uint32_t rec = recs[pos ? (*pos)[i] : lo + i];
        put32(it + 4, rec);
        std::memcpy(it + 8, keys.data() + size_t(rec - 1) * size_t(k), size_t(k));
      }
    }
    return off;
  }

  uint32_t build(size_t lo, size_t n, int h) {
    if (h == 1) return page(lo, n, nullptr, {});
    uint64_t sub = capacity(h - 1);
    size_t c = size_t((n + 1 + sub) / (sub + 1));  // smallest c with c*sub + c - 1 >= n
    if (c < 2) c = 2;
    size_t rest = n - (c - 1), each = rest / c, extra = rest % c;
    std::vector<size_t> pos;
    std::vector<uint32_t> ch;
    size_t at = lo;
    for (size_t j = 0; j < c; ++j) {
      size_t sz = each + (j < extra ? 1 : 0);
      ch.push_back(build(at, sz, h - 1));
      at += sz;
      if (j + 1 < c) pos.push_back(at++);
    }
    return page(0, pos.size(), &pos, ch);
  }
};

}  // namespace

void NtxFile::write(const std::string& path, const std::string& keyText, int k, int dec, bool unique,
                    const std::vector<char>& keys, const std::vector<uint32_t>& recs) {
  if (usingMemoryFiles()) {
    std::string label = fileLabel(path);
    throw RuntimeError(0, label + ": indexes are not built among memory files", label, "DBFNTX");
  }
  int m = ntxMaxItems(k);
  IndexWriter out(path);
  out.newPage();  // the header's place, written last
  Builder b{k, m, keys, recs, out};
  size_t n = recs.size();
  int h = 1;
  while (b.capacity(h) < n) ++h;
  uint32_t root = b.build(0, n, h);
  char p[kPage] = {};
  put16(p, 6);
  put16(p + 2, 1);
  put32(p + 4, root);
  put16(p + 12, unsigned(k + 8));
  put16(p + 14, unsigned(k));
  put16(p + 16, unsigned(dec));
  put16(p + 18, unsigned(m));
  put16(p + 20, unsigned(m / 2));
  std::memcpy(p + 22, keyText.data(), std::min<size_t>(keyText.size(), 255));
  p[278] = unique ? 1 : 0;
  out.finish(p);
}

}  // namespace kv::table
