#include "platform/expr/data.h"

#include "platform/expr/state.h"

#include "platform/table/codec.h"

namespace kv::expr {

namespace {

// Stands in when no source is installed: no tables, no fields, no aliases.
class NoTables : public DataSource {
 public:
  uint64_t generation() override { return 0; }
  int currentArea() override { return area_; }
  void selectArea(int area) override { area_ = area; }
  int areaOfAlias(const std::string&) override { return 0; }
  int fieldPos(std::string_view) override { return 0; }
  const FieldInfo* fieldInfo(int) override { return nullptr; }
  std::string_view fieldRaw(int) override { return {}; }
  Value fieldGet(int) override { return Value(); }

 private:
  int area_ = 1;
};

}  // namespace

void setDataSource(std::shared_ptr<DataSource> source) {
  // Passing null puts the empty source back.
  evaluatorState().source = source ? std::move(source) : std::make_shared<NoTables>();
}

// The pointer stays owned by the evaluator state; a later setDataSource may destroy the object
// behind it.
DataSource* dataSource() {
  EvaluatorState& s = evaluatorState();
  if (!s.source) s.source = std::make_shared<NoTables>();
  return s.source.get();
}

Value readField(DataSource& src, int n, const FieldInfo& info) {
  if (info.type == 'M') return src.fieldGet(n);
  return table::decodeField(src.fieldRaw(n), info.type, info.len, info.dec);
}

}  // namespace kv::expr
