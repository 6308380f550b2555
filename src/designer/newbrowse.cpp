/*
 * Creates browse windows over a table or over array rows, and changes the index or geometry of
 * existing ones. NEWBROWSE settles the source first, making a table's work area current, then
 * appends one entry to each of the parallel per-window lists, builds the browse and lays it out
 * through BROCONFIG. Entry n - 1 of those lists belongs to window n, so they must grow and shrink
 * together. The source name travels in the browse's cargo, where sourceName reads it back.
 * SETCOLUMNS and SETINDEX work on the current work area, so the window's own area has to be
 * selected before they are called.
 */
#include <algorithm>

#include "designer/boxes.h"
#include "designer/browsesetup.h"
#include "persist/config.h"
#include "platform/console/console.h"
#include "platform/error.h"
#include "platform/os/os.h"
#include "platform/table/table.h"
#include "platform/text.h"
#include "platform/widgets/alert.h"
#include "shell/model/display.h"
#include "sources/arrays.h"
#include "sources/indexfit.h"
#include "sources/pickers.h"

namespace kv::designer {

namespace con = kv::console;
using namespace kv::model;
using kv::browse::TBrowse;

namespace {

using kv::text::equalNoCase;

// Removes every occurrence of an extension text, ignoring letter case, because
// file names listed on this file system may be in lower case.
std::string eraseAll(std::string s, std::string_view what) {
  // After an erase i stays put, so a repeated extension goes too: "A.DBF.dbf" becomes "A". The
  // text to remove must not be empty, because erasing nothing would never advance.
  for (size_t i = 0; i + what.size() <= s.size();) {
    if (equalNoCase(std::string_view(s).substr(i, what.size()), what)) s.erase(i, what.size());
    else ++i;
  }
  return s;
}

// The pointer refers into the vector and is valid until aTables grows; null when no entry matches.
TableEntry* findTable(std::vector<TableEntry>& aTables, const std::string& name) {
  for (auto& t : aTables)
    if (equalNoCase(t.cTable, name)) return &t;
  return nullptr;
}

void alertOpenFailure(const std::string& what, const kv::RuntimeError& e) {
  kv::widgets::ALERT("Unable to open " + what + ";" + e.description());
}

// A table named by the caller (the command line) is used when it is a plain file
// name and the file is in the table directory, where it will be opened from;
// otherwise an alert says why before the picker is shown.
bool callerTableUsable(const std::string& name) {
  // The name is checked before it is joined to the directory, so one that is not a plain file name
  // never becomes part of a path.
  if (!kv::os::isPlainFileName(name)) {
    kv::widgets::ALERT("Not a plain file name: " + name);
    return false;
  }
  const std::string dir = kv::persist::GETPATH("KV_DBF");
  if (kv::os::findFile(dir + name)) return true;
  kv::widgets::ALERT("Table " + name + " not found;in " + kv::os::shownDir(dir));
  return false;
}

std::optional<std::string> pickTable(bool offerLoad) {
  std::vector<std::string> extras;
  if (offerLoad && !kv::os::listDir(kv::persist::GETPATH("KV_KSV"), "*.KSV").empty())
    extras.push_back("<Load>");
  extras.push_back(kArraySource);
  return kv::sources::GETFILE(2, 20, extras, "*.DBF", "Database", kv::persist::GETPATH("KV_DBF"));
}

// The index picker; "" for "<no index>", nothing after Esc.
std::optional<std::string> pickIndex() {
  auto picked =
      kv::sources::GETFILE(3, 21, {"<no index>"}, "*.NTX", "Index", kv::persist::GETPATH("KV_NTX"));
  // An empty pick counts as Esc, which leaves "" free to mean that no index is wanted.
  if (!picked || picked->empty()) return std::nullopt;
  if (*picked == "<no index>") return std::string();
  return eraseAll(*picked, ".NTX");
}

// Opens the index as the only index of the current area; on failure the area is
// left without an index and the alert has been shown.
bool openIndex(const std::string& index) {
  std::optional<std::string> problem;
  try {
    kv::DBSETINDEX(kv::persist::GETPATH("KV_NTX") + index);
    problem = kv::sources::indexKeyMismatch(kv::ALIAS());
  } catch (const kv::RuntimeError& e) {
    problem = e.description();
  }
  // A failed open and a key that does not fit the table end in the same way. In the second case
  // the index is already open, so it has to be cleared as well.
  if (!problem) return true;
  kv::DBCLEARIND();
  kv::widgets::ALERT("Unable to open index " + index + ";" + *problem);
  return false;
}

bool openIndexQuietly(const std::string& index) {
  try {
    kv::DBSETINDEX(kv::persist::GETPATH("KV_NTX") + index);
    return true;
  } catch (const kv::RuntimeError&) {
    return false;
  }
}

// NEWBROWSE gives up on Cancelled but returns to the table picker on Failed.
enum class Outcome { Opened, Cancelled, Failed };

// Makes the table's work area current, opening the table (and the index, asked
// for when the caller gave none) when it is not open yet. Failed: the table could
// not be opened (alert shown, nothing changed).
Outcome openTableSource(std::string& source, std::optional<std::string> index,
                        std::vector<TableEntry>& aTables) {
  // Names match without regard to case, and the source takes the spelling already stored, so
  // windows on the same table carry one name.
  if (const TableEntry* known = findTable(aTables, source)) {
    source = known->cTable;
    if (kv::SELECT(source) != 0) {
      kv::DBSELECTAR(source);
      return Outcome::Opened;
    }
  }
  if (kv::SELECT(source) != 0) {
    kv::DBSELECTAR(source);
    return Outcome::Opened;
  }
  if (index) {
    // A name that is not a plain file name is dropped so that the picker asks instead; an empty
    // one passes as a choice of no index.
    if (!kv::os::isPlainFileName(*index) && !index->empty()) {
      kv::widgets::ALERT("Not a plain file name: " + *index);
      index.reset();
    } else {
      index = eraseAll(*index, ".NTX");
    }
  }
  const int previousArea = kv::SELECT();
  // The index is settled before the table is opened, so Esc leaves no area to close. When the
  // index fails, the new area is closed, the previous one selected again and the index reset;
  // without that reset the same name would be tried forever.
  for (;;) {
    if (!index) index = pickIndex();
    if (!index) return Outcome::Cancelled;
    try {
      kv::DBUSEAREA(true, "", kv::persist::GETPATH("KV_DBF") + source, "", true, false);
    } catch (const kv::RuntimeError& e) {
      kv::DBSELECTAR(previousArea);
      alertOpenFailure("table " + source, e);
      return Outcome::Failed;
    }
    if (index->empty() || openIndex(*index)) break;
    kv::DBCLOSEARE();
    kv::DBSELECTAR(previousArea);
    index.reset();
  }
  // The table is recorded after both opens have succeeded, so a failed attempt leaves no entry
  // behind.
  TableEntry entry{source, {}};
  if (!index->empty()) entry.aIndexes.push_back(*index);
  aTables.push_back(entry);
  return Outcome::Opened;
}

// Window numbers count from 1. Null when AARRAY is no array, b is outside it or its entry is not
// an array, so callers must test the result.
kv::Value* rowsOf(kv::Value& AARRAY, int b) {
  if (!AARRAY.isArray() || b < 1 || b > static_cast<int>(AARRAY.items().size())) return nullptr;
  kv::Value& rows = AARRAY.items()[b - 1];
  return rows.isArray() ? &rows : nullptr;
}

// Takes back the entries appended for a window that could not be made.
void dropNewEntries(std::vector<BoxRecord>& aBoxes, std::vector<AreaRecord>& aAreas,
                    std::vector<RelationList>& aRelations, std::vector<std::string>& aFilters,
                    std::vector<ArrayDefList>& aArrayDefs, kv::Value& AARRAY, kv::Value& NP) {
  // Relies on NEWBROWSE having appended exactly one entry to each of these lists, with nothing
  // appended after it.
  aBoxes.pop_back();
  aAreas.pop_back();
  aRelations.pop_back();
  aFilters.pop_back();
  aArrayDefs.pop_back();
  AARRAY.items().pop_back();
  NP.items().pop_back();
}

}  // namespace

std::string sourceName(const TBrowse& browse) {
  // The pointer form of any_cast yields null instead of throwing when the cargo holds no string;
  // the name is then empty.
  const auto* s = std::any_cast<std::string>(&browse.cargo());
  return s ? *s : std::string();
}

// The blocks hold AARRAY and NP by reference, so both must outlive the browse. Rows and position
// are looked up again at each call, because the lists can grow or be replaced between moves.
void installArrayMovement(TBrowse& browse, kv::Value& AARRAY, kv::Value& NP, int b) {
  auto rowCount = [&AARRAY, b]() -> long {
    kv::Value* rows = rowsOf(AARRAY, b);
    return rows ? static_cast<long>(rows->items().size()) : 0;
  };
  auto position = [&NP, b]() -> kv::Value* {
    if (!NP.isArray() || b < 1 || b > static_cast<int>(NP.items().size())) return nullptr;
    return &NP.items()[b - 1];
  };
  browse.setGoTopBlock([position] {
    if (kv::Value* p = position()) *p = kv::Value::integer(1);
  });
  browse.setGoBottomBlock([position, rowCount] {
    if (kv::Value* p = position()) *p = kv::Value::integer(static_cast<double>(rowCount()));
  });
  browse.setSkipBlock([position, rowCount](long k) -> long {
    kv::Value* p = position();
    if (!p) return 0;
    // An expression may have stored any number in NP: count from the nearest row.
    const long count = rowCount();
    const double stored = p->isNumber() ? p->toDouble() : 1;
    // The stored position is brought into range first: with 10 rows, 12 counts as 10, -3 as 1 and
    // 2.7 as 2.
    long old = stored >= 1 && stored <= static_cast<double>(count) ? static_cast<long>(stored) : stored > 1 ? count : 1;
    long moved = std::max(1L, std::min(count, old + k));
    *p = kv::Value::integer(static_cast<double>(moved));
    // The browse needs the distance really moved, not the one requested: from row 8 of 10, a skip
    // of 5 stops at row 10 and answers 2, and a skip of -20 stops at row 1 and answers -7.
    return moved - old;
  });
}

// n must be the number the new window will get, one more than the entries already in the lists,
// because the array lookups use n while the records are reached through back(). Null means that no
// window was made, and the per-window lists are then as they were before.
model::BrowseRef NEWBROWSE(std::vector<BoxRecord>& aBoxes, std::vector<AreaRecord>& aAreas, int n,
                           std::vector<TableEntry>& aTables, std::vector<RelationList>& aRelations,
                           std::vector<std::string>& aFilters, std::optional<std::string> table,
                           std::optional<std::string> index, kv::Value& AARRAY, kv::Value& NP,
                           std::vector<ArrayDefList>& aArrayDefs, bool& lFirstStart) {
  const bool offerLoad = lFirstStart;
  const std::string c = defaultWindowColor(n, KVISCOLOR());
  std::string source;
  for (;;) {
    if (!table || !callerTableUsable(*table)) {
      table = pickTable(offerLoad);
      // The caller's index belonged to the table just passed over, so it is not carried to the
      // picked one.
      index.reset();
      if (!table || table->empty()) {
        lFirstStart = false;
        return nullptr;
      }
    }
    // lFirstStart stays set here, while Esc clears it; that tells a request to load apart from a
    // cancelled pick.
    if (*table == "<Load>") return nullptr;
    source = eraseAll(*table, ".DBF");
    if (source == kArraySource) break;
    Outcome outcome = openTableSource(source, index, aTables);
    if (outcome == Outcome::Opened) break;
    if (outcome == Outcome::Cancelled) {
      lFirstStart = false;
      return nullptr;
    }
    // Without this the name that failed to open would be tried again instead of showing the
    // picker.
    table.reset();
  }
  lFirstStart = false;
  if (source == kArraySource) {
    // Checked before anything is appended, so there is nothing to take back.
    if (auto problem = kv::sources::arrayDefsProblem({}, n)) {
      kv::widgets::ALERT(*problem);
      return nullptr;
    }
  }

  // The area lies one cell inside the box on each side, leaving the frame visible, and layer n
  // puts the new window on top.
  aBoxes.push_back(BoxRecord{5, 2, 20, 60, kSingleFrame, c, c, n});
  aAreas.push_back(AreaRecord{6, 3, 19, 59, std::string(8, ' '), c, c});
  aRelations.push_back(RelationList{RelationTriple{"", "", ""}});
  aFilters.push_back("");
  aArrayDefs.push_back({});
  AARRAY.items().push_back(kv::Value::array());
  NP.items().push_back(kv::Value::integer(1));

  const AreaRecord& area = aAreas.back();
  con::setColor(byMode("W+/BG", "W/N"));
  const bool isArray = source == kArraySource;
  model::BrowseRef browse = isArray ? kv::browse::TBROWSENEW(area.nTop, area.nLeft, area.nBottom, area.nRight)
                                    : kv::browse::TBROWSEDB(area.nTop, area.nLeft, area.nBottom, area.nRight);
  browse->setColorSpec(c + ",N/W");
  browse->setColSep(" \xB3 ");
  browse->setHeadSep("\xC4\xC2\xC4");
  browse->setAutoLite(false);
  browse->setCargo(source);
  if (isArray) {
    kv::sources::ARRAYSETUP(5, 2, aArrayDefs.back(), *browse, n);
    // ARRAYSETUP fills the definitions that SETARRAY builds from. If that fails, the appended
    // entries must go, or the lists would count a window that does not exist.
    if (!kv::sources::SETARRAY(*browse, AARRAY, n, aArrayDefs.back(), true)) {
      dropNewEntries(aBoxes, aAreas, aRelations, aFilters, aArrayDefs, AARRAY, NP);
      return nullptr;
    }
    installArrayMovement(*browse, AARRAY, NP, n);
  } else {
    SETCOLUMNS(*browse);
  }
  BROCONFIG(*browse, &aBoxes.back(), &aAreas.back(), true);
  return browse;
}

// Each column's block is bound to the area current now, so it keeps reading that table when
// another area is selected later.
bool SETCOLUMNS(TBrowse& browse) {
  const int area = kv::SELECT();
  for (int i = 1; i <= kv::FCOUNT(); ++i) {
    const std::string name = kv::FIELDNAME(i);
    const kv::FieldInfo* info = kv::fieldInfo(i);
    const bool memo = info && info->type == 'M';
    kv::browse::ColumnRef column;
    if (memo) {
      column = kv::browse::TBCOLUMNNE(name, [] { return kv::Value::str("<memo>"); });
      // The record holds the quoted literal, not the field name, matching the constant the column
      // shows.
      column->setCargo(ColumnRecord{"\"<memo>\"", "", 0, {1, 2}});
    } else {
      column = kv::browse::TBCOLUMNNE(name, kv::FIELDWBLOC(name, area));
      column->setCargo(ColumnRecord{name, "", 0, {1, 2}});
    }
    browse.addColumn(column);
  }
  return true;
}

void SETINDEX(TBrowse& browse, std::vector<TableEntry>& aTables) {
  const std::string source = sourceName(browse);
  if (source == kArraySource) {
    kv::widgets::ALERT("Unable to associate index with an array");
    return;
  }
  TableEntry* entry = findTable(aTables, source);
  for (;;) {
    std::optional<std::string> index = pickIndex();
    // Esc at the first picker leaves the open indexes untouched, because they are cleared after a
    // choice has been made.
    if (!index) return;
    kv::DBCLEARIND();
    if (index->empty() || openIndex(*index)) {
      if (entry) entry->aIndexes = index->empty() ? std::vector<std::string>{} : std::vector{*index};
      break;
    }
    // The new index could not be opened: put back the previous ones that still open.
    if (entry) {
      // Names that no longer open are dropped, so aIndexes keeps listing the indexes really in
      // use.
      std::vector<std::string> reopened;
      for (const auto& old : entry->aIndexes)
        if (openIndexQuietly(old)) reopened.push_back(old);
      entry->aIndexes = reopened;
    }
  }
  // The rows held by the browse were read in the old order, so they are discarded before going to
  // the top.
  browse.refreshAll();
  browse.goTop();
  FORCESTABL(browse);
}

// Either record may be null, which skips its part. The box is drawn before the browse so that the
// browse paints over its interior, and the new edges are set before configure.
bool BROCONFIG(TBrowse& browse, const BoxRecord* box, const AreaRecord* area, bool redrawBox) {
  con::DispBatch batch;
  if (redrawBox && box) DRAWBOX(*box);
  if (area) {
    browse.setNTop(area->nTop);
    browse.setNLeft(area->nLeft);
    browse.setNBottom(area->nBottom);
    browse.setNRight(area->nRight);
  }
  browse.configure();
  FORCESTABL(browse);
  return true;
}

bool FORCESTABL(TBrowse& browse) {
  con::DispBatch batch;
  // stabilize does a part of the work per call and answers true when done; this loop does not stop
  // for waiting keys.
  while (!browse.stabilize()) {
  }
  return true;
}

}  // namespace kv::designer
