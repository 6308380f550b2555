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
constexpr size_t kReadAhead = 16;
constexpr size_t kPad = 16;  // zero bytes after a page's entries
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
  entryBytes_ = size_t(m) * size_t(k + 4);
  unique_ = h[278] == 1;
  fileSize_ = sig.size;
  leafDepth_ = 0;
  sig_ = sig;
  clearCache();
}

void NtxFile::setCacheLimit(size_t pages) {
  cacheLimit_ = std::max<size_t>(pages, 1);
  clearCache();
}

void NtxFile::clearCache() {
  ring_.clear();
  byPage_.assign(size_t(fileSize_ / kPage), PageRef());
  recent_.assign(byPage_.size(), 0);
  hand_ = 0;
}

bool NtxFile::refresh() {
  if (file_.currentSignature() == sig_) return false;
  readHeader();
  return true;
}

// ---- Pages ------------------------------------------------------------------

// What is wrong with a page as read from the file ("" when it may be used):
// more keys than a page holds, or an item slot outside the page.
std::string NtxFile::pageProblem(const unsigned char* raw) const {
  int n = u16(raw);
  if (n > maxItems_) return "holds " + std::to_string(n) + " keys, more than a page can";
  for (int i = 0; i <= n; ++i) {
    int s = u16(raw + 2 + 2 * i);
    if (s < 2 || s + itemSize_ > kPage) return "has an item outside the page";
  }
  // A leaf has no children at all, a branch one for each of its n + 1 items.
  const bool leaf = u32(raw + u16(raw + 2)) == 0;
  for (int i = 1; i <= n; ++i)
    if ((u32(raw + u16(raw + 2 + 2 * i)) == 0) != leaf) return "lacks a child page";
  return {};
}

// Lays a checked page out for searching. The header's checks bound count and
// key size so that the layout never takes more than n * (k + 8) + 23 bytes.
// Each entry is the item's bytes after its child pointer, copied 16 bytes at a
// time: what a copy writes past an entry the next one overwrites, or the pad.
PageRef NtxFile::decode(const unsigned char* raw) const {
  const int n = u16(raw);
  const size_t entry = size_t(keySize_) + 4, entries = size_t(n) * entry;
  uint32_t children = 0;
  for (int i = 0; i <= n; ++i) children |= u32(raw + u16(raw + 2 + 2 * i));
  const bool leaf = children == 0;
  const size_t childrenAt = (entries + kPad + 3) / 4 * 4;
  PageRef ref = PageRef::make(leaf ? entries + kPad : childrenAt + 4 * size_t(n + 1));
  NtxPage& p = ref.fill();
  unsigned char* data = p.data();
  p.count = uint16_t(n);
  p.leaf = leaf;
  p.childrenAt = uint16_t(childrenAt);
  for (int i = 0; i < n; ++i) {
    const unsigned char* from = raw + u16(raw + 2 + 2 * i) + 4;
    for (size_t at = 0; at < entry; at += 16) std::memcpy(data + size_t(i) * entry + at, from + at, 16);
  }
  std::memset(data + entries, 0, kPad);
  if (!leaf)
    for (int i = 0; i <= n; ++i) std::memcpy(data + childrenAt + 4 * size_t(i), raw + u16(raw + 2 + 2 * i), 4);
  p.block = uint8_t(std::max(1, (n + 7) / 8));
  for (int at = p.block; at < n && p.samples < 7; at += p.block) p.sample[p.samples++] = be64(keyAt(p, at));
  return ref;
}

