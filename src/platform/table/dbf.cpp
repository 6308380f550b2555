/*
 * Parses a dBASE III table header, checks it against the real file size, and serves records from
 * memory. Neighbouring records come through 32 KiB blocks, scattered ones through a smaller slot
 * cache. A write goes to the file first, then drops the cached bytes it made stale, then rewrites
 * the date and count in the header. That last step also stores the file's signature, which
 * refresh() compares later to notice changes made elsewhere. Memo texts live in a second file, and
 * the table's fields refer to them by block number.
 */
#include "platform/table/dbf.h"
#include "platform/table/table.h"

#include <algorithm>
#include <cstring>

#include "platform/date.h"
#include "platform/error.h"
#include "platform/os/os.h"
#include "platform/table/littleendian.h"
#include "platform/table/tablewriter.h"
#include "platform/text.h"

namespace kv::table {

namespace {

constexpr size_t kBlockSize = 32 * 1024;
constexpr size_t kBlockCount = 128;  // 4 MiB of records per table

}  // namespace

[[noreturn]] void structureError(const std::string& file, const std::string& what) {
  throw RuntimeError(1020, fileLabel(file) + ": " + what, fileLabel(file), "DBFNTX");
}

// The memo file beside a table: same base name, extension DBT in any case.
std::string memoPathFor(const std::string& dbfPath, bool forCreate) {
  std::string base = dbfPath;
  auto dot = base.rfind('.');
  // A dot counts as the start of an extension only when no slash follows it: "data.d/cust" becomes
  // "data.d/cust.DBT", while "cust.dbf" becomes "cust.DBT".
  if (dot != std::string::npos && base.find('/', dot) == std::string::npos) base.resize(dot);
  std::string wanted = base + ".DBT";
  if (forCreate) return wanted;
  if (auto found = findTableFile(wanted)) return *found;
  return wanted;
}

// ---- DbtFile ----------------------------------------------------------------

void DbtFile::open(const std::string& path, bool readOnly) {
  file_.open(path, readOnly);
  unsigned char head[4];
  if (file_.readAt(0, head, 4) != 4) file_.fail("truncated memo header");
}

std::string DbtFile::read(uint32_t block) const {
  // Block 0 is the header, so a zero reference stands for an empty memo.
  if (block == 0) return {};
  int64_t off = int64_t(block) * kMemoBlock;
  int64_t size = file_.size();
  if (off >= size)
    file_.fail("memo block " + std::to_string(block) + " lies past the end of the file");
  std::string out;
  char buf[4096];
  while (off < size) {
    size_t n = file_.readAt(off, buf, sizeof buf);
    if (n == 0) break;
    // The first 0x1A ends the text, however many chunks it spans. A text without one runs to the
    // end of the file.
    if (auto* end = static_cast<char*>(std::memchr(buf, 0x1A, n))) {
      out.append(buf, size_t(end - buf));
      return out;
    }
    out.append(buf, n);
    off += int64_t(n);
  }
  return out;
}

uint32_t DbtFile::append(std::string_view text) {
  // read() stops at the first 0x1A, so a text holding one would come back cut short.
  if (text.find('\x1A') != std::string_view::npos) file_.fail("a memo text cannot hold the byte 0x1A");
  unsigned char head[4];
  file_.readExact(0, head, 4, "memo header");
  int64_t size = file_.size();
  // Never overwrite blocks the header forgot: start past the end of the file.
  int64_t next = std::max<int64_t>({int64_t(u32(head)), (size + kMemoBlock - 1) / kMemoBlock, 1});
  // Two end bytes are added before rounding up: 510 characters fill exactly one block, 511 need
  // two.
  int64_t blocks = (int64_t(text.size()) + 2 + kMemoBlock - 1) / kMemoBlock;
  // Block numbers are stored in 32 bits, and the next free number written to the header must fit
  // as well.
  if (next + blocks > 0xFFFFFFFFLL) file_.fail("memo file is full");
  std::string data(text);
  data += "\x1A\x1A";
  // The text is written before the header. If the header write fails, the file has already grown,
  // so the next append still starts behind this text.
  file_.writeAt(next * kMemoBlock, data);
  char nh[4];
  put32(nh, uint32_t(next + blocks));
  file_.writeAt(0, std::string_view(nh, 4));
  return uint32_t(next);
}

// ---- DbfFile: opening and the header ----------------------------------------

void DbfFile::open(const std::string& path, bool readOnly, bool shared) {
  shared_ = shared;
  file_.open(path, readOnly);
  readHeader(true);
  blocks_.assign(kBlockCount, Block{});
  // Only version byte 0x83 announces a memo file; for 0x03 none is looked for.
  if (version_ == 0x83) {
    auto d = std::make_unique<DbtFile>();
    try {
      // The memo file is opened for writing only if the table itself could be.
      d->open(memoPathFor(path, false), readOnly || !file_.writable());
      dbt_ = std::move(d);
    } catch (const RuntimeError&) {
      dbt_.reset();  // memo fields report the missing file when read
    }
  }
}

// Everything is parsed into locals and the members are set only at the end, so a header that fails
// a check leaves the previous description and signature in place.
void DbfFile::readHeader(bool first) {
  const std::string& name = file_.path();
  // The signature is taken before the bytes are read. A change that lands in between then differs
  // from the stored signature and is picked up by the next refresh().
  FileSignature sig = file_.signature();
  unsigned char h[32];
  size_t got = file_.readAt(0, h, 32);
  if (got < 32) structureError(name, "truncated header (" + std::to_string(got) + " bytes)");
  int version = h[0];
  if (version != 0x03 && version != 0x83) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", version);
    structureError(name, std::string("not a dBASE III table (version byte ") + hex + ")");
  }
  int headerLen = u16(h + 8), recordLen = u16(h + 10);
  long headerCount = long(u32(h + 4));
  if (headerLen < 32 + 32 + 1)
    structureError(name, "header length " + std::to_string(headerLen) + " too small for one field");
  if (headerLen > sig.size)
    structureError(name, "header length " + std::to_string(headerLen) + " larger than the file (" +
                             std::to_string(sig.size) + " bytes)");
  std::vector<unsigned char> hdr(static_cast<size_t>(headerLen));
  file_.readExact(0, hdr.data(), hdr.size(), "header");

