/*
 * Drives DEFINEKEYS, the window that edits a table of action keys, by queueing every keystroke
 * before the call and then checking the table and what was shown. The edit helper opens the window
 * at 5,10 on the shared table and expects it to use up the queue, so each script has to end by
 * closing the window. Tests that type text first put those keys in the same queue, ahead of the
 * ones edit adds.
 */
#include "designer/actionkeys.h"

#include "fixture.h"
#include "shell/model/model.h"

namespace {

using namespace kvtest;
using kv::model::ActionKeyRow;
constexpr int Enter = 13, Esc = 27, Down = 24, Right = 4, Ins = 22, Del = 7, End = 6, F2 = -1;

class ActionKeys : public DesignerTest {
 protected:
  std::vector<ActionKeyRow> table = kv::model::defaultActionKeys();

  void edit(std::initializer_list<int> keys) {
    term().pushKeys(keys);
    EXPECT_TRUE(kv::designer::DEFINEKEYS(5, 10, table));
    EXPECT_EQ(term().keysLeft(), 0u) << screen();
  }
  // Lets the list finish drawing before the next key arrives.
  void idle() {
    for (int i = 0; i < 40; ++i) term().pushKey(0);
  }
  static bool same(const ActionKeyRow& a, const ActionKeyRow& b) {
    return a.nKey == b.nKey && a.cKeyName == b.cKeyName && a.cAction == b.cAction;
  }
};

TEST_F(ActionKeys, WindowListsTheTableAndRestoresTheScreen) {
  const std::string before = screen();
  edit({Esc});
  EXPECT_TRUE(term().wasShown("Key"));
  EXPECT_TRUE(term().wasShown("Up-arrow    "));
  EXPECT_TRUE(term().wasShown("<BROWSE>:up()"));
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(table.size(), 16u);
}

TEST_F(ActionKeys, CaptureRefusesAKeyOfAnotherRow) {
  // Key 5 already belongs to row 1, so row 2 may not take it. The second Enter answers the alert
  // and Esc then closes the window.
  edit({Down, Enter, 5, Enter, Esc});  // Up on row 2
  EXPECT_TRUE(term().wasShown("Hit the key to define. . ."));
  EXPECT_TRUE(term().wasShown("Key already defined"));
  auto defaults = kv::model::defaultActionKeys();
  for (size_t i = 0; i < defaults.size(); ++i) EXPECT_TRUE(same(table[i], defaults[i])) << "row " << i + 1;
}

TEST_F(ActionKeys, CaptureOfARowsOwnKeyRenamesIt) {
  // A row may capture its own key again, so the duplicate test has to leave out the row being
  // defined.
  edit({Down, Down, Down, Down, Enter, 19, Esc});  // Left again on row 5
  EXPECT_TRUE(same(table[4], {19, "Left-arrow", "<BROWSE>:left()"}));
  EXPECT_EQ(table.size(), 16u);
}

TEST_F(ActionKeys, CapturedNamesFollowTheKeyNaming) {
  const std::pair<int, const char*> cases[] = {
      {F2, "F2"}, {-10, "Shift-F1"}, {-39, "Alt-F10"}, {11, "Ctrl-K"}, {380, "Alt-5"},
      {'a', "a"}, {1, "Home"},       {Esc, "Esc"},     {Enter, "Enter"}};
  for (auto [key, name] : cases) {
    // A fresh row with the undefined key 500 in each round keeps a captured key from clashing with
    // an earlier one.
    table = {{500, "", ""}};
    edit({Enter, key, Esc});
    EXPECT_TRUE(same(table[0], {key, name, ""})) << name;
  }
}

TEST_F(ActionKeys, InsInTheActionColumnAddsAnUndefinedKeyWithTheTypedAction) {
  term().pushKeys({Right, Ins});
  term().type("MyAction()");
  edit({Enter, Esc});
  ASSERT_EQ(table.size(), 17u);
  EXPECT_TRUE(same(table[16], {500, "", "MyAction()"}));
}

TEST_F(ActionKeys, DownOnTheLastRowAppendsARowAndCapturesItsKey) {
  term().pushKeys({End});
  idle();
  term().pushKeys({Down});
  idle();
  // F2 is taken as the new row's key without an Enter before it, because appending the row starts
  // the capture at once.
  edit({F2, Esc});
  ASSERT_EQ(table.size(), 17u);
  EXPECT_TRUE(same(table[16], {F2, "F2", ""}));
}

TEST_F(ActionKeys, InsertedRowWithARefusedKeyIsRemovedAgain) {
  edit({Ins, 5, Enter, Esc});
  EXPECT_TRUE(term().wasShown("Key already defined"));
  EXPECT_EQ(table.size(), 16u);
}

TEST_F(ActionKeys, DelRemovesRowsButNeverTheLast) {
  edit({Del, Esc});
  ASSERT_EQ(table.size(), 15u);
  EXPECT_EQ(table[0].cKeyName, "Down-arrow");
  edit({End, Del, Esc});
  ASSERT_EQ(table.size(), 14u);
  EXPECT_EQ(table.back().cKeyName, "Enter");

  table = {{13, "Enter", "<EDIT>"}};
  // Deleting the only row leaves a blank one with key 500 in its place, so the table does not
  // become empty here.
  edit({Del, Esc});
  ASSERT_EQ(table.size(), 1u);
  EXPECT_TRUE(same(table[0], {500, "", ""}));
}

TEST_F(ActionKeys, ActionIsEditedInPlaceAndKeptToThirtyCharacters) {
  term().pushKeys({Right, Enter});
  // Of the 35 characters 30 are stored, and no Enter is needed: the single Esc that follows does
  // not discard them.
  term().type(std::string(35, 'x'));
  edit({Esc});
  EXPECT_EQ(table[0].cAction, std::string(30, 'x'));
  EXPECT_EQ(table[0].nKey, 5);

  term().pushKeys({Right, Enter});
  term().type("zzz");
  edit({Esc, Esc});  // the edit abandoned: the action stays
  EXPECT_EQ(table[0].cAction, std::string(30, 'x'));
}

TEST_F(ActionKeys, EmptyTableShowsNothing) {
  table.clear();
  const int frames = term().frames();
  // No key is queued, so the call must return without waiting for one.
  EXPECT_TRUE(kv::designer::DEFINEKEYS(5, 10, table));
  EXPECT_EQ(term().frames(), frames);
  EXPECT_TRUE(table.empty());
}

}  // namespace