// A page missing from the cache is read with its neighbours in the file (its
// aligned group of kReadAhead pages) while the cache has room for them all, so
// a walk or a run of seeks over an index that fits the budget reads it in few
// calls. Neighbours that are cached already or fail the checks are left out;
// the page asked for is checked and reported.
PageRef NtxFile::page(uint32_t off) {
  size_t number = off / kPage;
  if (off % kPage == 0 && number < byPage_.size() && byPage_[number]) {
    const unsigned char* data = byPage_[number]->data();
    // The lines a full page's entries would take, fetched together (a prefetch
    // past a shorter page's end is harmless).
    for (size_t at = 0; at < entryBytes_; at += 64) __builtin_prefetch(data + at);
    recent_[number] = 1;
    return byPage_[number];
  }
  if (off % kPage != 0 || off < kPage || int64_t(off) + kPage > fileSize_)
    file_.fail("page " + hexOffset(off) + " lies outside the file");
  size_t first = number, last = number + 1;
  if (ring_.size() + kReadAhead <= cacheLimit_) {
    first = std::max<size_t>(1, number / kReadAhead * kReadAhead);
    last = std::min(byPage_.size(), number / kReadAhead * kReadAhead + kReadAhead);
  }
  unsigned char group[kReadAhead * kPage + kPad];  // a page's last copy may read past it
  // A file cut short since it was opened leaves out the neighbours past its end.
  size_t got = file_.readAt(int64_t(first) * kPage, group, (last - first) * kPage);
  if (got < (number + 1 - first) * kPage) file_.fail("page " + hexOffset(off) + " lies past the end of the file");
  last = first + got / kPage;
  PageRef wanted;
  for (size_t n = first; n < last; ++n) {
    if (n != number && byPage_[n]) continue;
    const unsigned char* raw = group + (n - first) * kPage;
    std::string problem = pageProblem(raw);
    if (n == number && !problem.empty()) file_.fail("page " + hexOffset(off) + " " + problem);
    if (!problem.empty()) continue;
    if (n == number)
      wanted = cache(off, decode(raw));
    else
      cache(uint32_t(n * kPage), decode(raw));
  }
  return wanted;
}

// Keeps a page just read: the cache grows to its budget, then recycles the
// first slot not used since the hand last passed it.
PageRef NtxFile::cache(uint32_t off, PageRef p) {
  uint32_t number = off / kPage;
  if (ring_.size() < cacheLimit_) {
    ring_.push_back(number);
  } else {
    while (recent_[ring_[hand_]]) recent_[ring_[hand_]] = 0, hand_ = (hand_ + 1) % ring_.size();
    byPage_[ring_[hand_]] = PageRef();
    ring_[hand_] = number;
    hand_ = (hand_ + 1) % ring_.size();
  }
  byPage_[number] = p;
  recent_[number] = 1;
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
  while (!c.path.empty() && c.path.back().idx >= c.path.back().page->count) c.path.pop_back();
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
    top.idx = top.page->count;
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

// The keys of a page are compared as big-endian 64-bit words on their first
// 8 bytes (masked to the search's length), counting those below the search
// without branching: first the samples, which pick the block, then that
// block's entries. A run of keys that tie on those bytes is settled on the
// bytes after. Keys are sorted on the page, so the count is the lower bound.
int NtxFile::lowerBound(const NtxPage& p, std::string_view search) const {
  const size_t len = std::min(search.size(), size_t(keySize_)), w = std::min<size_t>(len, 8);
  unsigned char head[8] = {};
  std::memcpy(head, search.data(), w);
  const uint64_t mask = w == 8 ? ~uint64_t(0) : ~(~uint64_t(0) >> (8 * w));
  const uint64_t want = be64(head) & mask;
  int below = 0;
  for (int j = 0; j < p.samples; ++j) below += (p.sample[j] & mask) < want;
  int lo = below * p.block;
  const int stop = std::min<int>(lo + p.block, p.count);
  for (int i = lo; i < stop; ++i) lo += (be64(keyAt(p, i)) & mask) < want;
  if (len > 8)
    while (lo < p.count && (be64(keyAt(p, lo)) & mask) == want &&
           std::memcmp(keyAt(p, lo) + 8, search.data() + 8, len - 8) < 0)
      ++lo;
  return lo;
}

bool NtxFile::seek(NtxCursor& c, std::string_view search) {
  c.path.clear();
  uint32_t off = root_;
  for (;;) {
    push(c, off, 0);
    auto& top = c.path.back();
    top.idx = lowerBound(*top.page, search);
    uint32_t ch = child(*top.page, top.idx);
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
  return {reinterpret_cast<const char*>(keyAt(*top.page, top.idx)), size_t(keySize_)};
}

uint32_t NtxFile::record(const NtxCursor& c) const {
  const auto& top = c.path.back();
  return recordAt(*top.page, top.idx);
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
