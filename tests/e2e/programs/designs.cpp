#include "designs.h"

#include <any>

#include "designer/browsesetup.h"
#include "designer/designer.h"
#include "platform/browse/tbrowse.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/expr/expr.h"
#include "shell/model/display.h"
#include "sources/pickers.h"

namespace kv::e2e {
namespace {

namespace con = kv::console;
using kv::model::AreaRecord;
using kv::model::BoxRecord;

kv::model::Design& design() { return kv::designer::design(); }

// Creates a window over table (ordered by index, "" for none) as Alt-N does.
void openWindow(const std::string& table, const std::string& index) {
  kv::designer::KESTROVANE(con::K_ALT_N, table + ".DBF", index);
}

// Places window b's box and its area one cell inside it, in the given colours.
void placeWindow(int b, BoxRecord box, const std::string& colorSpec) {
  const std::string color = colorSpec.substr(0, colorSpec.find(','));
  box.cOutsideColor = box.cInsideColor = color;
  design().aBoxes[size_t(b - 1)] = box;
  design().aAreas[size_t(b - 1)] = AreaRecord{box.nTop + 1, box.nLeft + 1, box.nBottom - 1, box.nRight - 1,
                                              std::string(8, ' '), color, color};
  design().aBrowses[size_t(b - 1)]->setColorSpec(colorSpec);
}

kv::browse::TBColumn& columnOf(int b, int pos) { return *design().aBrowses[size_t(b - 1)]->getColumn(pos); }

// Contents and picture as Contents Edit and Picture Clause set them: on the
// column record and in the data action built from both.
void setContents(kv::browse::TBColumn& col, std::optional<std::string> contents, const std::string& picture) {
  auto record = std::any_cast<kv::model::ColumnRecord>(col.cargo());
  if (contents) record.cContents = *contents;
  record.cPicture = picture;
  col.setBlock(kv::browse::dataBlockOf(kv::expr::compileBlock(*kv::sources::GENBLOCK(record.cContents, picture))));
  col.setCargo(record);
}

// A colour action as Column Color Only sets it: the record's pair, yielded for the cells.
void setColorAction(kv::browse::TBColumn& col, int normal, int highlighted) {
  auto record = std::any_cast<kv::model::ColumnRecord>(col.cargo());
  record.aColorPair = {normal, highlighted};
  col.setColorBlock([=](const kv::Value&) {
    return kv::Value::array({kv::Value::integer(normal), kv::Value::integer(highlighted)});
  });
  col.setCargo(record);
}

void oneWindow() { openWindow("CUSTOMER", "CUSTNO"); }

// Three tables in overlapping boxes with their own frames and colours; the
// window made first lies on top, the one made second at the bottom.
void layeredTables() {
  openWindow("CUSTOMER", "CUSTNAME");
  openWindow("ORDERS", "ORDNO");
  openWindow("PARTS", "PARTNO");
  placeWindow(1, {2, 1, 12, 50, std::string(con::B_DOUBLE), "", "", 3}, "W+/B,N/W");
  placeWindow(2, {8, 20, 22, 78, std::string(con::B_SINGLE_DOUBLE), "", "", 1}, "GR+/RB,W+/R");
  placeWindow(3, {0, 44, 9, 79, std::string(con::B_DOUBLE_SINGLE), "", "", 2}, "N/G,W+/N");
  design().aBoxes[2].cOutsideColor = "R+/G";
}

void tallWindow43() {
  openWindow("CUSTOMER", "CUSTNAME");
  placeWindow(1, {2, 0, 41, 79, kv::model::kSingleFrame, "", "", 1}, "W+/BG,N/W");
}

void tallWindow50() {
  openWindow("ORDERS", "ORDCUST");
  placeWindow(1, {1, 3, 48, 76, std::string(con::B_DOUBLE), "", "", 1}, "W+/G,N/W");
}

// Headings and footings over several lines, the browse's and a column's own
// separators, pictures, widths, frozen columns, colours of each kind, and
// contents that are expressions.
void columnSettings() {
  openWindow("CUSTOMER", "CUSTNO");
  auto& b = *design().aBrowses[0];
  placeWindow(1, {3, 1, 21, 78, kv::model::kSingleFrame, "", "", 1}, "W+/BG,N/W,GR+/BG,N/GR,R/W");
  b.setHeadSep("\xCD\xD1\xCD");
  b.setFootSep("\xC4\xC1\xC4");
  b.setFreeze(1);
  columnOf(1, 1).setHeading("Customer;Number");
  columnOf(1, 1).setFooting("first;column");
  columnOf(1, 2).setWidth(18);
  columnOf(1, 2).setDefColor({3, 4});
  columnOf(1, 2).setFooting("Name cut");
  columnOf(1, 3).setColSep(" \xBA ");
  columnOf(1, 3).setHeading("City;where;based");
  setContents(columnOf(1, 7), std::nullopt, "999,999.99");
  setColorAction(columnOf(1, 7), 5, 2);
  setContents(columnOf(1, 4), std::nullopt, "!!");
  setContents(columnOf(1, 6), "YEAR(SINCE)", "");
  columnOf(1, 6).setHeading("Since");
  setContents(columnOf(1, 8), "UPPER(LEFT(CITY, 3)) + IIF(ACTIVE, '*', ' ')", "");
  columnOf(1, 5).setHeadSep("\xC4\xC5\xC4");
  b.configure();
}

// The action keys edited: F3 goes to the last record, and Enter no longer edits.
void editedKeys() {
  openWindow("ORDERS", "ORDNO");
  auto& keys = design().aActionKeys;
  keys.push_back({con::K_F3, "F3", "<BROWSE>:goBottom()"});
  for (auto& k : keys)
    if (k.nKey == con::K_ENTER) k.cAction = "<BROWSE>:down()";
}

// A table window without a border, its area moved and sized inside the box,
// above an array window made as Alt-N makes one ("<Array>" is the first entry
// of the table picker): the single-window program starts in the array window,
// the multi-window one reaches it by Tab.
void arrayBesideTable() {
  openWindow("PARTS", "PARTNO");
  // "<Array>", then Array Setup left with its first element.
  con::pushKey(con::K_ENTER);
  con::pushKey(con::K_ESC);
  kv::designer::KESTROVANE(con::K_ALT_N);
  placeWindow(1, {1, 0, 14, 60, std::string(8, ' '), "", "", 2}, "W+/BG,N/W");
  placeWindow(2, {9, 50, 23, 79, std::string(con::B_DOUBLE), "", "", 1}, "W+/G,N/W");
  auto& area = design().aAreas[0];
  area.nTop = 3;
  area.nLeft = 4;
  area.nBottom = 12;
  area.nRight = 44;
}

// A design made on a monochrome display: every window in "W+/N".
void monochrome() {
  kv::model::KVISCOLOR(false);
  openWindow("ITEMS", "ITEMORD");
  openWindow("ORDERS", "ORDNO");
  placeWindow(1, {0, 0, 12, 50, kv::model::kSingleFrame, "", "", 1}, "W+/N,N/W");
  placeWindow(2, {10, 20, 24, 79, std::string(con::B_DOUBLE), "", "", 2}, "W+/N,N/W");
  kv::model::KVISCOLOR(true);
}

// Two windows on one table share its work area and record pointer.
void twoViewsOfOneTable() {
  openWindow("CUSTOMER", "CUSTNAME");
  openWindow("CUSTOMER", "");
  placeWindow(1, {0, 0, 11, 79, kv::model::kSingleFrame, "", "", 1}, "W+/BG,N/W");
  placeWindow(2, {12, 0, 24, 79, kv::model::kSingleFrame, "", "", 2}, "W+/G,N/W");
}

const ActionStep kEditCell{"Enter edits the cell (EditCell), Esc leaves it unchanged", {"Enter", "Escape"}, 0};

}  // namespace

const std::vector<DesignCase>& provenDesigns() {
  static const std::vector<DesignCase> list = {
      {"OneWindow", 25, oneWindow, {kEditCell}},
      {"LayeredTables", 25, layeredTables, {kEditCell}},
      {"Rows43", 43, tallWindow43, {kEditCell}},
      {"Rows50", 50, tallWindow50, {kEditCell}},
      {"ColumnSettings", 25, columnSettings, {kEditCell}},
      {"ArrayBesideTable", 25, arrayBesideTable, {}},
      {"Monochrome", 25, monochrome, {kEditCell}},
      {"TwoViewsOfOneTable", 25, twoViewsOfOneTable, {kEditCell}},
      {"EditedKeys", 25, editedKeys,
       {{"F3 bound to goBottom", {"F3"}, con::K_CTRL_PGDN}, {"Enter bound to down", {"Enter"}, con::K_DOWN}}},
  };
  return list;
}

int bottomWindow() {
  const auto& boxes = design().aBoxes;
  for (size_t i = 0; i < boxes.size(); ++i)
    if (boxes[i].nLayer == 1) return int(i) + 1;
  return 1;
}

int topWindow() {
  const auto& boxes = design().aBoxes;
  for (size_t i = 0; i < boxes.size(); ++i)
    if (boxes[i].nLayer == int(boxes.size())) return int(i) + 1;
  return int(boxes.size());
}

void showDesign(int browseNumber) {
  auto& d = design();
  con::dispBegin();
  // Windows were made at the default place before their records were set.
  con::clearRect(0, 0, con::maxRow(), con::maxCol(), *con::parseColor("W/N"));
  for (int layer = 1; layer <= d.windowCount(); ++layer) {
    for (int b = 1; b <= d.windowCount(); ++b) {
      if (d.aBoxes[size_t(b - 1)].nLayer != layer || b == browseNumber) continue;
      kv::sources::SELECTDB(kv::designer::sourceName(*d.aBrowses[size_t(b - 1)]));
      kv::designer::BROCONFIG(*d.aBrowses[size_t(b - 1)], &d.aBoxes[size_t(b - 1)], &d.aAreas[size_t(b - 1)], true);
    }
  }
  auto& current = *d.aBrowses[size_t(browseNumber - 1)];
  kv::sources::SELECTDB(kv::designer::sourceName(current));
  kv::designer::BROCONFIG(current, &d.aBoxes[size_t(browseNumber - 1)], &d.aAreas[size_t(browseNumber - 1)], true);
  d.NBP = browseNumber;
  current.hilite();
  con::dispEnd();
}

}  // namespace kv::e2e
