/*
 * Checks the text console against a terminal kept in memory: colour strings, clipped output,
 * boxes, scrolling, saved rectangles, batching, modes and keys. Output lands first in the
 * console's own screen, which rowText, cellAt and saveScreen read at once. The terminal behind
 * term sees it later, when flush, a key read or the outermost dispEnd sends a frame, so tests
 * compare the two sides to see what was sent and when. Console state is global, so the fixture
 * installs a new terminal before each test and shuts the console down afterwards.
 */
#include "platform/console/console.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/console/memory_terminal.h"

namespace kv::console {
namespace {

// The tests only borrow term and never delete it. A test that installs another terminal must
// assign term again, as the last one does.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { term = &installMemoryTerminal(); }
  void TearDown() override { shutdown(); }
  MemoryTerminal* term = nullptr;
};

// The attribute is background * 16 + foreground, and brightness adds 8 to the foreground: W+/B is
// 1 * 16 + 7 + 8 = 0x1F.
struct ColorCase {
  const char* text;
  int attr;  // -1: unreadable
};

// Letters may come in either case and order, and blanks are ignored. A plus sign brightens the
// foreground wherever it stands, even after the slash (BR/W+ is 0x7D), and a star adds 0x80.
// Numbers run from 0 to 15. Since X yields a valid 0, unreadable text needs a result of its own.
TEST(ColorParse, Table) {
  const ColorCase cases[] = {
      {"W/N", 0x07},   {"W/B", 0x17},   {"W+/B", 0x1F},  {"GR+/R", 0x4E}, {"N/W", 0x70},
      {"14/1", 0x1E},  {"gr+/b", 0x1E}, {"BR/W+", 0x7D}, {"+W/B", 0x1F},  {"GR*/N", 0x86},
      {"W", 0x07},     {"BG", 0x03},    {"GB/R", 0x43},  {"RB/G", 0x25},  {"N+", 0x08},
      {"I", 0x70},     {"X", 0x00},     {"U", 0x01},     {"U/W", 0x71},   {" W / B ", 0x17},
      {"/B", 0x10},    {"0/15", 0xF0},  {"15/0", 0x0F},  {"W+*/B", 0x9F}, {"", -1},
      {"   ", -1},     {"Q/Z", -1},     {"16/1", -1},    {"W/B/R", -1},   {"1G/N", -1},
  };
  for (const auto& c : cases) {
    auto got = parseColor(c.text);
    if (c.attr < 0) {
      EXPECT_FALSE(got.has_value()) << '"' << c.text << '"';
    } else {
      ASSERT_TRUE(got.has_value()) << '"' << c.text << '"';
      EXPECT_EQ(*got, c.attr) << '"' << c.text << '"';
    }
  }
}

// Covers each of the 256 attributes, so colorName must write brightness and the top bit in a form
// parseColor reads back. 0x1E splits into background 1, B, and foreground 6 + 8, GR+.
TEST(ColorParse, NameRoundTrips) {
  for (int a = 0; a < 256; ++a) {
    auto back = parseColor(colorName(static_cast<Attr>(a)));
    ASSERT_TRUE(back.has_value()) << colorName(static_cast<Attr>(a));
    EXPECT_EQ(*back, a) << colorName(static_cast<Attr>(a));
  }
  EXPECT_EQ(colorName(0x1E), "GR+/B");
}

// Positions count from 1 and empty items keep their place, so X is the fourth. An empty item and a
// position past the end both give no value.
TEST(ColorParse, PairsOfAList) {
  EXPECT_EQ(nthPair("W/B,GR+/R,,X", 2), 0x4E);
  EXPECT_FALSE(nthPair("W/B,GR+/R,,X", 3).has_value());
  EXPECT_EQ(nthPair("W/B,GR+/R,,X", 4), 0x00);
  EXPECT_FALSE(nthPair("W/B,GR+/R,,X", 5).has_value());
  EXPECT_EQ(firstPair("GR+/R,W/B"), 0x4E);
}

// setColor returns the setting it replaces. Slot 1 is the standard colour, slot 2 the enhanced one
// and slot 5 the unselected one. The calls build on each other, so their order matters.
TEST_F(ConsoleTest, SetColorSlots) {
  EXPECT_EQ(getColor(), "W/N,N/W,N/N,N/N,N/W");
  EXPECT_EQ(setColor("W/B,GR+/R"), "W/N,N/W,N/N,N/N,N/W");
  // A new enhanced colour with no unselected one is copied into the unselected slot.
  EXPECT_EQ(getColor(), "W/B,GR+/R,N/N,N/N,GR+/R");
  setColor(",,,,BG/N");
  EXPECT_EQ(getColor(), "W/B,GR+/R,N/N,N/N,BG/N");
  setColor("R/W");  // only slot 1: the others stay
  EXPECT_EQ(getColor(), "R/W,GR+/R,N/N,N/N,BG/N");
  setColor("W/B,N/W,,,W+/B");  // an explicit unselected colour wins over the copy
  EXPECT_EQ(getColor(), "W/B,N/W,N/N,N/N,W+/B");
  setColor(",B/W");  // empty slots keep their value
  EXPECT_EQ(getColor(), "W/B,B/W,N/N,N/N,B/W");
  EXPECT_EQ(standardAttr(), 0x17);
  EXPECT_EQ(enhancedAttr(), 0x71);
  EXPECT_EQ(setColor(""), "W/B,B/W,N/N,N/N,B/W");
  EXPECT_EQ(getColor(), "W/N,N/W,N/N,N/N,N/W");
  EXPECT_EQ(firstPair(""), 0x07);
  setColor("Q/Z,GR+/B");  // an unreadable slot keeps its value
  EXPECT_EQ(getColor(), "W/N,GR+/B,N/N,N/N,GR+/B");
}

// Text is cut at the edges but the cursor advances by its full length: six characters from column
// 76 show four and leave column 82. Starting at -3, "abcd" loses three characters and shows d in
// column 0.
TEST_F(ConsoleTest, DispOutClipsAndMovesCursor) {
  dispOutAt(2, 76, "abcdef", 0x1E);
  EXPECT_EQ(rowText(2, 74), "  abcd");
  EXPECT_EQ(cellAt(2, 79), (Cell{'d', 0x1E}));
  EXPECT_EQ(cellAt(3, 0), (Cell{' ', 0x07}));  // nothing wraps to the next row
  EXPECT_EQ(row(), 2);
  EXPECT_EQ(col(), 82);
  setPos(5, 10);
  dispOut("xy", 0x70);
  dispOut("z", 0x07);
  EXPECT_EQ(rowText(5, 10, 12), "xyz");
  EXPECT_EQ(cellAt(5, 11).attr, 0x70);
  EXPECT_EQ(col(), 13);
  dispOutAt(-1, 0, "hidden");
  dispOutAt(25, 0, "hidden");
  dispOutAt(0, -3, "abcd");
  EXPECT_EQ(rowText(0, 0, 1), "d ");
}

TEST_F(ConsoleTest, BoxFramesAndFill) {
  dispOutAt(2, 3, "keep", 0x07);
  // The cursor ends one row and one column inside the top left corner, here at 2, 3.
  dispBox(1, 2, 3, 7, B_SINGLE, 0x1F);
  EXPECT_EQ(rowText(1, 2, 7), "\xDA\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(rowText(2, 2, 7), "\xB3keep\xB3");  // no fill: the interior stays
  EXPECT_EQ(rowText(3, 2, 7), "\xC0\xC4\xC4\xC4\xC4\xD9");
  EXPECT_EQ(cellAt(1, 2).attr, 0x1F);
  EXPECT_EQ(cellAt(2, 3).attr, 0x07);
  EXPECT_EQ(row(), 2);
  EXPECT_EQ(col(), 3);

  dispBox(1, 2, 3, 7, std::string(B_DOUBLE) + ".", 0x4E);
  EXPECT_EQ(rowText(2, 2, 7), "\xBA....\xBA");
  EXPECT_EQ(cellAt(2, 4).attr, 0x4E);

  dispBox(1, 2, 3, 7, "", 0x70);
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(rowText(r, 2, 7), "      ");
  EXPECT_EQ(cellAt(2, 4).attr, 0x70);

  // The digits show the order of the frame string: clockwise from the top left corner, with 8 as
  // the left side. A ninth character would be the fill.
  dispBox(1, 2, 3, 7, "12345678", 0x07);
  EXPECT_EQ(rowText(1, 2, 7), "122223");
  EXPECT_EQ(rowText(2, 2, 7), "8    4");
  EXPECT_EQ(rowText(3, 2, 7), "766665");

  dispBox(5, 0, 6, 2, "ab", 0x07);  // a short frame repeats its last character
  EXPECT_EQ(rowText(5, 0, 2), "abb");
  EXPECT_EQ(rowText(6, 0, 2), "bbb");
}

// A box one row high is drawn with the top edge character alone, and one a single column wide with
// the right edge character; neither gets corners.
TEST_F(ConsoleTest, BoxLinesReversedAndClipped) {
  dispBox(4, 10, 4, 14, "12345678", 0x07);
  EXPECT_EQ(rowText(4, 9, 15), " 22222 ");
  dispBox(6, 20, 9, 20, "12345678", 0x07);
  for (int r = 6; r <= 9; ++r) EXPECT_EQ(cellAt(r, 20).ch, '4');
  EXPECT_EQ(cellAt(10, 20).ch, ' ');

  dispBox(13, 15, 11, 12, "12345678", 0x07);  // corners given the other way round
  EXPECT_EQ(rowText(11, 12, 15), "1223");
  EXPECT_EQ(rowText(13, 12, 15), "7665");
  EXPECT_EQ(row(), 12);
  EXPECT_EQ(col(), 13);

  // Sides beyond the screen are lost, not pulled in to its edge: here just the top and left sides
  // show, and in the next box just the right and bottom ones.
  dispBox(22, 75, 30, 90, "12345678", 0x07);
  EXPECT_EQ(rowText(22, 75), "12222");
  EXPECT_EQ(rowText(24, 75), "8    ");
  dispBox(-2, -2, 1, 1, "12345678", 0x07);
  EXPECT_EQ(rowText(0, 0, 2), " 4 ");
  EXPECT_EQ(rowText(1, 0, 2), "65 ");
}

// The letter marks the row and the digits the column, so a shift in either direction shows in the
// text.
class ScrollTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    for (int r = 0; r < 4; ++r) dispOutAt(r, 0, std::string("ABCD").substr(r, 1) + "1234", 0x07);
  }
  std::string block() {
    std::string s;
    for (int r = 0; r < 4; ++r) s += rowText(r, 0, 4) + "|";
    return s;
  }
};

