#include "sources/indexfit.h"

#include "platform/expr/expr.h"
#include "platform/table/table.h"

namespace kv::sources {

std::optional<std::string> indexKeyMismatch() {
  const std::string key = kv::INDEXKEY(0);
  if (key.empty()) return std::nullopt;
  std::optional<std::string> why;
  auto err = kv::expr::catchError([&] {
    kv::Value v = kv::expr::compile(key).evaluate();
    if (v.isText() && static_cast<int>(v.text().size()) != kv::indexInfo(kv::INDEXORD()).keySize)
      why = "Its key " + key + " does not match the index's key length";
  });
  if (err) return "Its key " + key + " does not fit table " + kv::ALIAS() + " (" + err->description + ")";
  return why;
}

}  // namespace kv::sources
