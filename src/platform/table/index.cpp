// Opening, choosing and building the NTX indexes of a work area.
#include <algorithm>
#include <cstring>

#include "platform/error.h"
#include "platform/os/os.h"
#include "platform/table/area.h"
#include "platform/table/codec.h"

namespace kv {

using namespace kv::table;

namespace {

std::string withNtx(const std::string& file) {
  return os::baseName(file).find('.') == std::string::npos ? file + ".NTX" : file;
}

void openIndex(Area& a, const std::string& path, KeyFn key) {
  auto ix = std::make_unique<OpenIndex>();
  ix->ntx.open(path, a.dbf->shared());
  if (!key) {
    auto& compiler = engine().compiler;
    if (!compiler)
      throw RuntimeError(1020, ix->ntx.label() + ": cannot evaluate the key expression (no compiler installed)",
                         ix->ntx.label(), "DBFNTX");
    try {
      AreaScope scope(a.number);
      key = compiler(ix->ntx.keyText());
    } catch (const RuntimeError& e) {
      throw RuntimeError(1020, ix->ntx.label() + ": key expression '" + ix->ntx.keyText() +
                                   "' does not compile: " + e.description(),
                         ix->ntx.label(), "DBFNTX");
    }
  }
  ix->key = std::move(key);
  a.indexes.push_back(std::move(ix));
}

}  // namespace

void DBSETINDEX(const std::string& file) {
  Area& a = usedArea("DBSETINDEX");
  std::string wanted = withNtx(file);
  auto path = os::findFile(wanted);
  if (!path) throw RuntimeError(1001, fileLabel(wanted) + ": file not found", fileLabel(wanted), "DBFNTX");
  openIndex(a, *path, nullptr);
  if (a.order == 0) {
    a.order = 1;
    DBGOTOP();
  }
}

void DBCLEARIND() {
  Area& a = currentArea();
  a.indexes.clear();
  a.order = 0;
}

int DBSETORDER(int n) {
  Area& a = currentArea();
  int previous = a.order;
  if (a.dbf && n >= 0 && n <= int(a.indexes.size()) && n != a.order) {
    a.order = n;
    for (auto& ix : a.indexes) ix->synced = false;
  }
  return previous;
}

std::string INDEXKEY(int n) {
  Area& a = currentArea();
  if (n == 0) n = a.order;
  return n >= 1 && n <= int(a.indexes.size()) ? a.indexes[size_t(n - 1)]->ntx.keyText() : std::string();
}

int INDEXORD() { return currentArea().order; }

void DBCREATEIND(const std::string& file, const std::string& keyText, KeyFn key, bool unique) {
  Area& a = usedArea("DBCREATEIND");
  if (!key) throw RuntimeError(1003, "Argument error", "DBCREATEIND key", "DBCMD");
  std::string path = withNtx(file);
  if (auto existing = os::findFile(path)) path = *existing;
  checkChanges(a, true);
  AreaScope scope(a.number);

  // The blank record fixes the key's type and size, as the runtime does.
  goPhantom(a);
  Value probe = key();
  int k = 0, dec = 0;
  switch (probe.type()) {
    case Type::Text: k = int(probe.text().size()); break;
    case Type::Number: k = probe.number().width, dec = probe.number().decimals; break;
    case Type::Date: k = 8; break;
    case Type::Logical: k = 1; break;
    default: throw RuntimeError(1020, fileLabel(path) + ": the key expression gives no text, number, date or logical",
                                fileLabel(path), "DBFNTX");
  }
  if (k < 1 || k > 256)
    throw RuntimeError(1020, fileLabel(path) + ": key size " + std::to_string(k) + " is not 1 to 256", fileLabel(path),
                       "DBFNTX");

  long count = a.dbf->count();
  std::vector<char> keys(static_cast<size_t>(count) * static_cast<size_t>(k));
  for (long r = 1; r <= count; ++r) {
    a.recno = r;
    a.eof = false;
    a.loaded = false;
    Value v = key();
    char* dst = keys.data() + size_t(r - 1) * size_t(k);
    if (v.type() != probe.type())
      throw RuntimeError(1020, fileLabel(path) + ": the key expression changes type at record " + std::to_string(r),
                         fileLabel(path), "DBFNTX");
    if (v.isText()) {
      const std::string& t = v.text();
      size_t n = std::min(t.size(), size_t(k));
      std::memcpy(dst, t.data(), n);
      std::memset(dst + n, ' ', size_t(k) - n);
    } else {
      std::string b = keyBytes(v, k, dec);
      std::memcpy(dst, b.data(), size_t(k));
    }
  }

  // Order by (key bytes, record number): a big-endian prefix first, then the rest.
  struct Entry {
    uint64_t prefix;
    uint32_t rec;
  };
  std::vector<Entry> order(static_cast<size_t>(count));
  size_t pre = std::min<size_t>(8, size_t(k));
  for (long r = 0; r < count; ++r) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(keys.data()) + size_t(r) * size_t(k);
    uint64_t x = 0;
    for (size_t i = 0; i < 8; ++i) x = x << 8 | (i < pre ? p[i] : 0);
    order[size_t(r)] = Entry{x, uint32_t(r + 1)};
  }
  auto keyOf = [&](const Entry& e) { return keys.data() + size_t(e.rec - 1) * size_t(k); };
  // Stable radix sort on the prefix, 16 bits a pass, keeps equal prefixes in
  // record order; passes over a digit every key shares are skipped.
  {
    std::vector<Entry> tmp(order.size());
    std::vector<size_t> count(65537);
    for (int pass = 0; pass < 4; ++pass) {
      int shift = 16 * pass;
      std::fill(count.begin(), count.end(), 0);
      for (const Entry& e : order) ++count[((e.prefix >> shift) & 0xFFFF) + 1];
      if (std::find(count.begin() + 1, count.end(), order.size()) != count.end()) continue;
      for (size_t i = 0; i < 65536; ++i) count[i + 1] += count[i];
      for (const Entry& e : order) tmp[count[(e.prefix >> shift) & 0xFFFF]++] = e;
      order.swap(tmp);
    }
  }
  if (k > 8) {
    for (size_t i = 0; i < order.size();) {
      size_t j = i + 1;
      while (j < order.size() && order[j].prefix == order[i].prefix) ++j;
      if (j - i > 1)
        std::sort(order.begin() + long(i), order.begin() + long(j), [&](const Entry& x, const Entry& y) {
          int c = std::memcmp(keyOf(x) + 8, keyOf(y) + 8, size_t(k) - 8);
          return c != 0 ? c < 0 : x.rec < y.rec;
        });
      i = j;
    }
  }

  // Keys of up to 8 bytes are their prefix, which spares a gather through `keys`.
  std::vector<char> sorted;
  std::vector<uint32_t> recs;
  sorted.reserve(keys.size());
  recs.reserve(order.size());
  char buf[8];
  for (size_t i = 0; i < order.size(); ++i) {
    const char* kp;
    if (k <= 8) {
      for (int b = 0; b < 8; ++b) buf[b] = char(order[i].prefix >> (56 - 8 * b));
      kp = buf;
      if (unique && i > 0 && order[i].prefix == order[i - 1].prefix) continue;
    } else {
      kp = keyOf(order[i]);
      if (unique && i > 0 && std::memcmp(kp, keyOf(order[i - 1]), size_t(k)) == 0) continue;
    }
    sorted.insert(sorted.end(), kp, kp + k);
    recs.push_back(order[i].rec);
  }
  std::vector<Entry>().swap(order);
  NtxFile::write(path, keyText, k, dec, unique, sorted, recs);

  a.indexes.clear();
  a.order = 0;
  openIndex(a, path, std::move(key));
  a.order = 1;
  DBGOTOP();
}

}  // namespace kv
