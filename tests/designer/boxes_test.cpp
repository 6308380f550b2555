/*
 * Checks how windows are moved, sized, framed, layered and erased, by running designer commands
 * with queued keys and comparing rectangles, colours and terminal frames. Each window has a box
 * and, inside it, an area for the browse; both are read back from the design as top, left, bottom,
 * right. The command tests start from one customer window, the overlap tests add two more, and the
 * last group calls the drawing routines directly and looks at single snapshots. Within a test the
 * commands build on each other, so a changed key shifts the rectangles expected after it.
 */
#include "designer/boxes.h"

#include "designer/browsesetup.h"
#include "fixture.h"
#include "platform/console/keys.h"
#include "shell/model/commands.h"
#include "snapshot_terminal.h"

namespace {

using namespace kvtest;
namespace cmd = kv::model::cmd;
using kv::designer::ScreenRect;
constexpr int Up = con::K_UP, Down = con::K_DOWN, Left = con::K_LEFT, Right = con::K_RIGHT;
constexpr int Home = con::K_HOME, End = con::K_END, PgUp = con::K_PGUP, PgDn = con::K_PGDN;
constexpr int Enter = con::K_ENTER, Esc = con::K_ESC;

std::vector<int> times(int n, int key) { return std::vector<int>(static_cast<size_t>(n), key); }

class BoxCommands : public DesignerTest {
 protected:
  // The new window has its box at 5,2 to 20,60 and its area one cell inside, at 6,3 to 19,59. The
  // expected rectangles are counted from these.
  void SetUp() override {
    DesignerTest::SetUp();
    makeCustomers();
    run(305, {}, "CUST.DBF", "CUSTNAME");
  }
  // Windows are numbered from 1 while the records are stored from 0. Without an argument the
  // current window, NBP, is meant.
  kv::model::BoxRecord& X(int b = 0) { return design().aBoxes[(b ? b : design().NBP) - 1]; }
  kv::model::AreaRecord& A(int b = 0) { return design().aAreas[(b ? b : design().NBP) - 1]; }
  kv::browse::TBrowse& B() { return *design().aBrowses[design().NBP - 1]; }
  ScreenRect box() { return kv::designer::edgesOf(X()); }
  ScreenRect area() { return kv::designer::edgesOf(A()); }
  // Takes a vector so that long runs of one key can be built with times(). A key left in the queue
  // fails the test, since it means the command ended early.
  int runKeys(int code, const std::vector<int>& keys) {
    for (int k : keys) term().pushKey(k);
    const int r = kv::designer::KESTROVANE(code);
    EXPECT_EQ(term().keysLeft(), 0u) << screen();
    return r;
  }
  // Frames sent to the terminal by one command.
  int framesOf(int code, const std::vector<int>& keys) {
    // The terminal's count runs on over the whole test, so only the difference belongs to this
    // command.
    const int before = term().frames();
    runKeys(code, keys);
    return term().frames() - before;
  }
};

TEST_F(BoxCommands, MovingABoxCarriesTheAreaAlong) {
  run(con::K_ALT_M, {Home, Enter});
  EXPECT_EQ(box(), (ScreenRect{0, 0, 15, 58}));
  EXPECT_EQ(area(), (ScreenRect{1, 1, 14, 57}));
  // The box keeps its size, so End puts its top left corner at 24 - 15 = 9 and 79 - 58 = 21.
  run(con::K_ALT_M, {End, Esc});  // Esc keeps the move as Enter does
  EXPECT_EQ(box(), (ScreenRect{9, 21, 24, 79}));
  EXPECT_EQ(area(), (ScreenRect{10, 22, 23, 78}));
  // PgUp and PgDn change the rows only: from 9,21 PgUp leads to 0,21, two Lefts to 0,19 and Down
  // to 1,19.
  run(con::K_ALT_M, {PgUp, Left, Left, Down, Enter});
  EXPECT_EQ(box(), (ScreenRect{1, 19, 16, 77}));
  EXPECT_EQ(area(), (ScreenRect{2, 20, 15, 76}));
  run(con::K_ALT_M, {PgDn, Enter});
  EXPECT_EQ(box(), (ScreenRect{9, 19, 24, 77}));
  // The window is redrawn at its new place: frame, headings and the highlight.
  EXPECT_EQ(term().cell(9, 19).ch, 0xDA);
  EXPECT_EQ(term().cell(24, 77).ch, 0xD9);
  EXPECT_NE(term().text(10, 20, 76).find("NAME"), std::string::npos) << screen();
  EXPECT_EQ(term().attr(term().cursorRow(), term().cursorCol()), *con::parseColor("N/W"));
}

TEST_F(BoxCommands, TheMovingBoxIsDottedAndItsCornerShownOnRowZero) {
  run(con::K_ALT_M, {Down, Right, Enter});
  // The corner is shown before the first key and again after each step; here it ends at 6,3, with
  // the dotted edges on rows 6 and 21.
  EXPECT_TRUE(term().wasShownAt(0, 69, " 5,  2"));
  EXPECT_TRUE(term().wasShownAt(0, 69, " 6,  3"));
  EXPECT_TRUE(term().wasShownAt(6, 3, "........"));
  EXPECT_TRUE(term().wasShownAt(21, 3, "..."));
  EXPECT_EQ(term().text(0), std::string(80, ' '));  // row 0 is put back afterwards
}

TEST_F(BoxCommands, AKeyThatCannotMoveRedrawsNothing) {
  run(con::K_ALT_M, {Home, Enter});
  // A command that moves nothing still draws some frames, so this count is the base for the
  // comparisons below.
  const int still = framesOf(con::K_ALT_M, {Enter});
  EXPECT_EQ(framesOf(con::K_ALT_M, {Left, Up, Left, Enter}), still);
  EXPECT_EQ(box(), (ScreenRect{0, 0, 15, 58}));
  EXPECT_EQ(framesOf(con::K_ALT_M, {Home, Enter}), still + 1);  // Home redraws in place
  EXPECT_EQ(box(), (ScreenRect{0, 0, 15, 58}));
}

TEST_F(BoxCommands, TheAreaMovesOnlyInsideTheBox) {
  // At first the area fills the box and has no room to move. Taking off three columns and two rows
  // leaves it that much play.
  run(cmd::SIZE_BROWSE, {Left, Left, Left, Up, Up, Enter});
  ASSERT_EQ(area(), (ScreenRect{6, 3, 17, 56}));
  // End takes the area to the lower right of the box's interior: two rows down and three columns
  // right, ending at 19,59.
  run(cmd::MOVE_BROWSE, {End, Enter});
  EXPECT_EQ(area(), (ScreenRect{8, 6, 19, 59}));
  std::vector<int> keys = times(5, Right);
  keys.push_back(Enter);
  runKeys(cmd::MOVE_BROWSE, keys);
  EXPECT_EQ(area(), (ScreenRect{8, 6, 19, 59}));
  // The Downs, and the Up and Left after Home, all push against an edge and must change nothing.
  runKeys(cmd::MOVE_BROWSE, {Down, Down, Home, Up, Left, Enter});
  EXPECT_EQ(area(), (ScreenRect{6, 3, 17, 56}));
  EXPECT_EQ(box(), (ScreenRect{5, 2, 20, 60}));
  // Each step clears the area's old place in the box's inside colour.
  run(cmd::MOVE_BROWSE, {Right, Enter});
  EXPECT_EQ(term().attr(10, 3), *con::parseColor(X().cInsideColor.c_str()));
  EXPECT_EQ(term().text(10, 3, 3), " ");
}

TEST_F(BoxCommands, SizingTheBoxKeepsAnAreaOfOneColumnAndOneRow) {
  // More Lefts than the box has columns, to reach the limit: left edge 2, one area column 3, right
  // edge 4. The Ups below stop in the same way at rows 5, 6 and 7.
  std::vector<int> keys = times(70, Left);
  keys.push_back(Enter);
  runKeys(con::K_ALT_S, keys);
  EXPECT_EQ(box(), (ScreenRect{5, 2, 20, 4}));
  EXPECT_EQ(area(), (ScreenRect{6, 3, 19, 3}));
  keys = times(30, Up);
  keys.push_back(Esc);
  runKeys(con::K_ALT_S, keys);
  EXPECT_EQ(box(), (ScreenRect{5, 2, 7, 4}));
  EXPECT_EQ(area(), (ScreenRect{6, 3, 6, 3}));
  // Growing stops at the screen's last row and column, 24 and 79, and the area follows one cell
  // inside.
  keys = times(90, Right);
  keys.insert(keys.end(), 30, Down);
  keys.push_back(Enter);
  runKeys(con::K_ALT_S, keys);
  EXPECT_EQ(box(), (ScreenRect{5, 2, 24, 79}));
  EXPECT_EQ(area(), (ScreenRect{6, 3, 23, 78}));
}

TEST_F(BoxCommands, SizeIsShownOnRowZeroAndTheBrowseStartsAtItsFirstRow) {
  // Moving the highlight off the first row beforehand is what makes the check for row 1 and Ann
  // below meaningful.
  run(con::K_DOWN);
  run(con::K_DOWN);
  run(con::K_ALT_S, {Left, Up, Enter});
  // The numbers are the row and column of the lower right corner: 60 becomes 59 after Left, then
  // 20 becomes 19 after Up.
  EXPECT_TRUE(term().wasShownAt(0, 69, "20, 60"));
  EXPECT_TRUE(term().wasShownAt(0, 69, "20, 59"));
  EXPECT_TRUE(term().wasShownAt(0, 69, "19, 59"));
  EXPECT_EQ(box(), (ScreenRect{5, 2, 19, 59}));
  EXPECT_EQ(B().nRight(), 58);
  EXPECT_EQ(B().nBottom(), 18);
  EXPECT_EQ(B().rowPos(), 1);
  EXPECT_EQ(kv::FIELDGET(1).text().substr(0, 3), "Ann");
}

TEST_F(BoxCommands, SizingTheAreaKeepsTwoColumnsAndTwoRowsInsideTheBox) {
  // Sized by itself, the area stops at two columns and two rows, while sizing the box can press it
  // down to one of each. The four keys after the long runs step off the limit and back onto it.
  std::vector<int> keys = times(70, Left);
  keys.insert(keys.end(), 20, Up);
  keys.insert(keys.end(), {Right, Down, Left, Up, Enter});
  runKeys(cmd::SIZE_BROWSE, keys);
  EXPECT_EQ(area(), (ScreenRect{6, 3, 7, 4}));
  EXPECT_EQ(box(), (ScreenRect{5, 2, 20, 60}));
  keys = times(90, Right);
  keys.insert(keys.end(), 30, Down);
  keys.push_back(Esc);
  runKeys(cmd::SIZE_BROWSE, keys);
  EXPECT_EQ(area(), (ScreenRect{6, 3, 19, 59}));  // up to the box's interior
}

TEST_F(BoxCommands, BrowseBorderOffersFiveFrames) {
  const std::pair<std::vector<int>, std::string> cases[] = {
      {{Right, Enter}, "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA"},
      {{Right, Right, Enter}, "\xD5\xCD\xB8\xB3\xBE\xCD\xD4\xB3"},
      {{End, Left, Enter}, "\xD6\xC4\xB7\xBA\xBD\xC4\xD3\xBA"},
      {{'N'}, std::string(8, ' ')},
      {{Esc}, "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3"},
  };
  for (const auto& [keys, frame] : cases) {
    // Each round starts from the frame that Right and Enter pick. Esc therefore does not keep the
    // box's frame but answers the picker's first one.
    X().cFrame = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";
    runKeys(cmd::BROWSE_BORDER, keys);
    EXPECT_EQ(X().cFrame, frame);
    // The first character of the frame string is the top left corner, which lies at 5,2.
    EXPECT_EQ(static_cast<char>(term().cell(5, 2).ch), frame[0]);  // redrawn with it
  }
  EXPECT_TRUE(term().wasShownAt(3, 22, " Select box type "));
  EXPECT_TRUE(term().wasShownAt(5, 22, "\xDA\xC4\xC4\xBF  \xC9\xCD\xCD\xBB  \xD5\xCD\xCD\xB8  \xD6\xC4\xC4\xB7"));
  EXPECT_TRUE(term().wasShownAt(6, 22, "\xB3  \xB3  \xBA  \xBA  \xB3  \xB3  \xBA  \xBA  NO BORDER"));
  EXPECT_TRUE(term().wasShownAt(7, 22, "\xC0\xC4\xC4\xD9  \xC8\xCD\xCD\xBC  \xD4\xCD\xCD\xBE  \xD3\xC4\xC4\xBD"));
}

// Three windows where each upper one covers part of the lower ones.
class Overlapping : public BoxCommands {
 protected:
  // Window 1 ends up at 0,0 to 15,58, window 2 stays at 5,2 to 20,60 and window 3 lies at 9,21 to
  // 24,79. The last one created is current and on top.
  void SetUp() override {
    BoxCommands::SetUp();
    run(con::K_ALT_M, {Home, Enter});
    run(305, {}, "ORDERS.DBF", "ORDNO");
    run(305, {}, "CUST.DBF");
    run(con::K_ALT_M, {End, Enter});
  }
  bool inside(const ScreenRect& r, int row, int col) {
    return row >= r.nTop && row <= r.nBottom && col >= r.nLeft && col <= r.nRight;
  }
  // Each cell shows the colours of the highest window covering it.
  void expectStackedAsLayered() {
    // The map lists window numbers from the lowest layer to the highest, so the last one that
    // covers a cell is the one to be seen there.
    std::vector<int> order = kv::designer::layerMap(design().aBoxes);
    for (int row = 0; row < 25; ++row)
      for (int col = 0; col < 80; ++col) {
        int top = 0;
        for (int b : order)
          if (inside(kv::designer::edgesOf(X(b)), row, col)) top = b;
        // No window covers this cell, so there is no colour to expect.
        if (top == 0) continue;
        const con::Attr a = term().attr(row, col);
        // N/W is accepted as well because the highlighted cell of a browse has that colour instead
        // of the window's.
        EXPECT_TRUE(a == *con::parseColor(X(top).cInsideColor.c_str()) || a == *con::parseColor("N/W"))
            << "cell " << row << "," << col << " should show window " << top << "\n" << screen();
        // One wrong cell is enough; going on would print the whole screen again for each further
        // one.
        if (HasFailure()) return;
      }
  }
};

TEST_F(Overlapping, DrawAllPaintsTheWindowsInLayerOrder) {
  ASSERT_EQ(design().windowCount(), 3);
  run(con::K_ALT_L, {Enter});
  expectStackedAsLayered();
  // The covered windows are drawn whole where they show: window 2's headings.
  EXPECT_NE(term().text(6, 3, 59).find("ORDNO"), std::string::npos) << screen();
  EXPECT_NE(term().text(10, 22, 78).find("NAME"), std::string::npos);
  run(con::K_ALT_L, {Left, Left, Enter});  // window 3 to the bottom
  expectStackedAsLayered();
  EXPECT_NE(term().text(1, 1, 57).find("NAME"), std::string::npos) << screen();
}

TEST_F(Overlapping, AMovingBoxUncoversTheWindowsUnderIt) {
  // Three rows up and three down again bring the box back to row 9, so whatever is wrong on rows 6
  // to 8 afterwards was left by the move.
  run(con::K_ALT_M, {Up, Up, Up, Down, Down, Down, Enter});
  EXPECT_EQ(box(), (ScreenRect{9, 21, 24, 79}));
  EXPECT_EQ(area(), (ScreenRect{10, 22, 23, 78}));
  // Rows 6 to 8 it passed over show window 2 again, as drawn beneath it.
  EXPECT_NE(term().text(6, 3, 59).find("ORDNO"), std::string::npos) << screen();
  // Column 40 lies in all three windows' columns, and on these rows window 2 is the highest one
  // left once the box has gone.
  for (int row = 6; row <= 8; ++row) EXPECT_EQ(term().attr(row, 40), *con::parseColor("W+/G")) << row;
  expectStackedAsLayered();
}

TEST_F(Overlapping, SizingOneWindowLeavesTheOthersInPlace) {
  run('-');  // window 2 becomes current
  ASSERT_EQ(design().NBP, 2);
  run(con::K_ALT_S, {Left, Left, Up, Enter});
  EXPECT_EQ(box(), (ScreenRect{5, 2, 19, 58}));
  EXPECT_EQ(area(), (ScreenRect{6, 3, 18, 57}));
  EXPECT_EQ(kv::designer::edgesOf(X(1)), (ScreenRect{0, 0, 15, 58}));
  EXPECT_EQ(kv::designer::edgesOf(X(3)), (ScreenRect{9, 21, 24, 79}));
}

// DRAGBOX and the dialogs on their own: the colours of their screens.
class BoxScreens : public ScreenTest {};

TEST_F(BoxScreens, DragShowsThePositionInWhiteOnBlack) {
  kv::model::AreaRecord rect{3, 4, 6, 10, std::string(8, ' '), "W+/B", "W+/B"};
  term->pushKeys({Right, Enter});
  kv::designer::DRAGBOX(rect, {0, 0, 24, 79}, "GR+/B", nullptr);
  // Shot 0 is the picture before the first key and shot 1 the one after Right, when the left edge
  // has gone from column 4 to 5.
  EXPECT_EQ(term->shots.at(0).text(0, 69, 74), " 3,  4");
  EXPECT_EQ(term->shots.at(0).at(0, 70).attr, attrOf("W/N"));
  EXPECT_EQ(term->shots.at(0).text(3, 4, 10), ".......");
  EXPECT_EQ(term->shots.at(0).at(3, 4).attr, attrOf("GR+/B"));
  EXPECT_EQ(term->shots.at(1).text(0, 69, 74), " 3,  5");
  EXPECT_EQ(term->shots.at(1).at(4, 4).attr, attrOf("GR+/B"));  // the old place cleared in the colour
  EXPECT_EQ(rect.nLeft, 5);
  EXPECT_EQ(rect.nRight, 11);
}

TEST_F(BoxScreens, OutlinesAndErasing) {
  kv::model::BoxRecord box{2, 2, 5, 9, "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA", "W+/G", "W+/B", 1};
  // With false the top left corner is the fixed one: the top and left edges keep their frame
  // characters, while the right and bottom edges, which would move, are dotted along with their
  // corners.
  kv::designer::CHANGINGBO(box, false, "W/N");
  EXPECT_EQ(con::rowText(2, 2, 9), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD.");  // the fixed top edge keeps its frame
  EXPECT_EQ(con::rowText(3, 2, 2), "\xBA");
  EXPECT_EQ(con::rowText(3, 9, 9), ".");
  EXPECT_EQ(con::rowText(5, 2, 9), "........");
  kv::designer::DRAWBOX(box);
  EXPECT_EQ(con::cellAt(2, 2).ch, 0xC9);
  EXPECT_EQ(con::cellAt(2, 2).attr, attrOf("W+/G"));
  EXPECT_EQ(con::cellAt(3, 3).attr, attrOf("W+/B"));
  const std::string colour = con::getColor();
  kv::designer::ERASEBOX({2, 2, 5, 9}, "");
  EXPECT_EQ(con::cellAt(2, 2).attr, attrOf("N/N"));
  EXPECT_EQ(con::rowText(2, 2, 9), std::string(8, ' '));
  // Erasing leaves the cursor on the box's top left corner and the current colour as it was.
  EXPECT_EQ(con::row(), 2);
  EXPECT_EQ(con::col(), 2);
  EXPECT_EQ(con::getColor(), colour);
}

TEST_F(BoxScreens, FramePickerColoursByDisplayMode) {
  for (bool colourMode : {true, false}) {
    // Installing again for each mode makes shot 0 the first picture drawn in that mode.
    install(colourMode);
    term->pushKeys({Esc});
    EXPECT_EQ(kv::designer::BOXSELECT(3, 20), "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3");
    const SnapshotTerminal::Shot& s = term->shots.at(0);
    EXPECT_EQ(s.at(3, 22).attr, attrOf(colourMode ? "GR+/B" : "W/N"));
    EXPECT_EQ(s.at(3, 20).attr, attrOf(colourMode ? "W/B" : "W/N"));
    EXPECT_EQ(s.at(9, 56).ch, 0xD9);
    EXPECT_EQ(con::cellAt(3, 20).ch, ' ');  // put back
  }
}

}  // namespace
