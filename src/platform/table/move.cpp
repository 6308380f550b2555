// Record movement in natural and index order, seeks, locate and relations.
#include <algorithm>
#include <optional>

#include "platform/error.h"
#include "platform/table/area.h"
#include "platform/table/codec.h"

namespace kv {

using namespace kv::table;

namespace {

// The controlling index's cursor now stands on a record: make it current.
void fromCursor(Area& a, OpenIndex& ix) {
  long rec = long(ix.ntx.record(ix.cursor));
  // A shared table may have grown since its count was last taken, so an out-of-range record number
  // is tested again after checkChanges and only then reported as an error.
  if (rec < 1 || rec > a.dbf->count()) {
    if (a.dbf->shared()) checkChanges(a, true);
    if (rec < 1 || rec > a.dbf->count())
      throw RuntimeError(1020, ix.ntx.label() + ": record " + std::to_string(rec) + " lies beyond the table (" +
                                   std::to_string(a.dbf->count()) + " records)",
                         ix.ntx.label(), "DBFNTX");
  }
  a.recno = rec;
  a.eof = false;
  a.loaded = false;
  // Only ix has its cursor on the new record. The other indexes are marked unsynced, so that
  // syncCursor searches again before it trusts their cursors.
  for (auto& other : a.indexes) other->synced = other.get() == &ix;
}

// Puts the cursor of ix on the area's current record; false when the record
// is not in the index.
bool syncCursor(Area& a, OpenIndex& ix) {
  // The flag alone is not enough: a next or prev that ran off the end leaves the cursor without a
  // key.
  if (ix.synced && ix.cursor.onKey()) return true;
  if (a.eof) return false;
  try {
    Value v;
    {
      AreaScope scope(a.number);
      v = ix.key();
    }
    if (ix.ntx.find(ix.cursor, keyBytes(v, ix.ntx.keySize(), ix.ntx.keyDec()), uint32_t(a.recno)))
      return ix.synced = true;
  } catch (const RuntimeError&) {
    // The key cannot be evaluated here (another area closed, say): walk instead.
  }
  // This walks the index from its first key, so it costs time in proportion to the index. It also
  // runs when find missed the record under its computed key, and gives false for a record the
  // index leaves out, such as a later duplicate in a unique index.
  return ix.synced = ix.ntx.findRecord(ix.cursor, uint32_t(a.recno));
}

void goTopIn(Area& a) {
  a.found = false;
  OpenIndex* ix = a.controlling();
  if (ix ? ix->ntx.first(ix->cursor) : a.dbf->count() > 0) {
    if (ix)
      fromCursor(a, *ix);
    else
      a.recno = 1, a.eof = false, a.loaded = false;
    a.bof = false;
  } else {
    goPhantom(a);
    a.bof = true;
  }
}

void goBottomIn(Area& a) {
  a.found = false;
  OpenIndex* ix = a.controlling();
  if (ix ? ix->ntx.last(ix->cursor) : a.dbf->count() > 0) {
    if (ix)
      fromCursor(a, *ix);
    else
      a.recno = a.dbf->count(), a.eof = false, a.loaded = false;
    a.bof = false;
  } else {
    goPhantom(a);
    a.bof = true;
  }
}

void stepForward(Area& a) {
  if (a.eof) return;
  OpenIndex* ix = a.controlling();
  if (!ix) {
    if (a.recno >= a.dbf->count())
      goPhantom(a);
    else
      ++a.recno, a.loaded = false;
    return;
  }
  // A current record that is missing from the index has no successor there, so the step ends on
  // the blank record just as it does after the last key.
  if (syncCursor(a, *ix) && ix->ntx.next(ix->cursor))
    fromCursor(a, *ix);
  else
    goPhantom(a);
}

void stepBackward(Area& a) {
  OpenIndex* ix = a.controlling();
  // Stepping back from the end lands on the last record in the controlling order, not on the one
  // before it.
  if (a.eof) {
    goBottomIn(a);
    return;
  }
  if (!ix) {
    if (a.recno <= 1)
      a.bof = true;
    else
      --a.recno, a.loaded = false;
    return;
  }
  if (syncCursor(a, *ix) && ix->ntx.prev(ix->cursor)) {
    fromCursor(a, *ix);
    return;
  }
  // The failed prev emptied the cursor, so the first key is looked up again. The flag is set
  // afterwards because goTopIn clears it when there is a record.
  goTopIn(a);
  a.bof = true;
}

void gotoIn(Area& a, long rec) {
  a.found = false;
  a.bof = false;
  if (rec < 1 || rec > a.dbf->count()) {
    goPhantom(a);
  } else {
    a.recno = rec;
    a.eof = false;
    a.loaded = false;
    // The index cursors are not moved here; syncCursor finds the record when a later step needs
    // it.
    for (auto& ix : a.indexes) ix->synced = false;
  }
}

bool seekIn(Area& a, const Value& key, bool soft) {
  OpenIndex* ix = a.controlling();
  if (!ix) throw RuntimeError(1201, "Work area not indexed", a.alias, "DBFNTX");
  std::string search = seekBytes(key, ix->ntx.keySize(), ix->ntx.keyDec());
  // The cursor lands on the first key not below the search, and comparing only the search's length
  // lets a partial key match. With keys ADAM and CARL, "CA" is found at CARL; "B" also stops at
  // CARL but is not found, so only a soft seek stays there.
  bool on = ix->ntx.seek(ix->cursor, search);
  bool found = on && ix->ntx.key(ix->cursor).substr(0, search.size()) == search;
  a.bof = false;
  if (found || (soft && on))
    fromCursor(a, *ix);
  else
    goPhantom(a);
  a.found = found;
  return found;
}

Area& moving(const char* op) {
  Area& a = usedArea(op);
  checkChanges(a, false);
  return a;
}

}  // namespace

namespace table {

// The value of a relation key on the parent's record; nothing when it fails to
// evaluate or gives a value no index can hold, which relates to no child record.
static std::optional<Value> relationKey(Area& parent, const Relation& r) {
  AreaScope scope(parent.number);
  try {
    Value v = r.key();
    if (v.isText() || v.isNumber() || v.isDate() || v.isLogical()) return v;
  } catch (const RuntimeError&) {
  }
  return std::nullopt;
}

// Moves each open child to match the parent's record, then does the same for the child's own
// children. The recursion ends because DBSETRELAT refuses cycles. A child with a controlling index
// is sought by key; without one, a numeric key is taken as a record number with its fraction
// dropped (12.7 goes to record 12), and any other key leads to the blank record.
void syncRelations(Area& a) {
  for (const Relation& r : a.relations) {
    Area& child = areaAt(r.child);
    if (!child.dbf) continue;
    std::optional<Value> v = relationKey(a, r);
    checkChanges(child, false);
    if (v && child.controlling())
      seekIn(child, *v, false);
    else if (v && v->isNumber())
      gotoIn(child, long(v->toDouble()));
    else
      goPhantom(child), child.found = false;
    syncRelations(child);
  }
}

}  // namespace table

void DBGOTOP() {
  Area& a = moving("DBGOTOP");
  goTopIn(a);
  syncRelations(a);
}

void DBGOBOTTOM() {
  Area& a = moving("DBGOBOTTOM");
  goBottomIn(a);
  syncRelations(a);
}

void DBGOTO(long record) {
  Area& a = moving("DBGOTO");
  gotoIn(a, record);
  syncRelations(a);
}

void DBSKIP(long n) {
  Area& a = usedArea("DBSKIP");
  checkChanges(a, n == 0);
  a.found = false;
  if (n == 0) {
    // Skipping zero records keeps the position but drops the loaded mark, so the record's data is
    // not taken as current.
    a.loaded = false;
  } else if (n > 0) {
    a.bof = false;
    for (long i = 0; i < n && !a.eof; ++i) stepForward(a);
  } else {
    for (long i = 0; i < -n; ++i) {
      stepBackward(a);
      if (a.bof) break;
    }
  }
  // Children are moved once, after the last step, as nothing reads them in between.
  syncRelations(a);
}

bool DBSEEK(const Value& key, bool softSeek) {
  Area& a = moving("DBSEEK");
  bool found = seekIn(a, key, softSeek);
  syncRelations(a);
  return found;
}

bool FOUND() { return currentArea().dbf && currentArea().found; }
long RECNO() { return currentArea().dbf ? currentArea().recno : 0; }
bool DBEOF() { return currentArea().dbf ? currentArea().eof : false; }
bool BOF() { return currentArea().dbf ? currentArea().bof : false; }
long LASTREC() { return currentArea().dbf ? currentArea().dbf->count() : 0; }
long RECCOUNT() { return LASTREC(); }

// ---- Locate -------------------------------------------------------------------

namespace {
bool scan(Area& a, const std::function<bool()>& forCond, const std::function<bool()>& whileCond, long next) {
  bool found = false;
  for (long tested = 0; !a.eof; ++tested) {
    // A next of zero or less sets no limit. With next = 3 and no match, three records are tested
    // and the area is left on the fourth, or at the end if there is none.
    if (next > 0 && tested >= next) break;
    if (whileCond && !whileCond()) break;
    if (forCond()) {
      found = true;
      break;
    }
    stepForward(a);
    // The conditions may read fields of related tables, so the children must follow every step,
    // not just the last.
    if (!a.relations.empty()) syncRelations(a);
  }
  a.found = found;
  syncRelations(a);
  return found;
}
}  // namespace

bool DBLOCATE(std::function<bool()> forCond, std::function<bool()> whileCond, long next, long record, bool rest) {
  Area& a = moving("DBLOCATE");
  // Kept before the search so that DBCONTINUE can resume with it; the while condition and the next
  // limit are not kept.
  a.locateFor = forCond;
  if (record > 0) {
    gotoIn(a, record);
    syncRelations(a);
    bool found = !a.eof && forCond();
    if (!found) goPhantom(a), syncRelations(a);
    a.found = found;
    return found;
  }
  if (!rest && !whileCond) {
    goTopIn(a);
    syncRelations(a);
  }
  return scan(a, forCond, whileCond, next);
}

bool DBCONTINUE() {
  Area& a = moving("DBCONTINUE");
  if (!a.locateFor) return a.found = false;
  // A copy, because scan holds it by reference and a condition that itself calls DBLOCATE on this
  // area would replace the stored one while it runs.
  auto forCond = a.locateFor;
  // Steps off the current record first, or the last match would be found again.
  stepForward(a);
  syncRelations(a);
  return scan(a, forCond, {}, 0);
}

// ---- Relations ------------------------------------------------------------------

void DBSETRELAT(const std::string& childAlias, KeyFn key, const std::string& keyText) {
  Area& a = usedArea("DBSETRELAT");
  int child = SELECT(childAlias);
  if (child == 0) throw RuntimeError(1002, "Alias does not exist: " + childAlias, childAlias, "DBCMD");
  // Refuse a relation whose child leads back here.
  std::vector<int> todo{child};
  // The list is both queue and visited set, and is walked by index because push_back may move its
  // elements. If area 1 already relates to 2, relating 2 to 1 starts with {1}, adds 2 and is
  // refused there; relating an area to itself fails on the first item.
  for (size_t i = 0; i < todo.size(); ++i) {
    if (todo[i] == a.number) throw RuntimeError(1005, "Cyclic relation", childAlias, "DBCMD");
    for (const Relation& r : areaAt(todo[i]).relations)
      if (std::find(todo.begin(), todo.end(), r.child) == todo.end()) todo.push_back(r.child);
  }
  a.relations.push_back(Relation{child, std::move(key), keyText});
  syncRelations(a);
}

void DBCLEARREL() { currentArea().relations.clear(); }

std::string DBRELATION(int n) {
  Area& a = currentArea();
  // Relations are numbered from 1 in the order they were set; a number out of range gives an empty
  // text here and 0 in DBRSELECT.
  return n >= 1 && n <= int(a.relations.size()) ? a.relations[size_t(n - 1)].text : std::string();
}

int DBRSELECT(int n) {
  Area& a = currentArea();
  return n >= 1 && n <= int(a.relations.size()) ? a.relations[size_t(n - 1)].child : 0;
}

}  // namespace kv
