// One open NTX index: the header checked on open, pages read on demand (with
// their neighbours while the cache has room) through a bounded cache and checked
// before use (offsets inside the file, no page twice on a path, item slots inside
// the page, a child for every item of a branch and none in a leaf, every leaf at
// one depth), decoded for searching, cursors that walk the B-tree in key order,
// prefix seeks, and building a new index file in the runtime's page layout.
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/table/fileio.h"
#include "platform/table/littleendian.h"

namespace kv::table {

// A page as kept after its checks, laid out for searching in the bytes that
// follow it in its allocation (data()): one entry per key, its record number
// then its keySize bytes, side by side and followed by 16 zero bytes so that
// any key loads as one 64-bit word; on an inner page, at childrenAt, the child
// page left of each key and right of the last. A leaf has no children (all 0)
// and no room for them. The first 8 bytes of the keys at block, 2 * block, ...
// (at most 7) sit next to the count, so a search reads them, then one block.
struct NtxPage {
  uint32_t refs = 0;
  uint16_t count = 0, childrenAt = 0;
  uint8_t block = 1, samples = 0;
  bool leaf = false;
  uint64_t sample[7] = {};
  const unsigned char* data() const { return reinterpret_cast<const unsigned char*>(this + 1); }
  unsigned char* data() { return reinterpret_cast<unsigned char*>(this + 1); }
};

// Shared ownership of a page by the cache and the cursors standing on it, so a
// page recycled by the cache lives on under a cursor. Counted without atomics:
// the engine runs on one thread.
class PageRef {
 public:
  PageRef() = default;
  // A new page with room for `bytes` of data.
  static PageRef make(size_t bytes) { return PageRef(new (::operator new(sizeof(NtxPage) + bytes)) NtxPage); }
  PageRef(const PageRef& o) : p_(o.p_) { if (p_) ++p_->refs; }
  PageRef(PageRef&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  PageRef& operator=(PageRef o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~PageRef() {
    if (p_ && --p_->refs == 0) ::operator delete(p_);
  }
  const NtxPage& operator*() const { return *p_; }
  const NtxPage* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // The page's bytes while it is being filled, before it is shared.
  NtxPage& fill() { return *p_; }

 private:
  explicit PageRef(NtxPage* p) : p_(p) { ++p_->refs; }
  NtxPage* p_ = nullptr;
};

// A position in an index: the path from the root; the last level's idx is the
// current key, the others the child each level descended into.
struct NtxCursor {
  struct Level {
    PageRef page;
    uint32_t off = 0;
    int idx = 0;
  };
  std::vector<Level> path;
  bool onKey() const { return !path.empty(); }
};

// Max keys per page the way the runtime computes it for key size k.
int ntxMaxItems(int k);

// Pages an index keeps in memory by default (a decoded page takes 0.1 to 1.1 KiB).
constexpr size_t kNtxCachePages = 24 * 1024;

class NtxFile {
 public:
  // Opens and checks the header page only.
  void open(const std::string& path, bool shared);
  // Writes a new index file: `keys` holds the k-byte key of every record in
  // record order, `recs` the record numbers to index in key order. Replaces any
  // old file.
  static void write(const std::string& path, const std::string& keyText, int k, int dec, bool unique,
                    const std::vector<char>& keys, const std::vector<uint32_t>& recs);

  const std::string& label() const { return file_.label(); }
  const std::string& path() const { return file_.path(); }
  const std::string& keyText() const { return keyText_; }
  int keySize() const { return keySize_; }
  int keyDec() const { return keyDec_; }
  bool unique() const { return unique_; }

  // Cursor movement; each returns false (cursor emptied) when it runs off the end.
  bool first(NtxCursor& c);
  bool last(NtxCursor& c);
  bool next(NtxCursor& c);
  bool prev(NtxCursor& c);
  // Positions on the first key whose first search.size() bytes are >= search;
  // false when there is none.
  bool seek(NtxCursor& c, std::string_view search);
  // Positions exactly on (key, rec); false when that entry is not in the index.
  bool find(NtxCursor& c, std::string_view key, uint32_t rec);
  // Positions on the entry of record rec by walking the whole index.
  bool findRecord(NtxCursor& c, uint32_t rec);

  std::string_view key(const NtxCursor& c) const;
  uint32_t record(const NtxCursor& c) const;

  // Drops the cache and re-reads the header when the file changed on disk;
  // returns true when it changed (cursors must then be re-positioned).
  bool refresh();
  bool shared() const { return shared_; }
  // Pages this index may keep in memory (at least 1); the cache grows to this
  // budget, then recycles the least recently used pages.
  void setCacheLimit(size_t pages);
  size_t cachedPages() const { return ring_.size(); }

 private:
  void readHeader();
  void clearCache();
  PageRef page(uint32_t off);
  PageRef cache(uint32_t off, PageRef p);
  std::string pageProblem(const unsigned char* raw) const;
  PageRef decode(const unsigned char* raw) const;
  void push(NtxCursor& c, uint32_t off, int idx);
  // Checks that the leaf c stands in lies at the depth of every other leaf.
  void reachedLeaf(const NtxCursor& c);
  const unsigned char* keyAt(const NtxPage& p, int i) const { return p.data() + size_t(i) * size_t(keySize_ + 4) + 4; }
  uint32_t recordAt(const NtxPage& p, int i) const { return u32(keyAt(p, i) - 4); }
  uint32_t child(const NtxPage& p, int i) const { return p.leaf ? 0 : u32(p.data() + p.childrenAt + 4 * i); }
  int lowerBound(const NtxPage& p, std::string_view search) const;
  bool descendLeft(NtxCursor& c, uint32_t off);
  bool descendRight(NtxCursor& c, uint32_t off);
  bool settleForward(NtxCursor& c);
  bool settleBackward(NtxCursor& c);

  RawFile file_;
  bool shared_ = false;
  FileSignature sig_;
  uint16_t counter_ = 0;
  uint32_t root_ = 0;
  int keySize_ = 0, keyDec_ = 0, itemSize_ = 0, maxItems_ = 0;
  size_t entryBytes_ = 0;  // the entries of a full page
  bool unique_ = false;
  std::string keyText_;
  int64_t fileSize_ = 0;
  int leafDepth_ = 0;  // path length to the leaves, 0 until one is reached

  size_t cacheLimit_ = kNtxCachePages;
  // By page number (offset / 1024): the cached page or null, and whether it
  // was used since the clock hand last passed it. One entry per page of the
  // file, so a lookup is an index, not a hash.
  std::vector<PageRef> byPage_;
  std::vector<uint8_t> recent_;
  std::vector<uint32_t> ring_;  // the cached pages' numbers, swept by the hand
  size_t hand_ = 0;
};

}  // namespace kv::table
