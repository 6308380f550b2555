#include "sources/indexfit.h"

#include "platform/expr/expr.h"
#include "platform/table/table.h"

namespace kv::sources {

namespace {

// Whether the first entry of the index stands for this table's record: the key
// that record gives, sought in the index, must lead back to it. An index made for
// another table with the same key expression fails this.
bool firstEntryFits(const kv::expr::Expression& key) {
  kv::DBGOTOP();
  if (kv::DBEOF()) return true;
  const long first = kv::RECNO();
  return kv::DBSEEK(key.evaluate()) && kv::RECNO() == first;
}

}  // namespace

std::optional<std::string> indexKeyMismatch(const std::string& table) {
  const std::string key = kv::INDEXKEY(0);
  if (key.empty()) return std::nullopt;
  const long start = kv::RECNO();
  std::optional<std::string> why;
  auto err = kv::expr::catchError([&] {
    const kv::expr::Expression e = kv::expr::compile(key);
    kv::Value v = e.evaluate();
    if (v.isText() && static_cast<int>(v.text().size()) != kv::indexInfo(kv::INDEXORD()).keySize)
      why = "Its key " + key + " does not match the index's key length";
    else if (!firstEntryFits(e))
      why = "Its entries do not lead to the records of table " + table;
  });
  kv::expr::catchError([&] { kv::DBGOTO(start); });
  if (err) return "Its key " + key + " does not fit table " + table + " (" + err->description + ")";
  return why;
}

}  // namespace kv::sources
