// The generator's own copy of a browse design: plain values taken from the live
// design when a generation starts (browse settings, columns with their records,
// boxes, areas, filters, relations, tables, action keys, array definitions), so
// that expansion never touches the live browse objects, the table engine or the
// screen. Windows stand in browse-number order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/model/model.h"

namespace kv::codegen {

struct GenColumn {
  std::optional<std::string> heading;
  std::optional<std::string> footing;
  std::optional<std::string> colSep;
  std::optional<std::string> headSep;
  std::optional<std::string> footSep;
  std::optional<int> width;    // unset or 0: computed by the widget
  int displayWidth = 0;        // the natural width (GETWIDTH) when the copy was made
  int defColor[2] = {1, 2};    // default colour pair
  bool hasColorBlock = false;  // a colour action was given (Column Color Only)
  kv::model::ColumnRecord record;
};

struct GenWindow {
  std::string source;  // table name or "<Array>"
  kv::model::BoxRecord box;
  kv::model::AreaRecord area;
  std::string colorSpec;
  std::string colSep;
  std::string headSep;
  std::string footSep;
  int freeze = 0;
  std::vector<GenColumn> columns;
  std::string filter;
  kv::model::RelationList relations;
  kv::model::ArrayDefList arrayDefs;

  bool isArray() const { return source == kv::model::kArraySource; }
};

struct GenTable {
  kv::model::TableEntry entry;
  std::vector<std::string> fieldNames;  // upper case, in field order
};

struct GenDesign {
  std::vector<GenWindow> windows;
  std::vector<GenTable> tables;
  std::vector<kv::model::ActionKeyRow> actionKeys;
  int screenRows = 25;
};

}  // namespace kv::codegen
