// The browse design being edited: the parallel per-window lists (entry b of each
// belongs to browse window b, 1-based in the user's terms, index b-1 here), the
// design-wide lists and the records they hold. Members of every record stand in
// the order the design file and the generator address them. The designer owns
// the one Design of a run; other modules receive it or parts of it and change
// them in place.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/value.h"

namespace kv::browse {
class TBrowse;
}

namespace kv::model {

// The single-line frame used by every dialog and new window.
inline const std::string kSingleFrame = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";

// Box record: the outer box drawn around a window.
struct BoxRecord {
  int nTop = 5;
  int nLeft = 2;
  int nBottom = 20;
  int nRight = 60;
  std::string cFrame = kSingleFrame;
  std::string cOutsideColor;
  std::string cInsideColor;
  int nLayer = 1;
};

// Browse-area record: the rectangle the browse object shows its rows in, laid out
// like the first seven elements of a box record.
struct AreaRecord {
  int nTop = 6;
  int nLeft = 3;
  int nBottom = 19;
  int nRight = 59;
  std::string cFrame = std::string(8, ' ');
  std::string cOutsideColor;
  std::string cInsideColor;
};

// Column record: the cargo of every column object.
struct ColumnRecord {
  std::string cContents;
  std::string cPicture;
  int nArrayCol = 0;
  std::vector<int> aColorPair = {1, 2};
};

// Relation triple; a relation list whose first triple has an empty key holds none.
struct RelationTriple {
  std::string cKeyExpr;
  std::string cChildTable;
  std::string cChildIndex;
};

// Table entry of aTables: the table (source name and alias) and its index names.
struct TableEntry {
  std::string cTable;
  std::vector<std::string> aIndexes;
};

// Array definition: element name (column heading), "Char"/"Log"/"Num"/"Date", sample.
struct ArrayDef {
  std::string cName;
  std::string cType;
  kv::Value xSample;
};

// The code of an action-key row whose key has not been captured yet; no key
// produces it.
inline constexpr int kUncapturedKey = 500;

// Action-key row: key code, display name, action text.
struct ActionKeyRow {
  int nKey = kUncapturedKey;
  std::string cKeyName;
  std::string cAction;
};

using BrowseRef = std::shared_ptr<kv::browse::TBrowse>;
using RelationList = std::vector<RelationTriple>;
using ArrayDefList = std::vector<ArrayDef>;

struct Design {
  // Per-window lists, all of the same length n.
  std::vector<BrowseRef> aBrowses;
  std::vector<BoxRecord> aBoxes;
  std::vector<AreaRecord> aAreas;
  std::vector<std::string> aFilters;
  std::vector<RelationList> aRelations;
  std::vector<ArrayDefList> aArrayDefs;
  // AARRAY and NP are runtime arrays shared with the expression evaluator (which
  // sees them as the memvars AARRAY and NP): AARRAY[b] holds window b's preview
  // rows (empty for a table window), NP[b] its current row number.
  kv::Value AARRAY = kv::Value::array();
  kv::Value NP = kv::Value::array();

  // Design-wide state.
  std::vector<TableEntry> aTables;
  std::vector<ActionKeyRow> aActionKeys;
  int NBP = 0;  // current browse number, 0 while the design is empty
  std::string cSaveFile;
  bool lFirstStart = true;

  int windowCount() const { return static_cast<int>(aBrowses.size()); }
};

// The 16 action keys a new design starts with.
std::vector<ActionKeyRow> defaultActionKeys();

// A new design: every list empty, the default action keys, NBP 0, lFirstStart true.
Design newDesign();

// Default colour of window b (1-based): "W+/" + background cycling R, BG, G, RB,
// GR, B by (b mod 6) + 1; "W+/N" on a monochrome display.
std::string defaultWindowColor(int b, bool colorDisplay);

// Text of a window's source name as the array-column expressions write browse
// and element numbers: right-aligned in two characters.
std::string twoPlace(int n);

// The contents expression of element cc of array window bb: aArray[bb][np[bb]][cc].
std::string arrayColumnContents(int bb, int cc);

// The source name of an array window.
inline const std::string kArraySource = "<Array>";

}  // namespace kv::model
