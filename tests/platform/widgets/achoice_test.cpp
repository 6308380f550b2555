/*
 * Feeds ACHOICE scripted keys over a window of three rows and checks the item number returned, the
 * cells drawn and the calls a user function gets. The script is queued before the call, because
 * the picker reads keys until one of them ends the choice. To look inside a running picker, tests
 * bind a handler to F10 and put that key in the script. SetUp is called again where one test runs
 * several independent picks.
 */
#include "platform/widgets/achoice.h"

#include <gtest/gtest.h>

#include "widgets_fixture.h"

namespace kv::widgets::test {
namespace {

using namespace kv::console;

// Seven items exceed the three window rows, which forces scrolling, and two of them start with B
// so that repeated letter keys have somewhere to go: item 2, then 7, then 2 again.
const std::vector<std::string> kItems = {"Alpha", "Beta", "Charlie", "Delta", "Echo", "Foxtrot", "Bravo"};

class AchoiceTest : public WidgetsTest {
 protected:
  // The picker on rows 2 to 4, columns 10 to 17.
  int pick(std::initializer_list<int> codes, const Selectable& sel = true, const AchoiceFunc& f = {},
           int initial = 1, int windowRow = 0) {
    keys(codes);
    return ACHOICE(2, 10, 4, 17, kItems, sel, f, initial, windowRow);
  }
};

TEST_F(AchoiceTest, KeysWithoutUserFunction) {
  struct Case {
    std::vector<int> keys;
    int expect;
  };
  // Page keys move by the three window rows: from item 1, two PgDn reach 4 and 7, and PgUp returns
  // to 4. Left and Right give up with 0 just as Esc does.
  const std::vector<Case> cases = {
      {{K_ENTER}, 1},
      {{K_DOWN, K_DOWN, K_ENTER}, 3},
      {{K_UP, K_ENTER}, 1},                      // no wrap at the top
      {{K_END, K_DOWN, K_ENTER}, 7},             // nor at the bottom
      {{K_CTRL_PGDN, K_ENTER}, 7},
      {{K_END, K_HOME, K_ENTER}, 1},
      {{K_END, K_CTRL_PGUP, K_ENTER}, 1},
      {{K_PGDN, K_ENTER}, 4},
      {{K_PGDN, K_PGDN, K_PGUP, K_ENTER}, 4},
      {{K_CTRL_END, K_ENTER}, 3},                // last item in the window
      {{K_END, K_CTRL_HOME, K_ENTER}, 5},        // first item in the window
      {{'d', K_ENTER}, 4},
      {{'b', K_ENTER}, 2},
      {{'b', 'b', K_ENTER}, 7},
      {{'b', 'b', 'b', K_ENTER}, 2},             // wraps round to the top
      {{'z', K_ENTER}, 1},                       // no match: stays
      {{K_DOWN, K_ESC}, 0},
      {{K_LEFT}, 0},
      {{K_RIGHT}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    SetUp();
    for (int k : c.keys) term->pushKey(k);
    EXPECT_EQ(ACHOICE(2, 10, 4, 17, kItems), c.expect);
    // An empty queue proves that no key ended the picker early; a leftover would mean an earlier
    // key had already returned the same number.
    EXPECT_EQ(term->keysLeft(), 0u);
    EXPECT_EQ(lastKey(), c.keys.back());
  }
}

TEST_F(AchoiceTest, DrawsItemsInTheirColours) {
  setColor("W/B,GR+/R,,,W+/N");
  // In the colour string the first pair gives 0x17 for plain items, the second 0x4E for the bar
  // and the fifth 0x0F for items that cannot be chosen. Beta is the only one of those.
  std::vector<bool> sel = {true, false, true, true, true, true, true};
  setKey(K_F10, [] {});
  std::vector<std::string> rows;
  std::vector<Attr> attrs;
  setKey(K_F10, [&] {
    for (int r = 2; r <= 4; ++r) {
      rows.push_back(row(r, 10, 17));
      attrs.push_back(attr(r, 10));
    }
  });
  // F10 comes first, so the handler records the window while the bar is still on Alpha.
  EXPECT_EQ(pick({K_F10, K_DOWN, K_ENTER}, sel), 3);  // the unselectable Beta is skipped
  // The handler captures local variables by reference, so it must be unbound before they go out of
  // scope.
  setKey(K_F10, {});
  EXPECT_EQ(rows, (std::vector<std::string>{"Alpha   ", "Beta    ", "Charlie "}));
  EXPECT_EQ(attrs, (std::vector<Attr>{0x4E, 0x0F, 0x17}));
  EXPECT_EQ(attr(4, 10), 0x4E);  // the bar on Charlie
}

TEST_F(AchoiceTest, ScrollsAndStartsOnTheGivenWindowRow) {
  // Three steps from item 1 reach item 4, one more than fits, so the window moves down a single
  // line and Beta becomes its top row.
  pick({K_DOWN, K_DOWN, K_DOWN, K_ENTER});
  EXPECT_EQ(row(2, 10, 17), "Beta    ");
  EXPECT_EQ(row(4, 10, 17), "Delta   ");

  SetUp();
  // Window rows count from 0. Item 5 on row 1 puts item 4, Delta, on screen row 2 and the bar on
  // screen row 3.
  EXPECT_EQ(pick({K_ENTER}, true, {}, 5, 1), 5);
  EXPECT_EQ(row(2, 10, 17), "Delta   ");
  EXPECT_EQ(attr(3, 10), 0x70);
}

TEST_F(AchoiceTest, ListEndsAtTheFirstEmptyItemAndNothingToChoose) {
  keys({K_END, K_ENTER});
  // End goes no further than One, because the empty second item closes the list and Three is out
  // of reach.
  EXPECT_EQ(ACHOICE(2, 10, 4, 17, {"One", "", "Three"}), 1);
  EXPECT_EQ(ACHOICE(2, 10, 4, 17, {}), 0);
  keys({K_ENTER});
  EXPECT_EQ(ACHOICE(2, 10, 4, 17, kItems, false), 0);
  EXPECT_EQ(term->keysLeft(), 1u);  // returned without reading a key
}

TEST_F(AchoiceTest, UserFunctionGetsTheKeysThePickerDoesNotHandle) {
  struct Call {
    int mode, item, row, key;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
  AchoiceFunc f = [&](int mode, int item, int r) {
    // The key is recorded only for AC_EXCEPT; in the other modes 0 stands in its place.
    calls.push_back({mode, item, r, mode == AC_EXCEPT ? lastKey() : 0});
    if (mode != AC_EXCEPT) return int(AC_CONT);
    if (lastKey() == K_ENTER) return int(AC_SELECT);
    if (lastKey() == K_ESC) return int(AC_ABORT);
    if (lastKey() == 'c') return int(AC_GOTO);
    return int(AC_CONT);
  };
  // A 0 in the script is a moment with no key waiting: only then is the user
  // function told that the picker is idle.
  EXPECT_EQ(pick({0, K_UP, K_HOME, 'c', 0, K_END, K_DOWN, K_CTRL_PGDN, K_DOWN, K_ENTER}, true, f), 7);
  std::vector<Call> expect = {
      {AC_IDLE, 1, 0, 0},      {AC_HITTOP, 1, 0, 0},     {AC_EXCEPT, 1, 0, K_HOME},
      {AC_EXCEPT, 1, 0, 'c'},  {AC_IDLE, 3, 2, 0},       {AC_EXCEPT, 3, 2, K_END},
      {AC_HITBOTTOM, 7, 2, 0}, {AC_EXCEPT, 7, 2, K_ENTER},
  };
  EXPECT_EQ(calls, expect);

  SetUp();
  calls.clear();
  EXPECT_EQ(pick({K_ESC}, true, f), 0);
}

TEST_F(AchoiceTest, CursorIsHiddenWhileChoosing) {
  setCursor(SC_INSERT);
  int during = -1;
  setKey(K_F10, [&] { during = cursorShape(); });
  pick({K_F10, K_ENTER});
  setKey(K_F10, {});
  EXPECT_EQ(during, SC_NONE);
  EXPECT_EQ(cursorShape(), SC_INSERT);
}

}  // namespace
}  // namespace kv::widgets::test
