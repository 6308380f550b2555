// Until the filter module lands, a loaded window keeps its own movement: the
// filter text is kept in aFilters and saved again, but not applied to the preview.
#include "designer/loadseams.h"

namespace kv::designer {

namespace {
constexpr int kPreviewRows = 55;
}

bool applyLoadedFilter(const std::string&, kv::browse::TBrowse&) { return false; }

bool rebuildArrayRows(kv::browse::TBrowse&, kv::Value& AARRAY, kv::Value&, int b,
                      const model::ArrayDefList& defs) {
  if (!AARRAY.isArray() || b < 1 || b > static_cast<int>(AARRAY.items().size())) return false;
  kv::Array rows;
  for (int i = 0; i < kPreviewRows; ++i) {
    kv::Array row;
    for (const auto& def : defs) row.push_back(def.xSample);
    rows.push_back(kv::Value::array(std::move(row)));
  }
  AARRAY.items()[b - 1] = kv::Value::array(std::move(rows));
  return true;
}

}  // namespace kv::designer