// Positive amounts move the text up or left, negative ones down or right, and vacated cells become
// blanks in the given attribute. Each call works on the result of the one before. Nine rows exceed
// the region's height, so nothing remains.
TEST_F(ScrollTest, Directions) {
  setPos(10, 10);
  scroll(0, 0, 3, 4, 1, 0, 0x17);
  EXPECT_EQ(block(), "B1234|C1234|D1234|     |");
  EXPECT_EQ(cellAt(3, 0).attr, 0x17);
  EXPECT_EQ(cellAt(0, 5).ch, ' ');  // outside the region nothing moved
  EXPECT_EQ(row(), 10);
  scroll(0, 0, 3, 4, -2, 0, 0x07);
  EXPECT_EQ(block(), "     |     |B1234|C1234|");
  scroll(2, 0, 3, 4, 0, 1, 0x07);
  EXPECT_EQ(block(), "     |     |1234 |1234 |");
  scroll(2, 0, 3, 4, 0, -2, 0x07);
  EXPECT_EQ(block(), "     |     |  123|  123|");
  scroll(0, 0, 3, 4, 9, 0, 0x07);
  EXPECT_EQ(block(), "     |     |     |     |");
}

TEST_F(ScrollTest, ClearAndDiagonal) {
  scroll(0, 0, 3, 4, 1, 1, 0x07);
  EXPECT_EQ(block(), "1234 |1234 |1234 |     |");
  clearRect(0, 1, 1, 2, 0x70);
  EXPECT_EQ(block(), "1  4 |1  4 |1234 |     |");
  EXPECT_EQ(cellAt(1, 2).attr, 0x70);
  scroll(-5, -5, 100, 100, 0, 0, 0x07);  // clipped to the screen
  EXPECT_EQ(block(), "     |     |     |     |");
}

