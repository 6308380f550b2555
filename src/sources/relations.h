// Relations from a table window's table (the parent) into child tables: the
// relation screen (RELATIONS) that edits a window's relation list with EDITRELATI,
// and SETRELATIO, which sets the list on the open tables, opening children and
// their indexes and recording them in aTables. A child's open indexes are kept
// equal to its aTables entry, in list order, so an index's position in the entry
// is its order number in the preview as in generated code.
#pragma once

#include <vector>

#include "shell/model/model.h"

namespace kv::sources {

// The relation screen at (top, left), over the relations of the current work
// area: edits the list in place (Enter edits, Ins or Down past the end adds, Del
// removes) and applies it when left. An empty list leaves the parent without
// relations. A list that cannot be applied is reported and put back as it was.
// Always true.
bool RELATIONS(int top, int left, std::vector<model::TableEntry>& aTables, model::RelationList& list);

// Edits one triple on the cursor's screen row: a field of the current work area,
// a child table other than it, an index of the child. Refuses (alert) a child
// index made for another table, a key whose type differs from the index's and a
// relation cycle; warns when the key's field is not the index key. True when the
// triple changed; false after Esc, a refusal or "Abort" (the triple unchanged).
bool EDITRELATI(model::RelationTriple& triple, int left, const std::vector<model::TableEntry>& aTables);

// Replaces the relations of the current work area by the list's triples, in list
// order, opening children not open yet (their entry appended to aTables) and
// ordering each child by the triple's index. Every triple is checked before
// anything changes: false after an alert naming the first one that cannot be
// set (nothing changed then), or naming a file that failed while they were set.
// The current work area stays the parent.
bool SETRELATIO(const model::RelationList& list, std::vector<model::TableEntry>& aTables);

// The work areas that follow `area` through relations, children before their
// own children (breadth first); `area` itself is not listed.
std::vector<int> followingAreas(int area);

}  // namespace kv::sources
