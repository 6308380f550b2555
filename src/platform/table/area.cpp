/*
 * Keeps the numbered work areas, each with at most one open table, and reads and writes the fields
 * of the current one. Calls reach their table through the engine's current area, so selectArea or
 * an AreaScope decides what they act on. A move only sets recno and clears loaded; loadRecord
 * fetches the bytes when a field or the deletion flag is next needed. Writes go to the file first
 * and then into that cached record, so the two agree. Opening or closing a table raises the
 * generation number.
 */
#include "platform/table/area.h"

#include <time.h>

#include <algorithm>

#include "platform/error.h"
#include "platform/os/os.h"
#include "platform/table/codec.h"
#include "platform/text.h"

namespace kv {

using namespace kv::table;

namespace table {

EngineState gEngine;

// Area 1 exists from the start, so currentArea() can dereference cur without a test.
EngineState::EngineState() {
  areas.push_back(std::make_unique<Area>());
  areas.back()->number = 1;
  cur = areas.back().get();
}

void selectArea(int n) {
  // areaAt comes first because it throws on a bad number; current and cur then still name the old
  // area together.
  Area& a = areaAt(n);
  gEngine.current = n;
  gEngine.cur = &a;
}

Area& areaAt(int n) {
  auto& s = engine();
  if (n < 1 || n > 65535) throw RuntimeError(1003, "Invalid work area number", std::to_string(n), "DBFNTX");
  // Areas are created up to n without gaps, so that areas[n - 1] is area n. Each is held by
  // pointer, so growing the vector leaves existing Area references and cur valid.
  while (int(s.areas.size()) < n) {
    s.areas.push_back(std::make_unique<Area>());
    s.areas.back()->number = int(s.areas.size());
  }
  return *s.areas[size_t(n - 1)];
}

Area& usedArea(const char* operation) {
  Area& a = currentArea();
  if (!a.dbf) throw RuntimeError(2001, "Work area not in use", operation, "DBCMD");
  return a;
}

void loadRecord(Area& a) {
  if (a.loaded) return;
  a.record.resize(size_t(a.dbf->recordLen()));
  // Past the end there are no bytes to read, so the record is all blanks. That includes byte 0,
  // the deletion flag, so the phantom record reads as not deleted.
  if (a.eof || a.recno < 1 || a.recno > a.dbf->count())
    std::fill(a.record.begin(), a.record.end(), ' ');
  else
    a.dbf->readRecord(a.recno, a.record.data());
  a.loaded = true;
}

void checkChanges(Area& a, bool force) {
  if (!a.dbf || !a.dbf->shared()) return;
  auto& s = engine();
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  int64_t now = int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  // Limits how often the files are looked at. With checkMs 50 and a last check at 1000, a call at
  // 1049 returns here and one at 1050 goes on. An interval of 0 turns the limit off.
  if (!force && s.checkMs > 0 && now - a.lastCheck < s.checkMs) return;
  a.lastCheck = now;
  if (a.dbf->refresh()) a.loaded = false;
  // A refreshed index may have changed pages, so the path its cursor remembers is dropped and the
  // cursor must be positioned anew.
  for (auto& ix : a.indexes)
    if (ix->ntx.refresh()) ix->synced = false, ix->cursor.path.clear();
}

void goPhantom(Area& a) {
  // The phantom record is numbered one past the last: 11 in a table of 10, and 1 in an empty one.
  a.recno = a.dbf->count() + 1;
  a.eof = true;
  a.bof = false;
  a.loaded = false;
  for (auto& ix : a.indexes) ix->synced = false, ix->cursor.path.clear();
}

}  // namespace table

namespace {

using text::upper;
std::string trimmed(std::string_view s) { return text::trim(s); }

// Adds ext when the last path component has no extension.
std::string withExtension(const std::string& file, const char* ext) {
  std::string base = os::baseName(file);
  return base.find('.') == std::string::npos ? file + ext : file;
}

// Does nothing on an unused area. Otherwise relations leading to this area are removed from the
// others first, so that no parent keeps a child without a table. Assigning a fresh Area then
// releases the table, indexes and cached record, and the number is put back because it must match
// the area's position.
void closeArea(Area& a) {
  if (!a.dbf) return;
  for (auto& other : engine().areas) {
    auto& rel = other->relations;
    rel.erase(std::remove_if(rel.begin(), rel.end(), [&](const Relation& r) { return r.child == a.number; }),
              rel.end());
  }
  int number = a.number;
  a = Area{};
  a.number = number;
  ++engine().generation;
}

// DBUSEAREA stores aliases trimmed and in upper case, so only the name looked for is converted
// here.
Area* findAlias(const std::string& alias) {
  std::string want = upper(trimmed(alias));
  for (auto& a : engine().areas)
    if (a->dbf && a->alias == want) return a.get();
  return nullptr;
}

}  // namespace

// ---- Work areas ---------------------------------------------------------------

void setKeyCompiler(KeyCompiler compiler) { engine().compiler = std::move(compiler); }
bool hasKeyCompiler() { return bool(engine().compiler); }

// Checks the file and the alias and opens the table before touching the target area, so that a
// failure up to there leaves the table already open in it as it was.
void DBUSEAREA(bool newArea, const std::string& /*driver*/, const std::string& file, const std::string& alias,
               bool shared, bool readOnly) {
  auto& s = engine();
  std::string wanted = withExtension(file, ".DBF");
  auto path = findTableFile(wanted);
  if (!path) throw RuntimeError(1001, fileLabel(wanted) + ": file not found", fileLabel(wanted), "DBFNTX");
  std::string name = alias.empty() ? os::baseName(wanted) : alias;
  if (alias.empty()) {
    // The alias ends at the first dot, not the last: "cust.old.dbf" gives CUST.
    auto dot = name.find('.');
    if (dot != std::string::npos) name.resize(dot);
    // A file name is not always a name: "ntx-char" opens as NTX_CHAR, the
    // alias its index keys and the generated code can spell.
    for (char& c : name)
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) c = '_';
  }
  name = upper(trimmed(name));
  int target = s.current;
  if (newArea) {
    // Takes the lowest area without a table. When all are in use, target ends one past the last
    // and areaAt creates it.
    target = 1;
    while (target <= int(s.areas.size()) && s.areas[size_t(target - 1)]->dbf) ++target;
  }
  Area* same = findAlias(name);
  // The alias may belong to the area about to be replaced, so a table can be opened again in place
  // under its own name.
  if (same && !(same->number == target && !newArea))
    throw RuntimeError(1011, "Alias already in use: " + name, name, "DBCMD");
  auto dbf = std::make_unique<DbfFile>();
  dbf->open(*path, readOnly, shared);
  Area& a = areaAt(target);
  closeArea(a);
  a.dbf = std::move(dbf);
  a.alias = name;
  selectArea(target);
  ++s.generation;
  a.recno = 1;
  // An empty table has no record 1 to stand on, so it opens at end and beginning of file at once,
  // with recno 1 as its phantom record.
  a.eof = a.bof = a.dbf->count() == 0;
  a.loaded = false;
}