TEST_F(ConsoleTest, SaveAndRestoreRectangles) {
  dispOutAt(1, 1, "ab", 0x1E);
  dispOutAt(2, 1, "cd", 0x70);
  setPos(7, 7);
  std::string image = saveScreen(1, 1, 2, 2);
  // The image holds a character and its attribute per cell, row by row. The literals are split
  // because a hex escape would otherwise take in a following b, c or d as another digit.
  EXPECT_EQ(image, std::string("a\x1E" "b\x1E" "c\x70" "d\x70"));
  clearRect(0, 0, 5, 5, 0x07);
  restScreen(1, 1, 2, 2, image);
  EXPECT_EQ(rowText(1, 0, 3), " ab ");
  EXPECT_EQ(cellAt(2, 2), (Cell{'d', 0x70}));
  EXPECT_EQ(row(), 7);
  // A different shape consumes the image row by row with the target width.
  restScreen(4, 0, 4, 3, image);
  EXPECT_EQ(rowText(4, 0, 4), "abcd ");
  restScreen(6, 0, 7, 3, image);  // a short image stops where it ends
  EXPECT_EQ(rowText(6, 0, 3), "abcd");
  EXPECT_EQ(rowText(7, 0, 3), "    ");
  EXPECT_EQ(saveScreen(0, 0, maxRow(), maxCol()).size(), 25u * 80 * 2);
}

