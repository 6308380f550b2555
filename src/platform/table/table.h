// The table engine: work areas over DBF tables with DBT memos, ordered by NTX
// indexes, with relations between areas. Owns every open file, the current work
// area and the page caches. Functions carry the runtime's names and act on the
// current area unless they take an area. Errors from damaged or missing files are
// kv::RuntimeError naming the file and what is wrong. Not thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.h"

namespace kv {

// A key or relation expression, evaluated with its own area current.
using KeyFn = std::function<Value()>;
// Compiles a key expression text (as stored in an NTX header) into a KeyFn.
// Throws kv::RuntimeError when the text does not compile.
using KeyCompiler = std::function<KeyFn(const std::string& text)>;

// Installs the compiler DBSETINDEX uses for the key text of an existing index.
// Without one, DBSETINDEX refuses every index with a clear error.
void setKeyCompiler(KeyCompiler compiler);
bool hasKeyCompiler();

struct FieldSpec {
  std::string name;  // up to 10 characters; stored upper case
  char type = 'C';   // C N D L M
  int len = 0;       // D, L, M: ignored on create (8, 1, 10)
  int dec = 0;
};

struct FieldInfo {
  std::string name;  // upper case
  char type = 'C';
  int len = 0;
  int dec = 0;
  int offset = 0;    // byte offset in the record (1 = first field)
};

// ---- Work areas ------------------------------------------------------------
// Area numbers are 1-based; aliases are upper case. With no table open the
// informational functions return their empty values (0, "", false).

// Opens `file` (".DBF" added when there is no extension; looked up exactly, then
// case-insensitively) in the lowest free area (newArea true) or the current one,
// and makes that area current. alias "" = the file's base name, each byte other
// than a letter or digit made '_' ("ntx-char.dbf" opens as NTX_CHAR). Shared tables
// re-read cached data when another program changes the files. A table that cannot
// be opened for writing is opened read-only. Nothing in the files changes unless
// the program writes. Throws on a missing or damaged file or an alias in use.
void DBUSEAREA(bool newArea, const std::string& driver, const std::string& file,
               const std::string& alias = "", bool shared = true, bool readOnly = false);

// Adds an NTX index (".NTX" added when there is no extension) to the current area;
// the first index opened becomes the controlling one and the pointer goes to the
// top. Needs the key compiler; throws on a damaged index or missing compiler.
void DBSETINDEX(const std::string& file);
void DBCLEARIND();  // closes all indexes of the current area (natural order)
// Selects the controlling index (0 = natural order); returns the previous order.
// An out-of-range n leaves the order unchanged.
int DBSETORDER(int n);
std::string INDEXKEY(int n);  // key text of index n, 0 = controlling, "" if none
int INDEXORD();               // position of the controlling index, 0 = natural

// Builds an index on `keyText` over the current table (equal keys in record
// order; unique keeps the first record of each key), writes `file`, and makes it
// the only open index, controlling, with the pointer at the top. `key` is the
// compiled form of keyText.
void DBCREATEIND(const std::string& file, const std::string& keyText, KeyFn key,
                 bool unique = false);

void DBSELECTAR(int area);                 // any number >= 1 (unused areas allowed)
void DBSELECTAR(const std::string& alias);  // throws when the alias is not open
int SELECT();                              // current area number
int SELECT(const std::string& alias);      // area of alias, 0 if not open
std::string ALIAS(int area = 0);           // 0 = current; "" for an unused area
void DBCLOSEARE();                         // closes the current area's table
void DBCLOSEALL();                         // closes every area, selects area 1

// Restores the current area on scope exit (for alias->(expr) and the like).
class AreaScope {
 public:
  explicit AreaScope(int area);
  ~AreaScope();
  AreaScope(const AreaScope&) = delete;
  AreaScope& operator=(const AreaScope&) = delete;