  std::vector<FieldInfo> fields;
  // Byte 0 of each record is the deletion flag, so the first field starts at offset 1.
  int offset = 1;
  // Descriptors are 32 bytes each and end at 0x0D, or where the header has no room for another
  // whole one.
  for (int off = 32; off + 32 <= headerLen && hdr[size_t(off)] != 0x0D; off += 32) {
    const unsigned char* d = hdr.data() + off;
    FieldInfo f;
    size_t n = 0;
    while (n < 11 && d[n] != 0) ++n;
    f.name = text::upper(std::string_view(reinterpret_cast<const char*>(d), n));
    f.type = char(d[11]);
    if (f.type >= 'a' && f.type <= 'z') f.type = char(f.type - 'a' + 'A');
    std::string which = "field " + std::to_string(fields.size() + 1) + " (" + f.name + ")";
    switch (f.type) {
      // Character fields use the decimals byte as the high byte of the length: 44 and 1 give 44 +
      // 256 = 300.
      case 'C': f.len = d[16] + 256 * d[17]; break;
      case 'N': f.len = d[16], f.dec = d[17]; break;
      case 'D': case 'L': case 'M': f.len = d[16]; break;
      default: structureError(name, which + " has unsupported type '" + std::string(1, f.type) + "'");
    }
    // Dates, logicals and memo references have one permitted width; 0 here means that any non-zero
    // width will do.
    int want = f.type == 'D' ? 8 : f.type == 'L' ? 1 : f.type == 'M' ? 10 : 0;
    if (f.len == 0 || (want && f.len != want))
      structureError(name, which + " has length " + std::to_string(f.len));
    if (f.type == 'N' && f.dec >= f.len && f.dec > 0)
      structureError(name, which + " has " + std::to_string(f.dec) + " decimals in width " +
                               std::to_string(f.len));
    f.offset = offset;
    offset += f.len;
    if (offset > 65536) structureError(name, which + " ends past the largest record");
    fields.push_back(std::move(f));
  }
  if (fields.empty()) structureError(name, "no field descriptors");
  // The widths plus the flag byte must give the stored record length: C 10 and N 5 make 1 + 10 + 5
  // = 16. This also rules out a zero divisor below.
  if (recordLen != offset)
    structureError(name, "record length " + std::to_string(recordLen) + " disagrees with the fields (" +
                             std::to_string(offset) + ")");
  // The division drops a trailing end marker: 258 bytes with a 97-byte header and 16-byte records
  // leave 161 / 16 = 10 records.
  long fileCount = long((sig.size - headerLen) / recordLen);
  if (first && headerCount > fileCount)
    structureError(name, "record count " + std::to_string(headerCount) + " larger than the file holds (" +
                             std::to_string(fileCount) + ")");
  // On a refresh the layout must match the one already in use, since FieldInfo values handed out
  // earlier would otherwise point at the wrong bytes. Offsets follow from the lengths and need no
  // comparison.
  if (!first) {
    bool same = fields.size() == fields_.size() && headerLen == headerLen_;
    for (size_t i = 0; same && i < fields.size(); ++i)
      same = fields[i].name == fields_[i].name && fields[i].type == fields_[i].type &&
             fields[i].len == fields_[i].len && fields[i].dec == fields_[i].dec;
    if (!same) structureError(name, "the table's structure was changed by another program");
  }
  version_ = version;
  headerLen_ = headerLen;
  recordLen_ = recordLen;
  headerCount_ = headerCount;
  // The working count comes from the file size; the header's own count is kept apart in
  // headerCount_.
  count_ = fileCount;
  std::memcpy(date_, h + 1, 3);
  fields_ = std::move(fields);
  byName_.clear();
  // emplace keeps the first entry, so of two fields with the same name the earlier one is found.
  for (size_t i = 0; i < fields_.size(); ++i) byName_.emplace(fields_[i].name, int(i));
  sig_ = sig;
}

