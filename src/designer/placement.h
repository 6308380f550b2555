// Pure arithmetic of moving and sizing a window's box or browse area by keys:
// where a dragged rectangle goes for a key, how far a sized rectangle's
// bottom-right corner may go, and the stacking order of the windows as a layer
// map. Nothing here touches the console, the browse or the tables; rectangles
// are plain values, 0-based screen cells with inclusive corners.
#pragma once

#include <optional>
#include <vector>

#include "shell/model/model.h"

namespace kv::designer {

// A screen rectangle {top, left, bottom, right}.
struct ScreenRect {
  int nTop = 0;
  int nLeft = 0;
  int nBottom = 0;
  int nRight = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// The edges of a box or area record.
template <class Record>
ScreenRect edgesOf(const Record& r) {
  return {r.nTop, r.nLeft, r.nBottom, r.nRight};
}
template <class Record>
void setEdges(Record& r, const ScreenRect& e) {
  r.nTop = e.nTop;
  r.nLeft = e.nLeft;
  r.nBottom = e.nBottom;
  r.nRight = e.nRight;
}

// The whole screen of the console's current size.
ScreenRect wholeScreen();

// Where a rectangle dragged inside limit goes for one key, its size unchanged:
// an arrow moves it one cell while its edge on that side stays inside the limit;
// PgUp / PgDn put its top / bottom on the limit's top / bottom row; Home / End
// put its top-left / bottom-right corner on the limit's. nullopt when the key is
// not a moving key or an arrow would leave the limit (nothing to redraw); PgUp,
// PgDn, Home and End always answer a position, also the one it already has.
std::optional<ScreenRect> dragStep(const ScreenRect& rect, const ScreenRect& limit, int key);

// One key of sizing: the bottom-right corner of rect moves and companion's
// takes the same step. Left is refused once companion is one column wide or
// rect's right edge is within one column of companion's left edge; Up likewise
// with rows; Right and Down stop at the limit's right column and bottom row.
// Answers whether the key changed anything; any other key changes nothing.
bool sizeStep(ScreenRect& rect, ScreenRect& companion, const ScreenRect& limit, int key);

// The stacking order: entry k-1 is the browse number of the window whose box is
// on layer k. Every window is listed once: one whose layer is out of range or
// already taken fills the lowest free layer, in browse-number order.
std::vector<int> layerMap(const std::vector<model::BoxRecord>& aBoxes);

// Of a layer panel with room for `room` bars, the first position shown so that
// position s is among those shown, moving the previous first position as little
// as possible (1 when all n fit).
int firstShownPosition(int n, int s, int room, int previousFirst);

}  // namespace kv::designer
