// Keeping windows on related tables in step with the current window: after the
// current window's record moved, the windows whose tables follow it through
// relations show the records the relations now select.
#pragma once

#include <vector>

#include "shell/model/model.h"

namespace kv::designer {

// Redraws the windows after window b (1-based) moved, as one screen update: the
// windows on tables that follow b's table through relations re-read their rows
// from the record the relation selected, shown first and current, parents
// before children; then every window is repainted in layer order and
// window b's rectangle is put back as it was, highlight included. The rows of
// the other windows are not read again, so no relation moves b's own table. The
// current work area is the same afterwards. Always true.
bool UPDATEREL(const std::vector<model::BrowseRef>& aBrowses, const std::vector<model::BoxRecord>& aBoxes, int b);

}  // namespace kv::designer