std::string DbfFile::lastUpdate() const {
  int y = date_[0];
  // Years from 100 up count from 1900 (124 is 2024). Below that, 80 to 99 fall in the 1900s and 0
  // to 79 in the 2000s.
  y = y >= 100 ? 1900 + y : (y < 80 ? 2000 + y : 1900 + y);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, date_[1] % 100, date_[2] % 100);
  return buf;
}

int DbfFile::fieldIndex(std::string_view upper) const {
  auto it = byName_.find(std::string(upper));
  return it == byName_.end() ? -1 : it->second;
}

bool DbfFile::refresh() {
  if (file_.currentSignature() == sig_) return false;
  // Caches are emptied before the header is read again, so that no old bytes survive under the new
  // count. If readHeader() throws, sig_ stays old and the next call tries again.
  for (auto& b : blocks_) b = Block{};
  blockIndex_.clear();
  last_ = nullptr;
  std::fill(recSlots_.begin(), recSlots_.end(), 0);
  readHeader(false);
  return true;
}

// ---- Records ----------------------------------------------------------------

const DbfFile::Block& DbfFile::block(int64_t number) {
  // Sequential reads mostly stay in one block, and this skips the hash lookup for them.
  if (last_ && last_->number == number) return *last_;
  auto it = blockIndex_.find(number);
  if (it != blockIndex_.end()) {
    blocks_[it->second].used = true;
    return *(last_ = &blocks_[it->second]);
  }
  while (blocks_[hand_].used) blocks_[hand_].used = false, hand_ = (hand_ + 1) % blocks_.size();
  // The hand has passed over recently used blocks, clearing their flags, and stopped at the first
  // unused one. One full round clears every flag, so the search ends. The returned reference holds
  // only until this slot is reused.
  Block& b = blocks_[hand_];
  hand_ = (hand_ + 1) % blocks_.size();
  if (b.number >= 0) blockIndex_.erase(b.number);
  b.data.resize(kBlockSize);
  // The last block of the file is usually short; len records how much of it is real, and
  // readRecord() checks against it.
  b.len = file_.readAt(number * int64_t(kBlockSize), b.data.data(), kBlockSize);
  b.number = number;
  b.used = true;
  blockIndex_[number] = size_t(&b - blocks_.data());
  return *(last_ = &b);
}