void DBSELECTAR(int area) { selectArea(area); }

void DBSELECTAR(const std::string& alias) {
  Area* a = findAlias(alias);
  if (!a) throw RuntimeError(1002, "Alias does not exist: " + upper(trimmed(alias)), upper(trimmed(alias)), "DBCMD");
  selectArea(a->number);
}

int SELECT() { return engine().current; }

int SELECT(const std::string& alias) {
  Area* a = findAlias(alias);
  return a ? a->number : 0;
}

// Area 0 means the current one. The range is tested here instead of calling areaAt, so that asking
// creates no area and throws nothing.
std::string ALIAS(int area) {
  auto& s = engine();
  int n = area == 0 ? s.current : area;
  if (n < 1 || n > int(s.areas.size())) return {};
  const Area& a = *s.areas[size_t(n - 1)];
  return a.dbf ? a.alias : std::string();
}

void DBCLOSEARE() { closeArea(currentArea()); }

void DBCLOSEALL() {
  for (auto& a : engine().areas) closeArea(*a);
  selectArea(1);
}

AreaScope::AreaScope(int area) : saved_(engine().current) { selectArea(area); }
AreaScope::~AreaScope() { selectArea(saved_); }

uint64_t tableGeneration() { return engine().generation; }

void setChangeCheckInterval(int ms) { engine().checkMs = ms < 0 ? 0 : ms; }
// Zero pages restores the default size.
void setIndexCachePages(size_t pages) { engine().indexCachePages = pages ? pages : kNtxCachePages; }

