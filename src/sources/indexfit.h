// Whether the controlling index of the current work area was made for its table.
#pragma once

#include <optional>
#include <string>

namespace kv::sources {

// Why the controlling index cannot order the current table: its key must evaluate
// on this table's records, a text key must have the index's key length, and the
// index's first entry must lead to the record whose key it holds (an index made
// for another table fails one of these). nullopt when it fits or when the area
// has no controlling index. `table` names the table in the answer. The record
// pointer is the same afterwards.
std::optional<std::string> indexKeyMismatch(const std::string& table);

}  // namespace kv::sources
