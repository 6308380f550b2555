/*
 * Runs ALERT on an in-memory terminal and checks the box it draws, the button number it returns
 * and the screen it leaves behind. The box is gone once ALERT returns, so the terminal subclass
 * copies the screen at each key read, and tests look at those copies afterwards. Keys are pushed
 * before the call. The recorded lists grow over a whole test, so an index counts the reads of
 * earlier alerts too unless a list is cleared.
 */
#include "platform/widgets/alert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/console/memory_terminal.h"

namespace kv::widgets {
namespace {

namespace con = kv::console;

// Keeps the frame the user saw each time the alert waited for a key.
class SnapshotTerminal : public con::MemoryTerminal {
 public:
  // The copy is made before the key is handed over, so snapshot n shows the effect of the first n
  // keys: snapshot 0 is the box as first drawn, snapshot 1 the box after one key.
  int readKey(int timeoutMs) override {
    std::vector<std::string> rows;
    for (int r = 0; r < 25; ++r) rows.push_back(text(r));
    std::vector<con::Attr> attrs;
    for (int c = 0; c < 80; ++c) attrs.push_back(attr(buttonRow, c));
    snapshots.push_back(rows);
    shapes.push_back(cursorShape());
    buttonAttrs.push_back(attrs);
    return MemoryTerminal::readKey(timeoutMs);
  }
  // Both box heights checked here have their buttons on this row: five rows from row 10, and six
  // rows from row 9.
  int buttonRow = 13;
  std::vector<std::vector<std::string>> snapshots;
  std::vector<std::vector<con::Attr>> buttonAttrs;
  std::vector<int> shapes;
};

class AlertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto t = std::make_unique<SnapshotTerminal>();
    // The pointer is taken before ownership moves to the console, and is valid only as long as
    // that terminal exists.
    term = t.get();
    con::install(std::move(t));
  }
  void TearDown() override { con::shutdown(); }
  SnapshotTerminal* term = nullptr;
};

TEST_F(AlertTest, LayoutColoursAndHighlight) {
  term->pushKeys({con::K_RIGHT, con::K_ENTER});
  EXPECT_EQ(ALERT("Save changes?", {"Yes", "No"}), 2);
  ASSERT_EQ(term->snapshots.size(), 2u);
  // 13 text columns, one blank each side, a frame: 17 wide at column 31; 5 high at row 10.
  const auto& s = term->snapshots[0];
  EXPECT_EQ(s[10].substr(31, 17), "\xDA" + std::string(15, '\xC4') + "\xBF");
  EXPECT_EQ(s[11].substr(31, 17), "\xB3 Save changes? \xB3");
  EXPECT_EQ(s[12].substr(31, 17), "\xB3" + std::string(15, ' ') + "\xB3");
  // The buttons with their blanks take 5 and 4 columns with 2 between them, 11 in all, centred in
  // the 15 inner columns. That puts " Yes " on columns 34 to 38 and " No " on 41 to 44, the cells
  // whose colours are checked below.
  EXPECT_EQ(s[13].substr(31, 17), "\xB3   Yes    No   \xB3");
  EXPECT_EQ(s[14].substr(31, 17), "\xC0" + std::string(15, '\xC4') + "\xD9");
  EXPECT_EQ(s[9].substr(31, 17), std::string(17, ' '));
  EXPECT_EQ(s[13][30], ' ');
  EXPECT_EQ(s[13][48], ' ');
  const auto& a = term->buttonAttrs[0];
  EXPECT_EQ(a[31], 0x4F);
  EXPECT_EQ(a[34], 0x1F);  // " Yes " highlighted
  EXPECT_EQ(a[38], 0x1F);
  EXPECT_EQ(a[39], 0x4F);
  EXPECT_EQ(a[41], 0x4F);
  // After Right the highlight is on " No ".
  EXPECT_EQ(term->buttonAttrs[1][34], 0x4F);
  EXPECT_EQ(term->buttonAttrs[1][41], 0x1F);
  EXPECT_EQ(term->buttonAttrs[1][44], 0x1F);
  EXPECT_EQ(con::lastKey(), con::K_ENTER);
}

