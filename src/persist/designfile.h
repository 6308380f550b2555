// The design file (.KSV): one whole browse design as a fixed sequence of value
// records (varfile.h) with no header; every record's type is known from its
// place. SavedDesign is that sequence as plain values, in file order: the
// designer turns a live design into one and back (designer/designio.h); this
// module only turns it into bytes and reads bytes back, checking everything a
// damaged or hostile file could hold wrong before anything is built from it.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "shell/model/model.h"

namespace kv::persist {

// One column in display order. Unset texts and width are written as NIL.
struct SavedColumn {
  std::optional<std::string> heading;
  std::optional<std::string> colSep;
  int defNormal = 1;
  int defHighlight = 2;
  std::optional<std::string> footing;
  std::optional<std::string> footSep;
  std::optional<std::string> headSep;
  std::optional<int> width;
  model::ColumnRecord record;
  bool hasColorAction = false;
};

// One window. Only elements 1-4 of the area are stored; the others read as "".
struct SavedWindow {
  std::string source;  // table name or "<Array>"
  model::AreaRecord area;
  bool autoLite = false;
  std::string colorSpec, colSep, headSep, footSep;
  model::BoxRecord box;
  model::RelationList relations;
  std::string filter;
  std::vector<SavedColumn> columns;
  int freeze = 0;
  model::ArrayDefList arrayDefs;
};

struct SavedDesign {
  int screenRows = 25;
  std::vector<model::TableEntry> tables;
  std::vector<model::ActionKeyRow> actionKeys;
  std::vector<SavedWindow> windows;  // file order: the top-most window first
};

// A design file that cannot be read, or a design that cannot be written; what()
// is a sentence for the user ("the file ends early at byte 812").
class DesignFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file's bytes. Throws DesignFileError when a value does not fit a record
// (a text longer than 99,999 bytes).
std::string encodeDesign(const SavedDesign& design);

// Reads a whole file. Guarantees on success: every record is well formed and
// of its kind, nothing follows the last window, the screen has 25, 43 or 50
// rows, at least one window, the layers are 1..W once each, every box lies on
// the screen and every area inside its box's interior, every table, index and
// child name is a plain file name, tables are listed once, every window's
// source and relation child is a listed table (or "<Array>" for the source),
// frozen columns and array elements are within their lists, counts and colour
// numbers are small whole numbers, and every relation list holds at least one
// triple (a stored count of 0 reads as the one empty triple). Throws
// DesignFileError otherwise. Expressions are not compiled here.
SavedDesign decodeDesign(std::string_view bytes);

}  // namespace kv::persist
