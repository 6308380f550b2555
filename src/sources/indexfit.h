// Whether the controlling index of the current work area was made for its table.
#pragma once

#include <optional>
#include <string>

namespace kv::sources {

// Why the controlling index cannot order the current table: its key must evaluate
// on this table's records, and a text key must have the index's key length (an
// index made for another table fails one of these). nullopt when it fits or when
// the area has no controlling index.
std::optional<std::string> indexKeyMismatch();

}  // namespace kv::sources
