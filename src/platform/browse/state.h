// Inner state of a TBrowse, shared by the files of the widget: the computed
// layout, the buffer of rows on screen (text and colour pair of every cell) and
// the work pending for the next stabilize. Not part of the public interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/browse/layout.h"
#include "platform/browse/tbrowse.h"
#include "platform/console/console.h"

namespace kv::browse {

struct CellData {
  std::string text;  // cut to the column width
  int offset = 0;    // alignment offset inside the column
  int n = 1, m = 2;  // colour numbers: normal, highlighted
};

struct RowBuf {
  bool valid = false;   // read from the source since the last refresh
  bool exists = false;  // the source had a row here
  bool dirty = true;    // must be repainted
  std::vector<CellData> cells;
};

struct BrowseState {
  TBrowse& b;
  explicit BrowseState(TBrowse& owner) : b(owner) {}

  // Pending work.
  bool needConfigure = true;
  bool needPlace = true;  // horizontal placement (freeze, panning, widths)
  bool headDirty = true;
  bool movePending = false;
  bool pageMove = false;
  long moveBy = 0;
  bool hilited = false;

  // Screen geometry (clipped to the screen) and vertical layout.
  int top = 0, left = 0, width = 0, height = 0;
  int headRows = 0, footRows = 0;
  bool headSepRow = false, footSepRow = false;
  int dataTop = 0, rowCount = 0;
  std::vector<std::vector<std::string>> heads, foots;
  std::vector<layout::Fit> fits;
  layout::Across across;
  int leftVisible = 0;  // 0-based start of the unfrozen columns

  // Colours resolved from colorSpec.
  std::string parsedSpec;
  bool specParsed = false;
  std::vector<int> colorAttr;  // per colour number-1: attribute, -1 if invalid

  // Row buffer (index 0 = data row 1) and the data row the source stands on.
  std::vector<RowBuf> rows;
  int srcRow = 1;

  // tbrowse.cpp
  void ensureConfigured();
  void doConfigure();
  long skip(long n);
  void readRow(int i);
  void invalidateRows();
  void parseColors();
  console::Attr colorOf(int index, int fallback) const;
  console::Attr standard() const { return colorOf(1, 1); }
  int effectiveFreeze() const;
  void fixColPos(int direction);
  void ensureColVisible();
  const layout::Placed* placedOf(int col) const;  // 0-based column

  // paint.cpp
  void paintHeadings();
  void paintRow(int i);
  void paintCell(int i, int col, bool high);
  std::string sepText(const ColumnRef& c) const;
  std::string headSepOf(const ColumnRef& c, bool foot) const;

  // movement.cpp
  void doMove();
  // Every move: the highlight goes, the browse is unstable, the hit flags clear.
  void beginMove();
  void scrollRows(int s);
  void requestMove(long n, bool page);
  int lastExistingRow() const;
};

}  // namespace kv::browse
