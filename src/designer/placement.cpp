/*
 * Computes new rectangles and stacking positions from plain values, leaving the drawing to its
 * callers. Dragging answers a new rectangle, while sizing changes two rectangles in place by the
 * same step, so their distance stays constant. layerMap turns the boxes' layers into an order, and
 * firstShownPosition picks the part of such an order that fits a panel.
 */
#include "designer/placement.h"

#include <algorithm>

#include "platform/console/console.h"
#include "platform/console/keys.h"

namespace kv::designer {

namespace con = kv::console;

ScreenRect wholeScreen() { return {0, 0, con::maxRow(), con::maxCol()}; }

std::optional<ScreenRect> dragStep(const ScreenRect& rect, const ScreenRect& limit, int key) {
  // Differences between inclusive corners, not cell counts: rows 5 to 20 give 15, and PgDn with a
  // limit bottom of 24 puts the top at 9. The rectangle must fit the limit, or these jumps
  // overshoot its other side.
  const int height = rect.nBottom - rect.nTop, width = rect.nRight - rect.nLeft;
  auto at = [&](int top, int left) { return ScreenRect{top, left, top + height, left + width}; };
  switch (key) {
    case con::K_UP:
      if (rect.nTop > limit.nTop) return at(rect.nTop - 1, rect.nLeft);
      return std::nullopt;
    case con::K_DOWN:
      if (rect.nBottom < limit.nBottom) return at(rect.nTop + 1, rect.nLeft);
      return std::nullopt;
    case con::K_LEFT:
      if (rect.nLeft > limit.nLeft) return at(rect.nTop, rect.nLeft - 1);
      return std::nullopt;
    case con::K_RIGHT:
      if (rect.nRight < limit.nRight) return at(rect.nTop, rect.nLeft + 1);
      return std::nullopt;
    case con::K_PGUP: return at(limit.nTop, rect.nLeft);
    case con::K_PGDN: return at(limit.nBottom - height, rect.nLeft);
    case con::K_HOME: return at(limit.nTop, limit.nLeft);
    case con::K_END: return at(limit.nBottom - height, limit.nRight - width);
    default: return std::nullopt;
  }
}

namespace {
// Moves an edge of the sized rectangle and the same edge of its companion by
// step, when allowed.
bool shiftEdges(int& edge, int& companionEdge, int step, bool allowed) {
  if (!allowed) return false;
  edge += step;
  companionEdge += step;
  return true;
}
}  // namespace

bool sizeStep(ScreenRect& rect, ScreenRect& companion, const ScreenRect& limit, int key) {
  switch (key) {
    case con::K_LEFT:
      // With the box at columns 2 to 60 and the area at 3 to 59, Left stops at box right 4 and
      // area right 3, whichever is passed as rect.
      return shiftEdges(rect.nRight, companion.nRight, -1,
                        rect.nRight > companion.nLeft + 1 && companion.nRight > companion.nLeft);
    case con::K_RIGHT: return shiftEdges(rect.nRight, companion.nRight, 1, rect.nRight < limit.nRight);
    case con::K_UP:
      return shiftEdges(rect.nBottom, companion.nBottom, -1,
                        rect.nBottom > companion.nTop + 1 && companion.nBottom > companion.nTop);
    case con::K_DOWN: return shiftEdges(rect.nBottom, companion.nBottom, 1, rect.nBottom < limit.nBottom);
    default: return false;
  }
}

std::vector<int> layerMap(const std::vector<model::BoxRecord>& aBoxes) {
  const int n = static_cast<int>(aBoxes.size());
  std::vector<int> map(aBoxes.size(), 0);
  std::vector<int> unplaced;
  for (int b = 1; b <= n; ++b) {
    const int layer = aBoxes[b - 1].nLayer;
    // Layers {2, 2, 9} place window 1 on layer 2 and leave windows 2 and 3 over; they fill layers
    // 1 and 3, giving {2, 1, 3}. Free layers and leftover windows are equal in number, so next
    // cannot run past the end.
    if (layer >= 1 && layer <= n && map[layer - 1] == 0) map[layer - 1] = b;
    else unplaced.push_back(b);
  }
  // Windows whose layer is out of range or taken go to the free layers in order.
  size_t next = 0;
  for (int& entry : map)
    if (entry == 0) entry = unplaced[next++];
  return map;
}

int firstShownPosition(int n, int s, int room, int previousFirst) {
  if (n <= room) return 1;
  // With n = 20 and room = 14, first lies between 1 and 7. From first = 1, selecting 16 gives 3;
  // from 7, selecting 5 gives 5.
  int first = std::clamp(previousFirst, 1, n - room + 1);
  if (s < first) first = s;
  if (s > first + room - 1) first = s - room + 1;
  return first;
}

}  // namespace kv::designer
