/*
 * Checks the geometry behind moving, sizing and stacking windows in the designer, with no terminal
 * or tables open. Dragging returns a new rectangle or nothing, while sizing changes two rectangles
 * in place and reports whether it did, so the sizing tests repeat a key until it is refused and
 * then compare where both rectangles stopped. The last tests cover the order of the layers and the
 * scrolling of the list that shows them.
 */
#include "designer/placement.h"

#include <gtest/gtest.h>

#include "platform/console/keys.h"

namespace {

namespace con = kv::console;
using kv::designer::ScreenRect;

// Edges are top, left, bottom, right and inclusive, so this is 25 rows by 80 columns.
const ScreenRect kScreen{0, 0, 24, 79};

TEST(Placement, DragStepKeepsTheSizeAndStaysInsideTheLimit) {
  // Bottom minus top is 15 and right minus left is 58; End must therefore land on top 24 - 15 = 9
  // and left 79 - 58 = 21.
  const ScreenRect box{5, 2, 20, 60};
  struct Case {
    ScreenRect from;
    int key;
    std::optional<ScreenRect> to;
  } cases[] = {
      {box, con::K_UP, ScreenRect{4, 2, 19, 60}},
      {box, con::K_DOWN, ScreenRect{6, 2, 21, 60}},
      {box, con::K_LEFT, ScreenRect{5, 1, 20, 59}},
      {box, con::K_RIGHT, ScreenRect{5, 3, 20, 61}},
      {box, con::K_PGUP, ScreenRect{0, 2, 15, 60}},
      {box, con::K_PGDN, ScreenRect{9, 2, 24, 60}},
      {box, con::K_HOME, ScreenRect{0, 0, 15, 58}},
      {box, con::K_END, ScreenRect{9, 21, 24, 79}},
      {box, con::K_ENTER, std::nullopt},
      {box, 'x', std::nullopt},
      // At an edge the arrow towards it is ignored; the corner keys still answer.
      {{0, 0, 15, 58}, con::K_LEFT, std::nullopt},
      {{0, 0, 15, 58}, con::K_UP, std::nullopt},
      {{0, 0, 15, 58}, con::K_HOME, ScreenRect{0, 0, 15, 58}},
      {{9, 21, 24, 79}, con::K_RIGHT, std::nullopt},
      {{9, 21, 24, 79}, con::K_DOWN, std::nullopt},
      {{9, 21, 24, 79}, con::K_PGDN, ScreenRect{9, 21, 24, 79}},
  };
  for (const Case& c : cases) EXPECT_EQ(kv::designer::dragStep(c.from, kScreen, c.key), c.to) << c.key;

  // Inside a box's interior the area stops one cell inside the frame.
  const ScreenRect interior{6, 3, 19, 59};
  EXPECT_EQ(kv::designer::dragStep({7, 4, 18, 58}, interior, con::K_HOME), (ScreenRect{6, 3, 17, 57}));
  EXPECT_EQ(kv::designer::dragStep({6, 3, 17, 57}, interior, con::K_UP), std::nullopt);
  EXPECT_EQ(kv::designer::dragStep({7, 4, 18, 58}, interior, con::K_END), (ScreenRect{8, 5, 19, 59}));
}

// Sizes with Left (or Up) until refused; answers the rectangle and companion.
std::pair<ScreenRect, ScreenRect> shrinkFully(ScreenRect rect, ScreenRect companion, const ScreenRect& limit, int key) {
  // Both rectangles are this function's own copies, so callers can reuse theirs. The cap ends the
  // loop if a step is never refused; no side of the screen is longer than 80 cells.
  for (int i = 0; i < 100 && kv::designer::sizeStep(rect, companion, limit, key); ++i) {
  }
  return {rect, companion};
}

TEST(Placement, SizingABoxKeepsAnAreaOfOneColumnAndOneRow) {
  const ScreenRect box{5, 2, 20, 60}, area{6, 3, 19, 59};
  // The area sets the stop, not the box: its right edge goes from 59 to 3, its own left edge,
  // while the box's goes from 60 to 4.
  auto [b1, a1] = shrinkFully(box, area, kScreen, con::K_LEFT);
  EXPECT_EQ(b1, (ScreenRect{5, 2, 20, 4}));
  EXPECT_EQ(a1, (ScreenRect{6, 3, 19, 3}));  // one column
  auto [b2, a2] = shrinkFully(box, area, kScreen, con::K_UP);
  EXPECT_EQ(b2, (ScreenRect{5, 2, 7, 60}));
  EXPECT_EQ(a2, (ScreenRect{6, 3, 6, 59}));  // one row
  auto [b3, a3] = shrinkFully(box, area, kScreen, con::K_RIGHT);
  EXPECT_EQ(b3.nRight, 79);
  EXPECT_EQ(a3.nRight, 78);  // the gap between box and area stays
  auto [b4, a4] = shrinkFully(box, area, kScreen, con::K_DOWN);
  EXPECT_EQ(b4.nBottom, 24);
  EXPECT_EQ(a4.nBottom, 23);
}

TEST(Placement, SizingAnAreaKeepsTwoColumnsAndTwoRowsInsideTheBox) {
  const ScreenRect area{6, 3, 19, 59}, insideBox{0, 0, 19, 59};
  // The area is passed as its own companion, and both must end equal. Here the stop comes one cell
  // earlier, at columns 3 to 4.
  auto [left, copy1] = shrinkFully(area, area, insideBox, con::K_LEFT);
  EXPECT_EQ(left, (ScreenRect{6, 3, 19, 4}));
  EXPECT_EQ(copy1, left);
  auto [up, copy2] = shrinkFully(area, area, insideBox, con::K_UP);
  EXPECT_EQ(up, (ScreenRect{6, 3, 7, 59}));
  ScreenRect r = area, c = area;
  EXPECT_FALSE(kv::designer::sizeStep(r, c, insideBox, con::K_RIGHT));  // already at the box's last column
  EXPECT_FALSE(kv::designer::sizeStep(r, c, insideBox, con::K_DOWN));
  EXPECT_FALSE(kv::designer::sizeStep(r, c, insideBox, con::K_HOME));
  EXPECT_EQ(r, area);
}

TEST(Placement, LayerMapListsEveryWindowOnce) {
  auto boxes = [](std::initializer_list<int> layers) {
    std::vector<kv::model::BoxRecord> out;
    for (int l : layers) out.push_back(kv::model::BoxRecord{5, 2, 20, 60, "", "", "", l});
    return out;
  };
  // The answer lists window numbers from layer 1 upwards: window 3 is on layer 1, window 1 on
  // layer 2, window 2 on layer 3.
  EXPECT_EQ(kv::designer::layerMap(boxes({2, 3, 1})), (std::vector<int>{3, 1, 2}));
  // Layers a damaged design may carry: a repeated one and one out of range.
  EXPECT_EQ(kv::designer::layerMap(boxes({2, 2, 9})), (std::vector<int>{2, 1, 3}));
  EXPECT_TRUE(kv::designer::layerMap({}).empty());
}

TEST(Placement, LayerPanelShowsFourteenLayersAroundTheSelectedOne) {
  using kv::designer::firstShownPosition;
  EXPECT_EQ(firstShownPosition(14, 14, 14, 1), 1);
  // Starting at 20 would show a single layer, so the start is pulled back to 20 - 14 + 1 = 7.
  EXPECT_EQ(firstShownPosition(20, 20, 14, 20), 7);  // the top 14
  EXPECT_EQ(firstShownPosition(20, 19, 14, 7), 7);   // still shown: no scrolling
  // Layer 6 lies just above the shown 7 to 20, so the list scrolls only far enough to put it
  // first.
  EXPECT_EQ(firstShownPosition(20, 6, 14, 7), 6);
  EXPECT_EQ(firstShownPosition(20, 1, 14, 6), 1);
}

}  // namespace
