// How compiled expressions reach tables: the current area, aliases and fields.
// The table engine is bound in by installIntoTableEngine() (expr.h); tests may
// install a source of their own. Without any source there are no fields and
// every alias is unknown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/table/table.h"
#include "platform/value.h"

namespace kv::expr {

class DataSource {
 public:
  virtual ~DataSource() = default;
  // Changes whenever a table is opened or closed anywhere.
  virtual uint64_t generation() = 0;
  virtual int currentArea() = 0;
  virtual void selectArea(int area) = 0;
  // Area of an upper-case alias, 0 when none is open under that name.
  virtual int areaOfAlias(const std::string& alias) = 0;
  // Position of a field of the current area (case-insensitive), 0 when absent.
  virtual int fieldPos(std::string_view name) = 0;
  virtual const FieldInfo* fieldInfo(int n) = 0;
  // Stored bytes of field n of the current record, without allocating.
  virtual std::string_view fieldRaw(int n) = 0;
  // Field n as a value (used for memo fields).
  virtual Value fieldGet(int n) = 0;
};

// The source compiled code uses; replaces the previous one.
void setDataSource(std::shared_ptr<DataSource> source);
DataSource* dataSource();

// Reads field n of the current area as a value, from a view of its stored bytes
// through the table engine's codec (table::decodeField), so that a field reads
// the same by name and through FIELDGET(); M fields through fieldGet.
Value readField(DataSource& src, int n, const FieldInfo& info);

}  // namespace kv::expr