void resetTables() {
  auto& s = engine();
  s.areas.clear();
  // The clear has destroyed the area cur pointed to; this creates area 1 again and must run before
  // anything uses the current area.
  selectArea(1);
  s.compiler = nullptr;
  s.checkMs = 50;
  s.indexCachePages = kNtxCachePages;
  // The generation goes on counting instead of starting again, so a number remembered from before
  // the reset does not match.
  ++s.generation;
}

// ---- Fields ---------------------------------------------------------------------

int FCOUNT() {
  Area& a = currentArea();
  return a.dbf ? int(a.dbf->fields().size()) : 0;
}

std::string FIELDNAME(int n) {
  const FieldInfo* f = fieldInfo(n);
  return f ? f->name : std::string();
}

int FIELDPOS(std::string_view name) {
  Area& a = currentArea();
  if (!a.dbf) return 0;
  // Turns a zero-based index into a field number, with 0 for no such field.
  return a.dbf->fieldIndex(upper(trimmed(name))) + 1;
}

const FieldInfo* fieldInfo(int n) {
  Area& a = currentArea();
  if (!a.dbf || n < 1 || n > int(a.dbf->fields().size())) return nullptr;
  return &a.dbf->fields()[size_t(n - 1)];
}

// The view points into the area's record buffer, so it holds only until that record is reloaded,
// written or closed.
std::string_view fieldRaw(int n) {
  Area& a = currentArea();
  if (!a.dbf || n < 1 || n > int(a.dbf->fields().size())) return {};
  loadRecord(a);
  const FieldInfo& f = a.dbf->fields()[size_t(n - 1)];
  return std::string_view(a.record).substr(size_t(f.offset), size_t(f.len));
}

Value FIELDGET(int n) {
  const FieldInfo* f = fieldInfo(n);
  if (!f) return Value();
  std::string_view raw = fieldRaw(n);
  if (f->type == 'M') {
    Area& a = currentArea();
    // The phantom record has no memo to follow, so it gives an empty text without reading the memo
    // file.
    return Value::memo(a.eof ? std::string() : a.dbf->readMemo(raw, a.recno));
  }
  return decodeField(raw, f->type, f->len, f->dec);
}

namespace {
// FIELDPUT and DBAPPEND call this before they change anything.
void checkWritable(Area& a, const char* what) {
  if (a.dbf->readOnly())
    throw RuntimeError(1006, a.dbf->label() + ": the table is open read-only", what, "DBFNTX");
  if (!a.indexes.empty())
    throw RuntimeError(1006, a.indexes[0]->ntx.label() + ": open indexes are not updated; close them before writing",
                       what, "DBFNTX");
}
}  // namespace

Value FIELDPUT(int n, const Value& v) {
  Area& a = usedArea("FIELDPUT");
  const FieldInfo* f = fieldInfo(n);
  if (!f) throw RuntimeError(1003, "Field number out of range: " + std::to_string(n), "FIELDPUT", "DBCMD");
  checkWritable(a, "FIELDPUT");
  if (a.eof) throw RuntimeError(1006, a.dbf->label() + ": cannot write the end-of-file record", "FIELDPUT", "DBFNTX");
  std::string bytes;
  if (f->type == 'M') {
    if (!v.isText()) throw RuntimeError(1020, "Data type error", "memo field needs a text", "DBFNTX");
    bytes = a.dbf->writeMemo(v.text());
  } else {
    bytes = encodeField(v, f->type, f->len, f->dec);
  }
  // The file is written before the cache. If the record was not loaded, loadRecord now reads it
  // with the new bytes in it; if it was, the copy brings it up to date.
  a.dbf->writeInRecord(a.recno, f->offset, bytes);
  loadRecord(a);
  std::copy(bytes.begin(), bytes.end(), a.record.begin() + f->offset);
  return v;
}

