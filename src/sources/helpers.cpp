// SELECTDB, SKIPARRAY, GENBLOCK and GETWIDTH: the non-interactive helpers.
#include <algorithm>

#include "platform/browse/tbrowse.h"
#include "platform/error.h"
#include "platform/expr/textform.h"
#include "platform/table/table.h"
#include "sources/pickers.h"

namespace kv::sources {

bool SELECTDB(const std::string& sourceName) {
  if (sourceName != model::kArraySource) DBSELECTAR(sourceName);
  return true;
}

int SKIPARRAY(int asked, int& pos, int count) {
  const int old = pos;
  pos += asked;
  if (pos < 1) pos = 1;
  if (pos > count) pos = count;
  return pos - old;
}

std::optional<std::string> GENBLOCK(const std::string& contents, const std::string& picture) {
  std::string c = contents;
  if (!c.empty() && !picture.empty()) c = "TRANSFORM(" + c + ", \"" + picture + "\")";
  if (c.empty()) return std::nullopt;
  return "{|| " + c + " }";
}

int GETWIDTH(const browse::TBColumn& column) {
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

}  // namespace kv::sources
