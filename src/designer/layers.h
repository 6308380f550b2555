// Stepping through the windows by their stacking layer: the next window up or
// down, wrapping from the top window to the bottom one and back.
#pragma once

#include <vector>

#include "shell/model/model.h"

namespace kv::designer {

// The browse number of the window one layer above window b's, or of the bottom
// window (layer 1) when b is on top. b itself when it is the only window.
int NEXTBROWSE(const std::vector<model::BoxRecord>& aBoxes, int b);
// The window one layer below window b's, or the top window when b is at the bottom.
int PREVBROWSE(const std::vector<model::BoxRecord>& aBoxes, int b);

}  // namespace kv::designer
