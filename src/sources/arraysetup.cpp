// The "Array Setup" screen: a list of an array window's element definitions
// with a frozen position column, Ins/Del/Enter, its cell editor DOGET and the
// pick list PICKLIST used for the element type.
#include <algorithm>
#include <cmath>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/expr/textform.h"
#include "platform/widgets/achoice.h"
#include "platform/widgets/alert.h"
#include "platform/widgets/get.h"
#include "sources/arrays.h"
#include "sources/pickers.h"
#include "sources/pickers_internal.h"

namespace kv::sources {

namespace con = kv::console;
using kv::browse::TBrowse;
using model::ArrayDef;

namespace {

const std::vector<std::string> kTypes = {"Char", "Log", "Num", "Date"};
constexpr int kNameWidth = 10;
constexpr int kSampleWidth = 45;
constexpr int kEditDecimals = 4;

// A number as the literal the generator writes for it would hold it: no more
// decimals than it needs (up to those it was edited with), the literal's width.
Value asLiteral(const Number& n) {
  int d = 0;
  const double scale = std::pow(10.0, kEditDecimals);
  const double scaled = std::round(n.value * scale);
  while (d < kEditDecimals && std::fmod(scaled, std::pow(10.0, kEditDecimals - d)) != 0) ++d;
  return Value::num(n.value, d > 0 ? 11 + d : 10, d);
}

// An edited sample: text without trailing blanks but never empty (an empty
// sample would give a column of no width), numbers in literal form.
Value editedSample(const Value& v) {
  if (v.isText()) {
    std::string s = text::trimRight(v.text()).substr(0, kSampleWidth);
    return Value::str(s.empty() ? " " : s);
  }
  if (v.isNumber()) return asLiteral(v.number());
  return v;
}

// The type list opens just below the cell, or above it where the screen ends.
std::optional<Value> pickType(const std::string& current) {
  int top = con::row() + 1;
  const int left = con::col();
  if (top + 5 > con::maxRow()) top = con::row() - 6;
  auto chosen = PICKLIST(top, left, top + 5, left + 6, kTypes, current);
  if (!chosen) return std::nullopt;
  return Value::str(*chosen);
}

browse::ColumnRef setupColumn(const std::string& heading, int width, browse::DataBlock show,
                              std::optional<CellEdit> edit) {
  auto column = browse::TBCOLUMNNE(heading, std::move(show));
  column->setWidth(width);
  if (edit) column->setCargo(*edit);
  return column;
}

// The list of definitions as a browse over position `pos` (owned by the caller).
browse::BrowseRef setupBrowse(int top, int left, model::ArrayDefList& list, int& pos) {
  const char* colors = model::byMode("W+/B, N/W", "W/N, W/W+");
  auto setup = browse::TBROWSENEW(top + 1, left + 1, top + 14, left + 73);
  setup->setColorSpec(colors);
  setup->setColSep(" \xB3 ");
  setup->setHeadSep("\xC4\xC2\xC4");
  setup->setFootSep("");
  setup->setGoTopBlock([&pos] { pos = 1; });
  setup->setGoBottomBlock([&pos, &list] { pos = static_cast<int>(list.size()); });
  setup->setSkipBlock([&pos, &list](long k) -> long {
    return SKIPARRAY(static_cast<int>(k), pos, static_cast<int>(list.size()));
  });
  auto def = [&pos, &list]() -> ArrayDef& { return list[static_cast<size_t>(pos) - 1]; };

  setup->addColumn(setupColumn("Pos", 3, [&pos] { return Value::str(model::twoPlace(pos)); }, std::nullopt));
  auto name = setupColumn(
      "Name", kNameWidth, [def] { return Value::str(text::padRight(def().cName, kNameWidth)); },
      CellEdit{[def](const Value& v) { def().cName = text::trimRight(v.text()).substr(0, kNameWidth); }, {}});
  name->setColSep(" \xBA ");
  name->setHeadSep("\xC4\xD2\xC4");
  setup->addColumn(name);
  setup->addColumn(setupColumn("Type", 4, [def] { return Value::str(def().cType); },
                               CellEdit{[def](const Value& v) { def().cType = v.text(); },
                                        [def] { return pickType(def().cType); }}));
  setup->addColumn(setupColumn(
      "Sample Contents", kSampleWidth,
      [def] {
        const Value& s = def().xSample;
        return s.isText() ? Value::str(text::padRight(s.text(), kSampleWidth)) : s;
      },
      CellEdit{[def](const Value& v) { def().xSample = editedSample(v); }, {}}));
  setup->setFreeze(1);
  return setup;
}

// Draws the whole list as one screen update.
void drawAll(TBrowse& setup) {
  con::DispBatch batch;
  while (!setup.stabilize()) {
  }
}

// The screen's state while it runs.
struct Setup {
  model::ArrayDefList& list;
  TBrowse& window;  // the array window whose columns follow the definitions
  int b;
  int pos = 1;
  browse::BrowseRef view;
};

void insertDefinition(Setup& s) {
  TBrowse& setup = *s.view;
  const bool atBottom = setup.hitBottom();
  if (static_cast<int>(s.list.size()) >= kMaxArrayElements) {
    widgets::ALERT("An array window holds at most 99 elements");
    if (atBottom) setup.goBottom();  // the refused append must not come back at once
    return;
  }
  if (atBottom) {
    s.list.push_back(newArrayDef());
    setup.goBottom();
  } else {
    s.list.insert(s.list.begin() + (s.pos - 1), newArrayDef());
    renumberArrayColumns(s.window, s.b, s.pos, +1);
  }
  setup.setColPos(setup.freeze() + 1);
  setup.refreshAll();
  drawAll(setup);
  DOGET(setup);
  setup.refreshCurrent();
}

bool shownByAColumn(const TBrowse& window, int element) {
  for (int i = 1; i <= window.colCount(); ++i)
    if (auto column = window.getColumn(i); column && arrayElementOf(*column) == element) return true;
  return false;
}

void deleteDefinition(Setup& s) {
  if (s.list.size() <= 1) return;
  if (shownByAColumn(s.window, s.pos)) {
    widgets::ALERT("Unable to delete;Reference exists in column");
    return;
  }
  renumberArrayColumns(s.window, s.b, s.pos, -1);
  s.list.erase(s.list.begin() + (s.pos - 1));
  s.pos = std::min(s.pos, static_cast<int>(s.list.size()));
  s.view->setRowPos(std::min(s.view->rowPos(), s.pos));
  s.view->refreshAll();
}

void editDefinition(Setup& s) {
  DOGET(*s.view);
  ArrayDef& def = s.list[static_cast<size_t>(s.pos) - 1];
  def = MAKEJIVE(def);
  s.view->refreshCurrent();
}

// Movement keys of the list; false for a key that is not one.
bool move(TBrowse& setup, int key) {
  switch (key) {
    case con::K_UP: setup.up(); break;
    case con::K_DOWN: setup.down(); break;
    case con::K_LEFT: setup.left(); break;
    case con::K_RIGHT: setup.right(); break;
    case con::K_PGUP: setup.pageUp(); break;
    case con::K_PGDN: setup.pageDown(); break;
    case con::K_HOME: setup.home(); break;
    case con::K_END: setup.end(); break;
    case con::K_CTRL_HOME: setup.panHome(); break;
    case con::K_CTRL_PGUP: setup.goTop(); break;
    case con::K_CTRL_PGDN: setup.goBottom(); break;
    default: return false;
  }
  return true;
}

// The next key, drawing the list while none is waiting. When the last key moved
// the list and it ran into its top, a tone sounds; into its bottom, the answer
// is Ins. A key typed ahead comes first, and after it the old movement no longer
// counts.
int nextKey(TBrowse& setup, bool afterMove) {
  int key = 0;
  while (!setup.stabilize() && (key = con::inkey()) == 0) {
  }
  if (!setup.stable()) return key;
  if (afterMove && setup.hitTop()) con::tone(125, 0);
  return afterMove && setup.hitBottom() ? con::K_INS : con::inkeyWait();
}

}  // namespace

std::optional<std::string> PICKLIST(int top, int left, int bottom, int right, const std::vector<std::string>& items,
                                    const std::variant<int, std::string>& current) {
  const std::string saved = con::saveScreen(top, left, bottom, right);
  const std::string oldColor = con::setColor(model::byMode("W+/RB, N/W", "W/N, W/W+"));
  int start = 0;
  if (const int* n = std::get_if<int>(&current)) {
    start = *n;
  } else {
    auto it = std::find(items.begin(), items.end(), std::get<std::string>(current));
    start = it == items.end() ? 0 : static_cast<int>(it - items.begin()) + 1;
  }
  con::dispBox(top, left, bottom, right, dialogFrame(), con::standardAttr());
  const int k = widgets::ACHOICE(top + 1, left + 1, bottom - 1, right - 1, items, true, {}, std::max(start, 1));
  con::setColor(oldColor);
  con::restScreen(top, left, bottom, right, saved);
  if (k < 1 || k > static_cast<int>(items.size())) return std::nullopt;
  return items[static_cast<size_t>(k) - 1];
}

void DOGET(TBrowse& browse) {
  browse::ColumnRef column = browse.getColumn(browse.colPos());
  const auto* edit = column ? std::any_cast<CellEdit>(&column->cargo()) : nullptr;
  if (!edit) return;
  if (edit->pick) {
    if (auto chosen = edit->pick()) edit->store(*chosen);
    return;
  }
  Value value = column->block() ? column->block()() : Value();
  int col = con::col();
  if (value.isNumber()) {
    // The wider edit form ends where the number shown ends (numbers stand right-aligned).
    const int shown = static_cast<int>(expr::displayText(value).size());
    value = Value::num(value.toDouble(), 11 + kEditDecimals, kEditDecimals);
    col -= std::max(0, static_cast<int>(expr::displayText(value).size()) - shown);
  }
  std::vector<widgets::Get> gets{widgets::makeGet(con::row(), col, value)};
  gets[0].color = browse.colorSpec();
  con::setCursor(con::SC_NORMAL);
  widgets::ReadResult r = widgets::READMODAL(gets);
  con::setCursor(con::SC_NONE);
  if (r.lastKey != con::K_ESC) edit->store(value);
}

int ARRAYSETUP(int top, int left, model::ArrayDefList& list, TBrowse& window, int b) {
  const int bottom = top + 15, right = left + 74;
  if (list.empty()) list.push_back(newArrayDef());
  Setup s{list, window, b, 1, nullptr};

  const std::string saved = con::saveScreen(top, left, bottom, right);
  const std::string oldColor = con::setColor(model::byMode("W+/B, N/W", "W/N, W/W+"));
  {
    con::DispBatch batch;
    con::dispBox(top, left, bottom, right, dialogFrame(), con::standardAttr());
    con::dispOutAt(top, left + 2, "Array Setup", modeAttr("GR+/B", "W/N"));
    s.view = setupBrowse(top, left, list, s.pos);
  }
  const int oldCursor = con::setCursor(con::SC_NONE);

  TBrowse& setup = *s.view;
  bool afterMove = false;
  for (;;) {
    if (setup.colPos() == 1) setup.setColPos(2);
    const int key = nextKey(setup, afterMove);
    // A key typed ahead acts on the row under the cursor (and Esc answers its
    // position), so the list is completed first.
    if (key == con::K_INS || key == con::K_DEL || key == con::K_ENTER || key == con::K_ESC) drawAll(setup);
    if (key == con::K_ESC) break;
    afterMove = false;
    if (key == con::K_INS) insertDefinition(s);
    else if (key == con::K_DEL) deleteDefinition(s);
    else if (key == con::K_ENTER) editDefinition(s);
    else afterMove = move(setup, key);
  }

  con::restScreen(top, left, bottom, right, saved);
  con::setCursor(oldCursor);
  con::setColor(oldColor);
  return s.pos;
}

}  // namespace kv::sources
