// The browse widget: a TBrowse shows rows of a data source (a work area, an array,
// anything with a skip/top/bottom block) in a screen rectangle as columns, each a
// TBColumn whose block yields the cell value of the source's current row. The
// browse owns its columns (shared), a buffer of the rows on screen and the layout;
// it draws through the console in small steps (stabilize) and repaints only what
// changed. Coordinates are 0-based screen cells; positions (rowPos, colPos) 1-based.
#pragma once

#include <any>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/value.h"

namespace kv::browse {

// Yields the cell value for the source's current row.
using DataBlock = std::function<kv::Value()>;
// Called with the cell value; may return an array {n, m} of colour numbers.
using ColorBlock = std::function<kv::Value(const kv::Value&)>;
// Called with the number of rows asked for; moves the source and returns the
// number of rows actually moved (negative upwards).
using SkipBlock = std::function<long(long)>;
// Positions the source on its first or last row.
using MoveBlock = std::function<void()>;

// Adapters for runtime code block values: a Value that is not a block gives an
// empty function (the column shows nothing, the move does nothing).
DataBlock dataBlockOf(const kv::Value& block);
ColorBlock colorBlockOf(const kv::Value& block);
// The skip block's result counts as 0 when it is not a number.
SkipBlock skipBlockOf(const kv::Value& block);
MoveBlock moveBlockOf(const kv::Value& block);

class TBColumn {
 public:
  TBColumn(std::string heading, DataBlock block);

  // ";" separates heading and footing lines; one trailing ";" is ignored.
  const std::string& heading() const { return heading_; }
  void setHeading(std::string h) { heading_ = std::move(h); }
  const std::string& footing() const { return footing_; }
  void setFooting(std::string f) { footing_ = std::move(f); }
  // Unset = computed from the heading, footing and the first value; 0 hides.
  const std::optional<int>& width() const { return width_; }
  void setWidth(std::optional<int> w) { width_ = w; }
  const DataBlock& block() const { return block_; }
  void setBlock(DataBlock b) { block_ = std::move(b); }
  // Empty = no colour action.
  const ColorBlock& colorBlock() const { return colorBlock_; }
  void setColorBlock(ColorBlock b) { colorBlock_ = std::move(b); }
  // Colour numbers {normal, highlighted[, heading, footing]} in the browse's colorSpec.
  const std::vector<int>& defColor() const { return defColor_; }
  void setDefColor(std::vector<int> c) { defColor_ = std::move(c); }
  // Unset = the browse's; for headSep/footSep an empty text also means the browse's.
  const std::optional<std::string>& colSep() const { return colSep_; }
  void setColSep(std::optional<std::string> s) { colSep_ = std::move(s); }
  const std::optional<std::string>& headSep() const { return headSep_; }
  void setHeadSep(std::optional<std::string> s) { headSep_ = std::move(s); }
  const std::optional<std::string>& footSep() const { return footSep_; }
  void setFootSep(std::optional<std::string> s) { footSep_ = std::move(s); }
  std::any& cargo() { return cargo_; }
  const std::any& cargo() const { return cargo_; }
  void setCargo(std::any c) { cargo_ = std::move(c); }

 private:
  std::string heading_, footing_;
  std::optional<int> width_;
  DataBlock block_;
  ColorBlock colorBlock_;
  std::vector<int> defColor_ = {1, 2};
  std::optional<std::string> colSep_, headSep_, footSep_;
  std::any cargo_;
};

using ColumnRef = std::shared_ptr<TBColumn>;

struct BrowseState;  // the row buffer, layout and pending work (tbrowse.cpp)

class TBrowse {
 public:
  TBrowse(int top, int left, int bottom, int right);
  ~TBrowse();
  TBrowse(const TBrowse&) = delete;
  TBrowse& operator=(const TBrowse&) = delete;

  // Rectangle, inclusive; assigning any edge re-configures the layout.
  int nTop() const { return top_; }
  int nLeft() const { return left_; }
  int nBottom() const { return bottom_; }
  int nRight() const { return right_; }
  void setNTop(int v);
  void setNLeft(int v);
  void setNBottom(int v);
  void setNRight(int v);

  // Comma-separated colour texts numbered from 1; takes effect at the next stabilize.
  const std::string& colorSpec() const { return colorSpec_; }
  void setColorSpec(std::string spec);
  const std::string& colSep() const { return colSep_; }
  void setColSep(std::string s);
  const std::string& headSep() const { return headSep_; }
  void setHeadSep(std::string s);
  const std::string& footSep() const { return footSep_; }
  void setFootSep(std::string s);
  bool autoLite() const { return autoLite_; }
  void setAutoLite(bool on) { autoLite_ = on; }
  std::any& cargo() { return cargo_; }
  const std::any& cargo() const { return cargo_; }
  void setCargo(std::any c) { cargo_ = std::move(c); }