namespace {
// The field is looked up again at each evaluation, so the block follows whatever table is open
// then. Area 0 means the area current at that moment. For another area, the scope restores the
// selection even when the access throws.
Value fieldBlock(const std::string& name, int area) {
  std::string field = upper(trimmed(name));
  return Value::block(
      [field, area](std::span<const Value> args) -> Value {
        std::optional<AreaScope> scope;
        if (area > 0) scope.emplace(area);
        int n = FIELDPOS(field);
        if (n == 0) throw RuntimeError(1003, "Variable does not exist", field, "BASE");
        return args.empty() ? FIELDGET(n) : FIELDPUT(n, args[0]);
      },
      field);
}
}  // namespace

Value FIELDWBLOC(const std::string& name, int area) {
  AreaScope scope(area);
  return FIELDPOS(name) ? fieldBlock(name, area) : Value();
}

Value FIELDBLOCK(const std::string& name) { return FIELDPOS(name) ? fieldBlock(name, 0) : Value(); }

// ---- Creating and appending -----------------------------------------------------

std::string table::createPath(const std::string& file) {
  std::string path = withExtension(file, ".DBF");
  // Takes over the spelling of an existing file, so creating "cust" when "Cust.dbf" is found
  // writes to that file.
  if (auto existing = findTableFile(path)) path = *existing;
  return path;
}

void DBCREATE(const std::string& file, const std::vector<FieldSpec>& structure) {
  DbfFile::create(createPath(file), structure);
}

// Each row is name, type, length and decimals, such as {"PRICE", "N", 8, 2}. Only the first
// character of the type counts, and a length or decimals missing or not a number stays 0. All rows
// are checked before the file is created.
void DBCREATE(const std::string& file, const Value& structure) {
  auto bad = [] { throw RuntimeError(1003, "Argument error", "DBCREATE structure", "DBCMD"); };
  if (!structure.isArray()) bad();
  std::vector<FieldSpec> specs;
  for (const Value& row : structure.items()) {
    if (!row.isArray() || row.items().size() < 2) bad();
    const Array& r = row.items();
    if (!r[0].isText() || !r[1].isText() || r[1].text().empty()) bad();
    FieldSpec s{r[0].text(), r[1].text()[0], 0, 0};
    if (r.size() > 2 && r[2].isNumber()) s.len = int(r[2].toDouble());
    if (r.size() > 3 && r[3].isNumber()) s.dec = int(r[3].toDouble());
    specs.push_back(std::move(s));
  }
  DBCREATE(file, specs);
}

void DBAPPEND() {
  Area& a = usedArea("DBAPPEND");
  checkWritable(a, "DBAPPEND");
  a.recno = a.dbf->appendBlank();
  a.eof = a.bof = a.found = false;
  a.loaded = false;
  // The append moved the area, so related child areas must follow to the new record.
  syncRelations(a);
}

namespace {
void setDeleted(char flag, const char* op) {
  Area& a = usedArea(op);
  // The phantom record has no flag in the file, so marking it is silently ignored.
  if (a.eof) return;
  if (a.dbf->readOnly()) throw RuntimeError(1006, a.dbf->label() + ": the table is open read-only", op, "DBFNTX");
  a.dbf->writeInRecord(a.recno, 0, std::string(1, flag));
  loadRecord(a);
  a.record[0] = flag;
}
}  // namespace

void DBDELETE() { setDeleted('*', "DBDELETE"); }
void DBRECALL() { setDeleted(' ', "DBRECALL"); }
void DBCOMMIT() {}

bool DELETED() {
  Area& a = currentArea();
  if (!a.dbf || a.eof) return false;
  loadRecord(a);
  return a.record[0] == '*';
}

// ---- Information ------------------------------------------------------------------

TableInfo tableInfo() {
  Area& a = usedArea("tableInfo");
  const DbfFile& d = *a.dbf;
  return TableInfo{d.path(), d.version(), d.headerCount(), d.count(), d.headerLen(), d.recordLen(),
                   d.lastUpdate(), d.readOnly(), d.hasMemoFile()};
}

IndexInfo indexInfo(int n) {
  Area& a = usedArea("indexInfo");
  if (n < 1 || n > int(a.indexes.size()))
    throw RuntimeError(1003, "No such index: " + std::to_string(n), "indexInfo", "DBCMD");
  const NtxFile& x = a.indexes[size_t(n - 1)]->ntx;
  return IndexInfo{x.path(), x.keyText(), x.keySize(), x.keyDec(), x.unique()};
}

}  // namespace kv