void DbfFile::readRecord(long rec, char* out) {
  // Records count from 1: with a 97-byte header and 16-byte records, record 3 starts at 97 + 2 *
  // 16 = 129.
  int64_t off = headerLen_ + int64_t(rec - 1) * recordLen_;
  size_t need = size_t(recordLen_);
  // Records visited out of file order (index order) are read one by one and
  // kept in a small cache; a record next to the previous one loads its block.
  bool near = rec == lastRec_ + 1 || rec == lastRec_ - 1 || rec == lastRec_;
  lastRec_ = rec;
  if (!near && !blockIndex_.contains(off / int64_t(kBlockSize))) {
    if (recSlots_.empty()) {
      // About 1 MiB of slots, held between 16 and 512: 4000-byte records get 262 slots, 200-byte
      // records get 512.
      recSlots_.assign(std::clamp<size_t>((1 << 20) / need, 16, 512), 0);
      recBytes_.resize(recSlots_.size() * need);
    }
    // Each record has one possible slot, so with 262 slots records 1 and 263 displace each other.
    size_t slot = size_t(rec) % recSlots_.size();
    char* cached = recBytes_.data() + slot * need;
    if (recSlots_[slot] != rec) {
      // The slot is marked empty first, so a failed read cannot leave the old record number on
      // overwritten bytes.
      recSlots_[slot] = 0;
      if (file_.readAt(off, cached, need) != need) file_.fail("record " + std::to_string(rec) + " lies past the end of the file");
      recSlots_[slot] = rec;
    }
    std::memcpy(out, cached, need);
    return;
  }
  // A record may cross a block boundary, so it is copied piece by piece.
  while (need > 0) {
    int64_t bn = off / int64_t(kBlockSize);
    size_t in = size_t(off % int64_t(kBlockSize));
    const Block& b = block(bn);
    size_t take = std::min(need, kBlockSize - in);
    if (in + take > b.len) file_.fail("record " + std::to_string(rec) + " lies past the end of the file");
    std::memcpy(out, b.data.data() + in, take);
    out += take, off += int64_t(take), need -= take;
  }
}

void DbfFile::copyField(const FieldInfo& f, char* out) {
  // Reads about 1 MiB of whole records at a time, and at least one record however long it is.
  const size_t len = size_t(recordLen_), per = std::max<size_t>(1, (1 << 20) / len);
  std::vector<char> buf(per * len);
  for (long rec = 1; rec <= count_;) {
    size_t n = std::min<size_t>(per, size_t(count_ - rec + 1));
    file_.readExact(headerLen_ + int64_t(rec - 1) * recordLen_, buf.data(), n * len, "a record");
    for (size_t i = 0; i < n; ++i, out += f.len) std::memcpy(out, buf.data() + i * len + size_t(f.offset), size_t(f.len));
    rec += long(n);
  }
}

// Drops the blocks a write touched instead of patching them. Reloading also renews their length,
// without which an appended record would seem to lie past the end. The record slots are all
// cleared.
void DbfFile::cachePut(int64_t off, std::string_view bytes) {
  int64_t first = off / int64_t(kBlockSize), last = (off + int64_t(bytes.size())) / int64_t(kBlockSize);
  for (int64_t bn = first; bn <= last; ++bn) {
    auto it = blockIndex_.find(bn);
    if (it == blockIndex_.end()) continue;
    blocks_[it->second] = Block{};
    blockIndex_.erase(it);
  }
  last_ = nullptr;
  std::fill(recSlots_.begin(), recSlots_.end(), 0);
}