  // Leading columns kept at the left edge. A count that does not leave room for
  // an unfrozen column (or is negative or above colCount) is refused.
  int freeze() const { return freeze_; }
  void setFreeze(int k);

  int colPos() const { return colPos_; }
  void setColPos(int n);  // clamped to 1..colCount
  int rowPos() const { return rowPos_; }
  void setRowPos(int n);  // clamped to 1..rowCount
  int rowCount();         // data rows of the current layout
  int colCount() const { return static_cast<int>(columns_.size()); }
  int leftVisible();      // first / last visible unfrozen column, 0 if none
  int rightVisible();
  int colWidth(int n);    // display width of column n, 0 when hidden or absent

  bool stable() const { return stable_; }
  bool hitTop() const { return hitTop_; }
  bool hitBottom() const { return hitBottom_; }

  const SkipBlock& skipBlock() const { return skipBlock_; }
  void setSkipBlock(SkipBlock b) { skipBlock_ = std::move(b); }
  const MoveBlock& goTopBlock() const { return goTopBlock_; }
  void setGoTopBlock(MoveBlock b) { goTopBlock_ = std::move(b); }
  const MoveBlock& goBottomBlock() const { return goBottomBlock_; }
  void setGoBottomBlock(MoveBlock b) { goBottomBlock_ = std::move(b); }

  // Column list, 1-based; changes schedule a re-configure. Out-of-range
  // positions return nullptr and change nothing (insColumn clamps instead).
  TBrowse& addColumn(ColumnRef c);
  ColumnRef insColumn(int pos, ColumnRef c);
  ColumnRef delColumn(int pos);
  ColumnRef getColumn(int pos) const;
  ColumnRef setColumn(int pos, ColumnRef c);  // returns the previous column

  // Schedules a full re-layout (widths, headings, colours, rowCount; rows re-read).
  void configure();
  // One bounded step of drawing (at most one row read from the source); true once
  // the display is complete, the source stands on the cursor row and the cell is
  // highlighted (autoLite) or the cursor placed on it.
  bool stabilize();
  void refreshAll();      // every row re-read at the next stabilize
  void refreshCurrent();  // the cursor row re-read
  void invalidate();      // everything repainted, nothing re-read
  void hilite();          // current cell in its highlighted colour, cursor on it
  void deHilite();
  // Recolours read cells of data rows top..bottom, columns left..right (1-based)
  // with colour pair {n, m} until those rows are read again; invalid input ignored.
  void colorRect(std::array<int, 4> rect, std::array<int, 2> pair);

  // Movement: vertical moves are done by the next stabilize, which sets hitTop or
  // hitBottom when the source could not move at all.
  void up();
  void down();
  void pageUp();
  void pageDown();
  void goTop();
  void goBottom();
  void left();
  void right();
  void home();
  void end();
  void panHome();
  void panEnd();
  void panLeft();
  void panRight();

 private:
  friend struct BrowseState;
  int top_, left_, bottom_, right_;
  std::string colorSpec_;
  std::string colSep_ = " ";
  std::string headSep_, footSep_;
  bool autoLite_ = true;
  std::any cargo_;
  int freeze_ = 0;
  int colPos_ = 1, rowPos_ = 1;
  bool stable_ = false, hitTop_ = false, hitBottom_ = false;
  SkipBlock skipBlock_;
  MoveBlock goTopBlock_, goBottomBlock_;
  std::vector<ColumnRef> columns_;
  std::unique_ptr<BrowseState> st_;
};

using BrowseRef = std::shared_ptr<TBrowse>;

// A browse with no data binding: the caller installs the three movement blocks.
// Omitted coordinates are 0, 0, maxRow(), maxCol(). colorSpec starts as the
// console's current colour setting.
BrowseRef TBROWSENEW(std::optional<int> top = {}, std::optional<int> left = {},
                     std::optional<int> bottom = {}, std::optional<int> right = {});
// The same over the current work area: top/bottom go to the first/last record,
// the skip block moves record by record and never rests on the phantom record.
BrowseRef TBROWSEDB(std::optional<int> top = {}, std::optional<int> left = {},
                    std::optional<int> bottom = {}, std::optional<int> right = {});
ColumnRef TBCOLUMNNE(std::string heading, DataBlock block);
ColumnRef TBCOLUMNNE(std::string heading, const kv::Value& block);

}  // namespace kv::browse
