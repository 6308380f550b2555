// SELECTDB, SKIPARRAY and GENBLOCK: the non-interactive helpers.
#include "platform/table/table.h"
#include "sources/pickers.h"

namespace kv::sources {

bool SELECTDB(const std::string& sourceName) {
  if (sourceName != model::kArraySource) DBSELECTAR(sourceName);
  return true;
}

int SKIPARRAY(int asked, int& pos, int count) {
  const int old = pos;
  // Clamping to 1 before clamping to count matters: with count 0 the position ends at 0, not 1.
  // From pos 3 of 4, asked 5 gives 8, cut to 4, so the answer is 1.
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

}  // namespace kv::sources
