#include "platform/expr/data.h"

#include "platform/date.h"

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

struct DataState {
  std::shared_ptr<DataSource> source = std::make_shared<NoTables>();
};
DataState state;

}  // namespace

void setDataSource(std::shared_ptr<DataSource> source) {
  state.source = source ? std::move(source) : std::make_shared<NoTables>();
}

DataSource* dataSource() { return state.source.get(); }

double parseStoredNumber(std::string_view raw) {
  size_t i = 0;
  while (i < raw.size() && raw[i] == ' ') ++i;
  bool neg = false;
  if (i < raw.size() && (raw[i] == '-' || raw[i] == '+')) neg = raw[i++] == '-';
  double v = 0;
  for (; i < raw.size() && raw[i] >= '0' && raw[i] <= '9'; ++i) v = v * 10 + (raw[i] - '0');
  if (i < raw.size() && (raw[i] == '.' || raw[i] == ',')) {
    double scale = 1;
    long frac = 0;
    for (++i; i < raw.size() && raw[i] >= '0' && raw[i] <= '9'; ++i) {
      if (scale < 1e17) {
        frac = frac * 10 + (raw[i] - '0');
        scale *= 10;
      }
    }
    v += frac / scale;
  }
  return neg ? -v : v;
}

Value readField(DataSource& src, int n, const FieldInfo& info) {
  std::string_view raw = src.fieldRaw(n);
  switch (info.type) {
    case 'N':
    case 'F': return Value::num(parseStoredNumber(raw), info.len, info.dec);
    case 'D': {
      auto jd = julianFromDtos(std::string(raw));
      return Value::date(jd ? *jd : 0);
    }
    case 'L': {
      char c = raw.empty() ? ' ' : raw[0];
      return Value::logical(c == 'T' || c == 't' || c == 'Y' || c == 'y');
    }
    case 'M': return src.fieldGet(n);
    default: return Value::str(std::string(raw));
  }
}

}  // namespace kv::expr