 private:
  int saved_;
};

// ---- Relations -------------------------------------------------------------
// Adds a relation from the current area into the area of childAlias: after
// every move of this area, the child is positioned by seeking key() (evaluated
// here) in its controlling index, or by DBGOTO of a numeric key when it has no
// index; a key not found, or one that fails to evaluate, leaves the child at
// EOF. Relations chain; a relation that would form a cycle is refused. The
// child is positioned at once.
void DBSETRELAT(const std::string& childAlias, KeyFn key, const std::string& keyText);
void DBCLEARREL();  // removes every relation of the current area
// Key text and child area of relation n (1-based) of the current area; "" / 0
// when there is no such relation.
std::string DBRELATION(int n);
int DBRSELECT(int n);

// ---- Movement --------------------------------------------------------------
// All movement follows the controlling index (record order without one).
// Past the last record is the phantom record RECNO() = LASTREC() + 1 with EOF()
// true and blank fields; moving before the first sets BOF() and stays on the
// first record. An empty table stands on the phantom record with EOF and BOF.

// Seeks key in the controlling index: a text matches as a prefix of the key,
// numbers, dates and logicals by value. Found: positioned there, FOUND() true.
// Not found: EOF (softSeek false) or the first higher key (softSeek true).
// Throws when the area has no controlling index.
bool DBSEEK(const Value& key, bool softSeek = false);
bool FOUND();
void DBSKIP(long n = 1);  // 0 re-reads the current record and re-syncs relations
void DBGOTO(long record);  // < 1 or > LASTREC(): phantom record, EOF
void DBGOTOP();
void DBGOBOTTOM();
long RECNO();     // 0 with no table
bool DBEOF();     // EOF() (the name EOF is taken by <cstdio>)
bool BOF();
bool DELETED();   // false on the phantom record
long LASTREC();   // record count, deleted records included
long RECCOUNT();  // = LASTREC()

// Scans for a record where forCond() is true: from the top, or from the current
// record when rest is true or whileCond is given; whileCond() false stops the
// scan on that record (not found, not EOF); next > 0 tests at most that many
// records; record > 0 tests only that record. Found: FOUND() true and the
// pointer stays there; otherwise FOUND() false and the pointer at EOF.
bool DBLOCATE(std::function<bool()> forCond, std::function<bool()> whileCond = {},
              long next = 0, long record = 0, bool rest = false);
// Skips one record and resumes the last DBLOCATE's forCond (whileCond and next
// are not applied).
bool DBCONTINUE();

// ---- Fields ----------------------------------------------------------------
int FCOUNT();
std::string FIELDNAME(int n);       // upper case; "" when out of range
int FIELDPOS(std::string_view name);  // case-insensitive, blanks trimmed; 0 if absent
// Reads field n (1-based) of the current record: C text, N number with the
// field's width and decimals (blank reads 0), D date, L logical, M memo text.
// NIL when n is out of range or no table is open.
Value FIELDGET(int n);
// Writes field n; the value must match the field's type (a memo takes text).
// Throws on a type mismatch, a read-only table, the phantom record, or when the
// area has open indexes (they are not maintained). Returns v.
Value FIELDPUT(int n, const Value& v);
// A block that reads (no argument) or writes (one argument) field `name` of area
// `area` without changing the current area; NIL when the field does not exist.
Value FIELDWBLOC(const std::string& name, int area);
// The same, resolving the field in whichever area is current when it runs.
Value FIELDBLOCK(const std::string& name);

// The memo file that goes with a table file: same base name, extension DBT (an
// existing file in any letter case, else BASE.DBT).
std::string memoFileOf(const std::string& tablePath);

// Creates a new, empty table (and its DBT when there are memo fields), replacing
// an existing file of that name. Throws on a bad structure.
void DBCREATE(const std::string& file, const std::vector<FieldSpec>& structure);
// The same with the runtime's structure array {{name, type, len, dec}, ...}.
void DBCREATE(const std::string& file, const Value& structure);
// Appends a blank record and positions on it. Throws when read-only or indexed.
void DBAPPEND();
void DBDELETE();  // marks the current record deleted
void DBRECALL();  // clears the deleted mark
void DBCOMMIT();  // flushes pending writes (writes go through at once; no-op safe)

// ---- Fast access for the expression evaluator -------------------------------
// Field description of field n (1-based) of the current area; nullptr when out
// of range or no table is open. Valid until the area's table is closed.
const FieldInfo* fieldInfo(int n);
// The stored bytes of field n of the current record (blanks on the phantom
// record) without allocating. Empty view when n is out of range. Valid until the
// next move or write in that area.
std::string_view fieldRaw(int n);
// Raised whenever a table is opened or closed in any area, so that a caller may
// cache FIELDPOS results and check them against it.
uint64_t tableGeneration();

// ---- Engine settings and housekeeping ---------------------------------------
// How often (milliseconds) shared tables check their files for changes by other
// programs; 0 checks before every operation. Default 50.
void setChangeCheckInterval(int ms);
// How many 1 KiB pages each index opened from now on may keep in memory; 0
// restores the default (24 MiB). Memory for skips and seeks stays within it
// whatever the index's size.
void setIndexCachePages(size_t pages);
// Closes everything and restores the defaults (for tests).
void resetTables();

// Facts about an open area for tools (kvdb info).
struct TableInfo {
  std::string file;       // path of the DBF as opened
  int version = 0;        // header byte 0
  long headerCount = 0;   // record count stored in the header
  long recordCount = 0;   // count the engine uses (from the file size)
  int headerLen = 0;
  int recordLen = 0;
  std::string lastUpdate;  // YYYYMMDD
  bool readOnly = false;
  bool memoAvailable = false;
};
struct IndexInfo {
  std::string file;
  std::string keyText;
  int keySize = 0;
  int keyDec = 0;
  bool unique = false;
};
TableInfo tableInfo();        // current area; throws when no table is open
IndexInfo indexInfo(int n);   // index n of the current area (1-based); throws if none

}  // namespace kv
