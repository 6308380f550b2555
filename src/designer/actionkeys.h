// The action-key table editor: a list window over the design's action keys with
// Ins, Del and Enter, key capture for the "Key" column and a one-line edit for
// the "Action" column. The table is edited in place and never left empty.
#pragma once

#include <vector>

#include "platform/browse/tbrowse.h"
#include "shell/model/model.h"

namespace kv::designer {

// The list editor at (top, left), columns left..left+48; runs until Esc and
// answers true. An empty table is left alone and nothing is shown.
bool DEFINEKEYS(int top, int left, std::vector<model::ActionKeyRow>& table);

// Edits the current cell of row k (1-based) of the list: captures a key in the
// "Key" column, edits the action in the "Action" column. False only when the
// captured key belongs to another row ("Key already defined").
bool EDITKEYS(kv::browse::TBrowse& list, std::vector<model::ActionKeyRow>& table, int k);

}  // namespace kv::designer
