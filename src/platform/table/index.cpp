// Opening, choosing and building the NTX indexes of a work area.
#include <algorithm>
#include <array>
#include <bit>
#include <utility>
#include <cstring>

#include "platform/error.h"
#include "platform/os/os.h"
#include "platform/table/area.h"
#include "platform/table/codec.h"
#include "platform/text.h"

namespace kv {

using namespace kv::table;

namespace {

std::string withNtx(const std::string& file) {
  return os::baseName(file).find('.') == std::string::npos ? file + ".NTX" : file;
}

// Why a key value cannot be what an index of key size k holds, whose first key
// (if any) is `first`; "" when it can. Numbers are stored as digits, '.' and the
// bytes 0x23-0x2C, dates as eight digits or blanks, logicals as T or F.
std::string keyMisfit(const Value& v, int k, const std::string* first) {
  auto all = [&](auto ok) { return !first || std::all_of(first->begin(), first->end(), ok); };
  switch (v.type()) {
    case Type::Text:
      if (int(v.text().size()) != k)
        return "it gives a text of length " + std::to_string(v.text().size()) + ", the index's keys have " +
               std::to_string(k);
      return "";
    case Type::Number:
      return all([](char c) { return c >= 0x23 && c <= '9'; }) ? "" : "it gives a number, the index holds text";
    case Type::Date:
      if (k != 8 || !(all([](char c) { return c >= '0' && c <= '9'; }) || all([](char c) { return c == ' '; })))
        return "it gives a date, the index holds something else";
      return "";
    case Type::Logical:
      if (k != 1 || !all([](char c) { return c == 'T' || c == 'F'; }))
        return "it gives a logical, the index holds something else";
      return "";
    default: return "it gives no text, number, date or logical";
  }
}

// Tries a key read from an index file on the table's blank record before the
// index is used: it must evaluate and give a value of the kind and size the
// index holds, so that an index built for another table is refused. The
// area's position is left as it was.
void checkKeyFits(Area& a, OpenIndex& ix) {
  const long recno = a.recno;
  const bool eof = a.eof, bof = a.bof, found = a.found;
  AreaScope scope(a.number);
  std::string why;
  try {
    goPhantom(a);
    Value probe = ix.key();
    NtxCursor c;
    std::string first;
    if (ix.ntx.first(c)) first = std::string(ix.ntx.key(c));
    why = keyMisfit(probe, ix.ntx.keySize(), first.empty() ? nullptr : &first);
  } catch (const RuntimeError& e) {
    if (e.operation() == ix.ntx.label()) throw;
    why = e.description() + (e.operation().empty() ? "" : " (" + e.operation() + ")");
  }
  goPhantom(a);
  a.recno = recno, a.eof = eof, a.bof = bof, a.found = found;
  if (!why.empty())
    throw RuntimeError(1020, ix.ntx.label() + ": key " + ix.ntx.keyText() + " does not fit table " + a.dbf->label() + ": " +
                                 why,
                       ix.ntx.label(), "DBFNTX");
}

void openIndex(Area& a, const std::string& path, KeyFn key) {
  auto ix = std::make_unique<OpenIndex>();
  ix->ntx.open(path, a.dbf->shared());
  ix->ntx.setCacheLimit(engine().indexCachePages);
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
    ix->key = std::move(key);
    checkKeyFits(a, *ix);
  }
  if (!ix->key) ix->key = std::move(key);
  a.indexes.push_back(std::move(ix));
}

// The field a key text names when it is just a character field of this table
// ("NAME", "alias->NAME"): its stored bytes are the key.
const FieldInfo* plainCharField(const Area& a, std::string_view keyText) {
  std::string name = text::trim(keyText);
  if (auto arrow = name.find("->"); arrow != std::string::npos) {
    std::string alias = text::upper(text::trim(name.substr(0, arrow)));
    if (alias != a.alias && alias != "FIELD" && alias != "_FIELD") return nullptr;
    name = text::trim(name.substr(arrow + 2));
  }
  int i = a.dbf->fieldIndex(text::upper(name));
  if (i < 0) return nullptr;
  const FieldInfo& f = a.dbf->fields()[size_t(i)];
  return f.type == 'C' ? &f : nullptr;
}

// Record numbers of n keys of k bytes (record order in `keys`) sorted by (key
// bytes, record number); unique keeps the first record of each key.
//
// Each byte position is ranked among the values that occur there, so a key
// packs into the few bits that tell keys apart (a position holding ten digits
// needs four bits, one where all keys agree none). As many leading positions
// as fit share a 64-bit word with the record index; a stable radix sort on the
// key bits keeps equal keys in record order, and positions that did not fit
// break the remaining ties.
std::vector<uint32_t> keyOrder(const std::vector<char>& keys, size_t n, size_t k, bool unique) {
  std::vector<uint32_t> recs;
  if (n == 0) return recs;
  const unsigned char* base = reinterpret_cast<const unsigned char*>(keys.data());
  const size_t scan = std::min<size_t>(k, 16);
  std::vector<std::array<uint32_t, 256>> hist(scan);
  for (size_t r = 0; r < n; ++r)
    for (size_t i = 0; i < scan; ++i) ++hist[i][base[r * k + i]];

  const int recBits = std::bit_width(n - 1);
  struct Position {
    size_t at;
    int bits;
    std::array<uint8_t, 256> rank;
  };
  std::vector<Position> used;
  int keyBits = 0;
  size_t covered = 0;
  for (; covered < scan; ++covered) {
    Position p{covered, 0, {}};
    unsigned distinct = 0;
    for (size_t v = 0; v < 256; ++v)
      if (hist[covered][v]) p.rank[v] = uint8_t(distinct++);
    p.bits = std::bit_width(distinct - 1);
    if (recBits + keyBits + p.bits > 64) break;
    keyBits += p.bits;
    if (p.bits > 0) used.push_back(p);
  }

  std::vector<uint64_t> order(n);
  for (size_t r = 0; r < n; ++r) {
    uint64_t x = 0;
    for (const Position& p : used) x = x << p.bits | p.rank[base[r * k + p.at]];
    order[r] = x << recBits | r;
  }
  if (keyBits > 0) {
    int passes = (keyBits + 11) / 12, digit = (keyBits + passes - 1) / passes;
    std::vector<uint64_t> tmp(n);
    std::vector<uint32_t> start(size_t(1) << digit);
    for (int shift = recBits; shift < recBits + keyBits; shift += digit) {
      uint64_t mask = (uint64_t(1) << digit) - 1;
      std::fill(start.begin(), start.end(), 0);
      for (uint64_t e : order) ++start[(e >> shift) & mask];
      uint32_t sum = 0;
      for (uint32_t& s : start) sum += std::exchange(s, sum);
      for (uint64_t e : order) tmp[start[(e >> shift) & mask]++] = e;
      order.swap(tmp);
    }
  }

  const uint64_t recMask = (uint64_t(1) << recBits) - 1;
  auto keyAt = [&](uint64_t e) { return base + (e & recMask) * k; };
  if (covered < k) {
    for (size_t i = 0; i < n;) {
      size_t j = i + 1;
      while (j < n && order[j] >> recBits == order[i] >> recBits) ++j;
      if (j - i > 1)
        std::sort(order.begin() + long(i), order.begin() + long(j), [&](uint64_t x, uint64_t y) {
          int c = std::memcmp(keyAt(x) + covered, keyAt(y) + covered, k - covered);
          return c != 0 ? c < 0 : (x & recMask) < (y & recMask);
        });
      i = j;
    }
  }
  recs.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    if (unique && i > 0 && order[i] >> recBits == order[i - 1] >> recBits &&
        (covered == k || std::memcmp(keyAt(order[i]), keyAt(order[i - 1]), k) == 0))
      continue;
    recs.push_back(uint32_t((order[i] & recMask) + 1));
  }
  return recs;
}

}  // namespace

void DBSETINDEX(const std::string& file) {
  Area& a = usedArea("DBSETINDEX");
  std::string wanted = withNtx(file);
  auto path = findTableFile(wanted);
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
  if (auto existing = findTableFile(path)) path = *existing;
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
  const FieldInfo* plain = plainCharField(a, keyText);
  if (plain && probe.isText() && plain->len == k) {
    a.dbf->copyField(*plain, keys.data());
  } else {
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
  }
  std::vector<uint32_t> recs = keyOrder(keys, size_t(count), size_t(k), unique);
  NtxFile::write(path, keyText, k, dec, unique, keys, recs);

  a.indexes.clear();
  a.order = 0;
  openIndex(a, path, std::move(key));
  a.order = 1;
  DBGOTOP();
}

}  // namespace kv