// The first flush clears earlier output so that the frame count starts from a known point. Inside
// the batch neither flush nor inkey sends anything, nor does the inner dispEnd. An extra dispEnd
// must not take the count below 0.
TEST_F(ConsoleTest, BatchesPresentOnlyAtOutermostEnd) {
  flush();
  int before = term->frames();
  dispBegin();
  dispBegin();
  EXPECT_EQ(dispCount(), 2);
  dispOutAt(0, 0, "pending", 0x1E);
  EXPECT_EQ(saveScreen(0, 0, 0, 0), "p\x1E");  // reading sees pending output
  flush();
  EXPECT_EQ(inkey(), 0);
  dispEnd();
  EXPECT_EQ(term->frames(), before);
  EXPECT_EQ(term->text(0, 0, 6), "       ");
  dispEnd();
  EXPECT_EQ(dispCount(), 0);
  EXPECT_EQ(term->frames(), before + 1);
  EXPECT_EQ(term->text(0, 0, 6), "pending");
  EXPECT_EQ(term->attr(0, 0), 0x1E);
  dispEnd();
  EXPECT_EQ(dispCount(), 0);
}

TEST_F(ConsoleTest, ScopesPutStateBackWhenAnExceptionLeavesThem) {
  dispOutAt(2, 0, "under the box");
  setPos(7, 9);
  setCursor(SC_INSERT);
  flush();
  try {
    // Declared first, so destroyed last: both batches have closed by the time the saved cells go
    // back, and the restored picture can reach the terminal without a flush in the test.
    SavedScreen screen(2, 0, 2, 12);
    CursorScope hidden(SC_NONE);
    DispBatch outer;
    DispBatch inner;
    dispOutAt(2, 0, "drawn over   ");
    EXPECT_EQ(dispCount(), 2);
    EXPECT_EQ(cursorShape(), SC_NONE);
    throw std::runtime_error("failure while drawing");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(dispCount(), 0) << "no batch is left open";
  EXPECT_EQ(cursorShape(), SC_INSERT);
  EXPECT_EQ(term->text(2, 0, 12), "under the box") << "restored and sent";
  EXPECT_EQ(term->cursorRow(), 7);
  EXPECT_EQ(term->cursorCol(), 9);
}

TEST_F(ConsoleTest, OutputOutsideBatchReachesTerminalOnce) {
  flush();
  int before = term->frames();
  dispOutAt(0, 0, "one");
  dispOutAt(1, 0, "two");
  setPos(3, 4);
  setCursor(SC_NONE);
  // Reading a key sends the pending text, cursor position and shape together as one frame.
  EXPECT_EQ(inkey(), 0);
  EXPECT_EQ(term->frames(), before + 1);
  EXPECT_EQ(term->text(1, 0, 2), "two");
  EXPECT_EQ(term->cursorRow(), 3);
  EXPECT_EQ(term->cursorCol(), 4);
  EXPECT_EQ(term->cursorShape(), SC_NONE);
  inkey();
  flush();
  EXPECT_EQ(term->frames(), before + 1);  // nothing changed, nothing sent
}

TEST_F(ConsoleTest, CursorShape) {
  EXPECT_EQ(cursorShape(), SC_NORMAL);
  EXPECT_EQ(setCursor(SC_INSERT), SC_NORMAL);
  // An unknown shape is ignored, but the call still returns the current one.
  EXPECT_EQ(setCursor(9), SC_INSERT);
  EXPECT_EQ(cursorShape(), SC_INSERT);
}

TEST_F(ConsoleTest, ModeSwitch) {
  dispOutAt(0, 0, "x");
  EXPECT_TRUE(setMode(43, 80));
  EXPECT_EQ(maxRow(), 42);
  EXPECT_EQ(maxCol(), 79);
  EXPECT_EQ(term->rows(), 43);
  dispOutAt(42, 0, "bottom");
  EXPECT_EQ(rowText(42, 0, 5), "bottom");
  EXPECT_TRUE(setMode(50, 80));
  EXPECT_EQ(maxRow(), 49);
  // A refused size leaves the 50-row mode in place.
  EXPECT_FALSE(setMode(30, 80));
  EXPECT_FALSE(setMode(25, 132));
  EXPECT_EQ(maxRow(), 49);
  EXPECT_TRUE(setMode(25, 80));
  EXPECT_EQ(rowText(0, 0, 0), " ");
}

TEST_F(ConsoleTest, KeyboardQueue) {
  EXPECT_EQ(inkey(), 0);
  EXPECT_EQ(lastKey(), 0);
  pushKey(-1);
  keyboard("ab");  // empties the buffer first
  EXPECT_EQ(lastKey(), 0);
  // nextKey looks at the key without removing it, so inkey returns the same one.
  EXPECT_EQ(nextKey(), 'a');
  EXPECT_EQ(inkey(), 'a');
  EXPECT_EQ(lastKey(), 'a');
  pushKey(-1);
  EXPECT_EQ(inkeyWait(), 'b');
  EXPECT_EQ(inkeyTimeout(0.5), -1);
  EXPECT_EQ(inkey(), 0);
  EXPECT_EQ(lastKey(), -1);  // an empty read leaves the last key alone
  // Bytes above 0x7F must come back as positive codes, not sign-extended, since negative values
  // such as -1 are keys too.
  keyboard("\xE9");
  EXPECT_EQ(inkey(), 0xE9);
  keyboard("x");
  keyboard("");
  EXPECT_EQ(nextKey(), 0);
  pushKey(5);
  clearTypeahead();
  EXPECT_EQ(inkey(), 0);
  setLastKey(27);
  EXPECT_EQ(lastKey(), 27);
}

TEST_F(ConsoleTest, TerminalKeysAndTimeouts) {
  // Each 0 stands for a read during which no key arrived. The second timed read uses up the first
  // 0, nextKey fetches 13 and holds it for the read after it, and inkeyWait passes two zeros to
  // reach 27. With the list used up, inkey gives 0 but a blocking read throws.
  term->pushKeys({0, 13, 0, 0, 27});
  pushKey(9);  // the type-ahead buffer comes before the terminal
  EXPECT_EQ(inkeyTimeout(1), 9);
  EXPECT_EQ(inkeyTimeout(0.1), 0);  // nothing arrived in time
  EXPECT_EQ(nextKey(), 13);
  EXPECT_EQ(inkeyTimeout(0.1), 13);
  EXPECT_EQ(inkeyWait(), 27);  // a blocking read waits past the idle reads
  EXPECT_EQ(inkey(), 0);
  EXPECT_THROW(inkeyWait(), KeysExhausted);
}

TEST_F(ConsoleTest, KeyBindings) {
  int calls = 0;
  EXPECT_FALSE(setKey(-1, [&] { ++calls; }));
  ASSERT_NE(keyAction(-1), nullptr);
  (*keyAction(-1))();
  EXPECT_EQ(calls, 1);
  // Replacing a binding hands back the old action, so calling it adds 1 and not 10.
  KeyAction old = setKey(-1, [&] { calls += 10; });
  ASSERT_TRUE(old);
  old();
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(setKey(-1, nullptr));
  EXPECT_EQ(keyAction(-1), nullptr);
  EXPECT_EQ(keyAction(28), nullptr);
}

TEST_F(ConsoleTest, InstallResetsEverything) {
  setColor("W/B");
  dispOutAt(0, 0, "x");
  pushKey(13);
  setKey(5, [] {});
  // Left open on purpose: the new installation must bring the count back to 0 without a dispEnd.
  dispBegin();
  tone(440, 2);
  EXPECT_EQ(term->beeps(), 1);
  term = &installMemoryTerminal(50, false);
  EXPECT_EQ(maxRow(), 49);
  EXPECT_FALSE(isColor());
  EXPECT_EQ(getColor(), "W/N,N/W,N/N,N/N,N/W");
  EXPECT_EQ(rowText(0, 0, 0), " ");
  EXPECT_EQ(inkey(), 0);
  EXPECT_EQ(keyAction(5), nullptr);
  EXPECT_EQ(dispCount(), 0);
}

}  // namespace
}  // namespace kv::console
