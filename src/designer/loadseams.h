// What the designer's Load step needs from the filter and array sources: applying
// a window's stored filter and rebuilding an array window's preview rows. Kept
// behind these two functions so the filter and array modules plug in here.
#pragma once

#include <string>

#include "platform/browse/tbrowse.h"
#include "shell/model/model.h"

namespace kv::designer {

// Applies the filter text to the window's browse; true when a filtered movement
// is now installed.
bool applyLoadedFilter(const std::string& filter, kv::browse::TBrowse& browse);

// Rebuilds AARRAY[b] from the definitions: 55 rows, row i element j a copy of
// definition j's sample. The browse's columns are left as they are.
bool rebuildArrayRows(kv::browse::TBrowse& browse, kv::Value& AARRAY, kv::Value& NP, int b,
                      const model::ArrayDefList& defs);

}  // namespace kv::designer
