// Shared by the relation screen and SETRELATIO: the checks one relation triple
// must pass before it is stored or set.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/model/model.h"

namespace kv::sources {

// What is wrong with setting the triple on the current work area (the parent):
// a name that is not a plain file name, the parent as its own child, a key that
// cannot be evaluated, a child that already leads back to the parent, a child or
// index that cannot be opened, an index made for another table, a key whose type
// is not the index's. nullopt when it can be set; then indexKey holds the key
// expression of the child index. Opens nothing that stays open; the current
// work area is the same afterwards.
std::optional<std::string> relationProblem(const model::RelationTriple& triple, std::string& indexKey);

// The aTables entry of a table, found ignoring letter case; nullptr when none.
const model::TableEntry* findTableEntry(const std::vector<model::TableEntry>& aTables, const std::string& name);

}  // namespace kv::sources
