// What the designer's Load step needs from the filter source: applying a
// window's stored filter.
#pragma once

#include <string>

#include "platform/browse/tbrowse.h"
#include "shell/model/model.h"

namespace kv::designer {

// Applies the filter text to the window's browse; true when a filtered movement
// is now installed.
bool applyLoadedFilter(const std::string& filter, kv::browse::TBrowse& browse);

}  // namespace kv::designer