TEST_F(AlertTest, Keys) {
  struct Case {
    std::vector<int> keys;
    int result;
  };
  // The highlight starts on the first button. Three Rights go 2, 3, 1, and one Left goes straight
  // to 3. A button's first letter, in either case, chooses it without Enter, and Esc gives 0
  // wherever the highlight is.
  const Case cases[] = {
      {{con::K_ENTER}, 1},
      {{con::K_SPACE}, 1},
      {{con::K_RIGHT, con::K_SPACE}, 2},
      {{con::K_RIGHT, con::K_RIGHT, con::K_RIGHT, con::K_ENTER}, 1},  // wraps
      {{con::K_LEFT, con::K_ENTER}, 3},
      {{con::K_TAB, con::K_TAB, con::K_ENTER}, 3},
      {{con::K_SH_TAB, con::K_SH_TAB, con::K_ENTER}, 2},
      {{'c'}, 3},
      {{'N'}, 2},
      {{'y'}, 1},
      {{'q', con::K_DOWN, con::K_F2, con::K_ENTER}, 1},  // other keys are ignored
      {{con::K_RIGHT, con::K_ESC}, 0},
  };
  for (const auto& c : cases) {
    for (int k : c.keys) term->pushKey(k);
    EXPECT_EQ(ALERT("Quit?", {"Yes", "No", "Cancel"}), c.result) << c.keys.size() << " keys";
    // The cases share one terminal, so a key left over here would be read by the next alert.
    EXPECT_EQ(term->keysLeft(), 0u);
  }
}

TEST_F(AlertTest, RestoresScreenAndCursor) {
  // Each row gets its own letter and colour, so a cell that is not restored, or is restored to the
  // wrong row, shows up. Row 11 holds L, which the terminal check below looks for.
  for (int r = 0; r <= con::maxRow(); ++r)
    con::dispOutAt(r, 0, std::string(80, static_cast<char>('A' + r)), static_cast<con::Attr>(r));
  con::setPos(3, 4);
  con::setCursor(con::SC_INSERT);
  const std::string before = con::saveScreen(0, 0, con::maxRow(), con::maxCol());
  term->pushKeys({con::K_ESC});
  EXPECT_EQ(ALERT("Hello"), 0);
  EXPECT_EQ(term->snapshots[0][11].substr(35, 9), "\xB3 Hello \xB3");
  EXPECT_EQ(term->shapes[0], con::SC_NONE);  // hidden while the box waits
  EXPECT_EQ(con::saveScreen(0, 0, con::maxRow(), con::maxCol()), before);
  EXPECT_EQ(con::row(), 3);
  EXPECT_EQ(con::col(), 4);
  EXPECT_EQ(con::cursorShape(), con::SC_INSERT);
  EXPECT_EQ(term->text(11), std::string(80, 'L'));  // the restored screen reached the terminal

  // With the script used up, the key read throws out of ALERT. The screen and cursor must come
  // back on that path as well, not only on a normal return.
  EXPECT_THROW(ALERT("No keys left"), con::KeysExhausted);
  EXPECT_EQ(con::saveScreen(0, 0, con::maxRow(), con::maxCol()), before);
  EXPECT_EQ(con::cursorShape(), con::SC_INSERT);
}

