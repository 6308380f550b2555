// Until the filter module lands, a loaded window keeps its own movement: the
// filter text is kept in aFilters and saved again, but not applied to the preview.
#include "designer/loadseams.h"

namespace kv::designer {

bool applyLoadedFilter(const std::string&, kv::browse::TBrowse&) { return false; }

}  // namespace kv::designer
