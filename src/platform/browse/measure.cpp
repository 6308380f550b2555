#include "platform/browse/measure.h"

#include <algorithm>

#include "platform/error.h"
#include "platform/expr/textform.h"

namespace kv::browse {

int GETWIDTH(const TBColumn& column) {
  int width = 0;
  Value v;
  try {
    if (column.block()) v = column.block()();
  } catch (const RuntimeError&) {
    v = Value();  // a cell that fails at this record (a zero divisor) gives no width
  }
  if (v.isText() && !v.isMemo())
    width = static_cast<int>(v.text().size());
  else if (v.isNumber())
    width = static_cast<int>(expr::strOf(v.number()).size());
  else if (v.isDate())
    width = static_cast<int>(expr::dtoc(v.dateValue()).size());
  else if (v.isLogical())
    width = 1;
  return std::max(width, static_cast<int>(column.heading().size()));
}

}  // namespace kv::browse
