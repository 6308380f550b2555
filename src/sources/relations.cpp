// SETRELATIO and the checks a relation triple must pass before it is set.
#include <algorithm>

#include "persist/config.h"
#include "platform/error.h"
#include "platform/expr/expr.h"
#include "platform/os/os.h"
#include "platform/table/table.h"
#include "platform/widgets/alert.h"
#include "sources/indexfit.h"
#include "sources/pickers_internal.h"
#include "sources/relations.h"
#include "sources/relations_internal.h"

namespace kv::sources {

using model::RelationList;
using model::RelationTriple;
using model::TableEntry;

namespace {

// The alias of the work area a child index is tried in; not a name a table file
// gives its area.
const char* const kProbeAlias = "KV$PROBE";

// Whether area `from` reaches area `target` through relations (from included).
bool leadsTo(int from, int target) {
  if (from == target) return true;
  const std::vector<int> reached = followingAreas(from);
  return std::find(reached.begin(), reached.end(), target) != reached.end();
}

struct IndexKey {
  std::string text;
  char type = 'U';
};

// Opens the child with its index in an area of its own and reads the index key;
// the child's own area, if any, is not touched. The probe area is closed again.
std::optional<std::string> probeChildIndex(const std::string& child, const std::string& index, IndexKey& key) {
  const int saved = kv::SELECT();
  std::optional<std::string> problem;
  try {
    kv::DBUSEAREA(true, "", kv::persist::GETPATH("KV_DBF") + child, kProbeAlias, true, false);
  } catch (const kv::RuntimeError& e) {
    kv::DBSELECTAR(saved);
    return "Unable to open table " + child + ";" + e.description();
  }
  try {
    kv::DBSETINDEX(kv::persist::GETPATH("KV_NTX") + index);
    if (auto why = indexKeyMismatch(child)) {
      problem = "Index " + index + " is not an index of " + child + ";" + *why;
    } else {
      key.text = kv::INDEXKEY(0);
      kv::expr::catchError([&] { key.type = kv::expr::compile(key.text).evaluate().typeLetter(); });
    }
  } catch (const kv::RuntimeError& e) {
    problem = "Unable to open index " + index + ";" + e.description();
  }
  kv::DBCLOSEARE();
  kv::DBSELECTAR(saved);
  return problem;
}

// Opens the listed indexes of the current area in list order; an index that no
// longer opens leaves the list, so the open indexes stay equal to it.
void reopenIndexes(TableEntry& entry) {
  kv::DBCLEARIND();
  std::vector<std::string> opened;
  for (const std::string& name : entry.aIndexes) {
    try {
      kv::DBSETINDEX(kv::persist::GETPATH("KV_NTX") + name);
      opened.push_back(name);
    } catch (const kv::RuntimeError&) {
    }
  }
  entry.aIndexes = opened;
}

// Makes the relation's index the controlling order of the child, the current
// area: its position in the entry's list, put at the front when not listed yet.
void orderChild(TableEntry& entry, const std::string& index, bool justOpened) {
  auto listed = std::find_if(entry.aIndexes.begin(), entry.aIndexes.end(),
                             [&](const std::string& n) { return text::equalNoCase(n, index); });
  if (listed == entry.aIndexes.end()) {
    entry.aIndexes.insert(entry.aIndexes.begin(), index);
    reopenIndexes(entry);
    kv::DBSETORDER(1);
    return;
  }
  if (justOpened) reopenIndexes(entry);
  kv::DBSETORDER(static_cast<int>(listed - entry.aIndexes.begin()) + 1);
}

// Opens the child when needed, orders it and relates the parent to it.
void setOne(const RelationTriple& t, std::vector<TableEntry>& aTables, int parent) {
  const bool open = kv::SELECT(t.cChildTable) != 0;
  if (open)
    kv::DBSELECTAR(t.cChildTable);
  else
    kv::DBUSEAREA(true, "", kv::persist::GETPATH("KV_DBF") + t.cChildTable, "", true, false);
  auto known = std::find_if(aTables.begin(), aTables.end(),
                            [&](const TableEntry& e) { return text::equalNoCase(e.cTable, t.cChildTable); });
  if (known == aTables.end()) known = aTables.insert(aTables.end(), TableEntry{t.cChildTable, {}});
  orderChild(*known, t.cChildIndex, !open);
  kv::DBSELECTAR(parent);
  const kv::expr::Expression key = kv::expr::compile(t.cKeyExpr);
  kv::DBSETRELAT(t.cChildTable, [key] { return key.evaluate(); }, t.cKeyExpr);
}

}  // namespace

std::vector<int> followingAreas(int area) {
  kv::AreaScope scope(kv::SELECT());
  std::vector<int> reached{area};
  for (size_t i = 0; i < reached.size(); ++i) {
    kv::DBSELECTAR(reached[i]);
    for (int n = 1; kv::DBRSELECT(n) != 0; ++n)
      if (std::find(reached.begin(), reached.end(), kv::DBRSELECT(n)) == reached.end())
        reached.push_back(kv::DBRSELECT(n));
  }
  reached.erase(reached.begin());
  return reached;
}

const TableEntry* findTableEntry(const std::vector<TableEntry>& aTables, const std::string& name) {
  for (const TableEntry& t : aTables)
    if (text::equalNoCase(t.cTable, name)) return &t;
  return nullptr;
}

std::optional<std::string> relationProblem(const RelationTriple& t, std::string& indexKey) {
  for (const std::string* name : {&t.cChildTable, &t.cChildIndex})
    if (!kv::os::isPlainFileName(*name)) return "Not a plain file name: " + *name;
  const std::string parent = kv::ALIAS();
  if (text::equalNoCase(t.cChildTable, parent)) return "A table cannot be related to itself: " + parent;
  Value keyValue;
  if (auto err = kv::expr::catchError([&] { keyValue = kv::expr::compile(t.cKeyExpr).evaluate(); }))
    return "Relation key " + t.cKeyExpr + " cannot be evaluated;" + err->description;
  const int childArea = kv::SELECT(t.cChildTable);
  if (childArea != 0 && leadsTo(childArea, kv::SELECT()))
    return "Relation cycle: " + t.cChildTable + " already leads back to " + parent;
  IndexKey key;
  if (auto problem = probeChildIndex(t.cChildTable, t.cChildIndex, key)) return problem;
  if (key.type != keyValue.typeLetter())
    return "Relation key " + t.cKeyExpr + " gives type " + keyValue.typeLetter() + ";index " + t.cChildIndex +
           " of " + t.cChildTable + " holds keys of type " + key.type;
  indexKey = key.text;
  return std::nullopt;
}

bool SETRELATIO(const RelationList& list, std::vector<TableEntry>& aTables) {
  auto isSet = [](const RelationTriple& t) { return !t.cKeyExpr.empty(); };
  for (const RelationTriple& t : list) {
    std::string indexKey;
    if (!isSet(t)) continue;
    if (auto problem = relationProblem(t, indexKey)) {
      kv::widgets::ALERT("Unable to set relation " + t.cKeyExpr + " INTO " + t.cChildTable + ";" + *problem);
      return false;
    }
  }
  const int parent = kv::SELECT();
  kv::DBCLEARREL();
  try {
    for (const RelationTriple& t : list)
      if (isSet(t)) setOne(t, aTables, parent);
  } catch (const kv::RuntimeError& e) {
    kv::DBSELECTAR(parent);
    kv::widgets::ALERT("Unable to set relations;" + e.description());
    return false;
  }
  return true;
}

}  // namespace kv::sources
