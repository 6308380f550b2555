// Measuring columns: the natural width of a column at the current record, the
// width a designer proposes and the generator writes for it.
#pragma once

#include "platform/browse/tbrowse.h"

namespace kv::browse {

// Natural width of a column: the width of its value's text form at the current
// record or row (text length, number's display width, date text, 1 for a logical;
// 0 for other types and for a cell that fails to evaluate), widened to its
// heading's whole length when it has a heading.
int GETWIDTH(const TBColumn& column);

}  // namespace kv::browse