void DbfFile::touchHeader() {
  Civil c = civilFromJulian(julianToday());
  char h[7];
  h[0] = char(c.year % 100), h[1] = char(c.month), h[2] = char(c.day);
  // The count follows the three date bytes, so one 7-byte write at offset 1 covers both.
  put32(h + 3, uint32_t(count_));
  file_.writeAt(1, std::string_view(h, 7));
  std::memcpy(date_, h, 3);
  headerCount_ = count_;
  cachePut(0, std::string_view(h, 8));
  // Taken after the last write, so that refresh() does not mistake this object's own change for a
  // foreign one.
  sig_ = file_.signature();
}

// The position is computed without a range check: rec must exist and the bytes must end within the
// record.
void DbfFile::writeInRecord(long rec, int off, std::string_view bytes) {
  int64_t pos = headerLen_ + int64_t(rec - 1) * recordLen_ + off;
  file_.writeAt(pos, bytes);
  cachePut(pos, bytes);
  touchHeader();
}

long DbfFile::appendBlank() {
  // Picks up records added by other programs; with an old count the new record would land on top
  // of one of theirs.
  if (shared_) refresh();
  std::string rec(size_t(recordLen_), ' ');
  // The end marker follows the last record. The next append starts at that same position and
  // overwrites it.
  rec += '\x1A';
  int64_t pos = headerLen_ + int64_t(count_) * recordLen_;
  file_.writeAt(pos, rec);
  cachePut(pos, rec);
  ++count_;
  touchHeader();
  return count_;
}

std::string DbfFile::readMemo(std::string_view fieldBytes, long rec) const {
  // Blanks (or NULs) around one run of digits; anything else is damage, not a
  // block number to guess at.
  auto blank = [](char c) { return c == ' ' || c == '\0'; };
  size_t b = 0, e = fieldBytes.size();
  while (b < e && blank(fieldBytes[b])) ++b;
  while (e > b && blank(fieldBytes[e - 1])) --e;
  uint32_t block = 0;
  for (size_t i = b; i < e; ++i) {
    char c = fieldBytes[i];
    if (c < '0' || c > '9')
      file_.fail("the memo field of record " + std::to_string(rec) + " holds no block number");
    // The limit is 429496728, so that adding any further digit still fits in 32 bits.
    if (block > (0xFFFFFFFFu - 9) / 10) file_.fail("memo block number out of range");
    block = block * 10 + uint32_t(c - '0');
  }
  // Comes before the memo file check, so empty memos can be read even when that file is missing.
  if (block == 0) return {};
  if (!dbt_) throw RuntimeError(1020, fileLabel(memoPathFor(path(), true)) + ": memo file missing or unreadable",
                                fileLabel(memoPathFor(path(), true)), "DBFNTX");
  return dbt_->read(block);
}

// Each non-empty text goes into new blocks; those of the text it replaces are not reused.
std::string DbfFile::writeMemo(std::string_view text) {
  if (text.empty()) return std::string(10, ' ');
  if (!dbt_) throw RuntimeError(1020, fileLabel(memoPathFor(path(), true)) + ": memo file missing or unreadable",
                                fileLabel(memoPathFor(path(), true)), "DBFNTX");
  std::string n = std::to_string(dbt_->append(text));
  // A 32-bit number has at most 10 digits, so the padding cannot go negative. Block 123 becomes
  // seven spaces and "123".
  return std::string(10 - n.size(), ' ') + n;
}

// ---- Creating ---------------------------------------------------------------

void DbfFile::create(const std::string& path, const std::vector<FieldSpec>& specs) {
  TableWriter(path, specs).commit();
}

}  // namespace kv::table

namespace kv {
std::string memoFileOf(const std::string& tablePath) { return table::memoPathFor(tablePath, false); }
}  // namespace kv