TEST_F(AlertTest, LinesAndButtonsOfTheBox) {
  term->pushKeys({con::K_ENTER});
  // Two lines and the default button: 8 + 2 = 10 inner columns, 6 rows high.
  EXPECT_EQ(ALERT("One;Two more", {"", ""}), 1);
  const auto& s = term->snapshots[0];
  EXPECT_EQ(s[9].substr(34, 12), "\xDA" + std::string(10, '\xC4') + "\xBF");
  EXPECT_EQ(s[10].substr(34, 12), "\xB3   One    \xB3");
  EXPECT_EQ(s[11].substr(34, 12), "\xB3 Two more \xB3");
  EXPECT_EQ(s[13].substr(34, 12), "\xB3    Ok    \xB3");

  term->snapshots.clear();
  term->pushKeys({'e', 'd'});
  // The letter e belongs to the button that was left out, so it is ignored and d makes the choice.
  EXPECT_EQ(ALERT("x", {"a", "b", "c", "d", "e"}), 4);  // a fifth button is not shown
  EXPECT_EQ(term->snapshots[0][13].substr(29, 22), "\xB3  a    b    c    d  \xB3");
}

TEST(AlertLines, SplitAndWrap) {
  using V = std::vector<std::string>;
  EXPECT_EQ(alertLines(""), V{""});
  EXPECT_EQ(alertLines("a;b;;c"), (V{"a", "b", "", "c"}));
  // "one two" has 7 characters, and adding "three" would make 13. "three four" has 10, one over
  // the limit, so it splits too.
  EXPECT_EQ(alertLines("one two three four", 9), (V{"one two", "three", "four"}));
  // A word longer than the limit is cut at the limit, and its rest, "kl", still shares a line with
  // the next word.
  EXPECT_EQ(alertLines("abcdefghijkl xy", 5), (V{"abcde", "fghij", "kl xy"}));
  const std::string longLine = std::string(50, 'a') + " " + std::string(20, 'b');
  // No width is passed here: 71 characters are split at the blank, while the 60 below stay whole,
  // so the default limit lies between them.
  EXPECT_EQ(alertLines(longLine), (V{std::string(50, 'a'), std::string(20, 'b')}));
  EXPECT_EQ(alertLines(std::string(60, 'z')), V{std::string(60, 'z')});
}

TEST_F(AlertTest, ColourArgumentAndTimeout) {
  term->pushKeys({con::K_ENTER});
  EXPECT_EQ(ALERT("Hi", {"Go"}, "GR+/B,W/N"), 1);
  EXPECT_EQ(term->buttonAttrs[0][36], 0x1E);  // frame in the given pair
  // Swapping the halves of 0x1E gives 0xE1; the top bit is dropped, which leaves 0x61. The second
  // pair in the argument, W/N, would have given 0x07.
  EXPECT_EQ(term->buttonAttrs[0][38], 0x61);  // the button in its reverse
  // The 0 in the script is a moment without a key, so the time limit runs out and the result is 0,
  // the same as for Esc.
  term->pushKeys({0});
  EXPECT_EQ(ALERT("Waiting", {}, "", 0.05), 0);  // nothing came in time
}

TEST_F(AlertTest, MonochromeDisplayDrawsInWhiteOnBlack) {
  setAlertMonochrome(true);
  term->pushKeys({con::K_RIGHT, con::K_ENTER});
  EXPECT_EQ(ALERT("Save changes?", {"Yes", "No"}), 2);
  EXPECT_EQ(term->buttonAttrs[0][31], 0x07);  // the box W/N
  EXPECT_EQ(term->buttonAttrs[0][34], 0x70);  // " Yes " highlighted N/W
  EXPECT_EQ(term->buttonAttrs[1][34], 0x07);
  EXPECT_EQ(term->buttonAttrs[1][41], 0x70);
  term->pushKeys({con::K_ENTER});
  EXPECT_EQ(ALERT("Hi", {"Go"}, "GR+/B,W/N"), 1);  // a colour given still holds
  // Index 2, because the first alert of this test already recorded two reads.
  EXPECT_EQ(term->buttonAttrs[2][36], 0x1E);
  // The call returns the previous setting. The switch outlives the test, so it must be turned off
  // here or later colour checks would see the monochrome box.
  EXPECT_TRUE(setAlertMonochrome(false));
}

}  // namespace
}  // namespace kv::widgets
