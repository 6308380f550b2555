#include "designer/browsesetup.h"
#include "fixture.h"

namespace {

using namespace kvtest;
constexpr int Enter = 13, Esc = 27;

std::string currentName() {
  std::string s = kv::FIELDGET(1).text();
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

class Dispatch : public CustWindowTest {
 protected:
  // The current cell is highlighted in colour 2 under the cursor.
  void expectHighlight() {
    EXPECT_EQ(term().attr(term().cursorRow(), term().cursorCol()), *con::parseColor("N/W")) << screen();
  }
};

TEST_F(Dispatch, VerticalMovesLeaveTheTableOnTheCurrentRecord) {
  const std::pair<int, const char*> steps[] = {
      {24, "Bob"}, {24, "Cid"}, {5, "Bob"}, {30, "Eve"}, {24, "Eve"}, {31, "Ann"}, {5, "Ann"},
      {3, "Eve"},  {18, "Ann"}};
  for (auto [code, name] : steps) {
    EXPECT_EQ(run(code), code);
    EXPECT_EQ(currentName(), name) << "after " << code;
    expectHighlight();
  }
}

TEST_F(Dispatch, HorizontalMovesChangeTheCurrentColumn) {
  const std::pair<int, int> steps[] = {{4, 2}, {4, 3}, {19, 2}, {6, 4}, {1, 1}, {19, 1}};
  for (auto [code, col] : steps) {
    run(code);
    EXPECT_EQ(B().colPos(), col) << "after " << code;
    expectHighlight();
  }
  // Right on the last column opens the field picker; Esc there adds nothing.
  run(6);
  run(4, {Esc});
  EXPECT_EQ(B().colPos(), 4);
  EXPECT_EQ(B().colCount(), 4);
  expectHighlight();
}

TEST_F(Dispatch, UnknownCodeChangesNothingAndIsAnswered) {
  run(24);
  const std::string before = screen();
  EXPECT_EQ(run(-6), -6);  // F7
  EXPECT_EQ(run(509), 509);
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(design().windowCount(), 1);
  EXPECT_EQ(currentName(), "Bob");
}

TEST_F(Dispatch, QuitAsksForConfirmation) {
  EXPECT_EQ(run(27, {'N'}), 0);
  EXPECT_TRUE(term().wasShown("Quit Kestrovane?"));
  EXPECT_EQ(run(27, {Esc}), 0);
  EXPECT_EQ(design().windowCount(), 1);
  EXPECT_EQ(run(27, {Enter}), 27);  // "Yes" is the first choice
}

TEST_F(Dispatch, CommandsThatDoNotFitTheWindowAreRefused) {
  run(300, {Enter});
  EXPECT_TRUE(term().wasShown("Current browse box is not an array!"));

  run(305, {Enter, Esc});  // an array window becomes current
  ASSERT_EQ(design().NBP, 2);
  run(501, {Enter});
  EXPECT_TRUE(term().wasShown("Unable to set a filter on an array"));
  run(508, {Enter});
  EXPECT_TRUE(term().wasShown("Unable to set a relation on an array"));
  EXPECT_EQ(design().aFilters, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(design().aRelations[1][0].cKeyExpr, "");
}

TEST_F(Dispatch, ArrayWindowMovesOnlyItsOwnRows) {
  run(305, {Enter, Esc});
  run(24);
  run(24);
  EXPECT_EQ(design().NP.items()[1].toDouble(), 3);
  EXPECT_EQ(design().NP.items()[0].toDouble(), 1);
  EXPECT_EQ(currentName(), "Ann");
  run(30);
  EXPECT_EQ(design().NP.items()[1].toDouble(), 55);
  // Expressions see the same rows under the names aArray and np.
  EXPECT_EQ(kv::expr::compile("np[2]").evaluate().toDouble(), 55);
  EXPECT_EQ(kv::expr::compile("aArray[ 2][np[ 2]][ 1]").evaluate().text(), " ");
}

TEST_F(Dispatch, SetupEntriesSwitchTheScreenRowsAndKeepWhatIsShown) {
  // The Setup entries run with the menu open: the menu and the windows under it
  // stay on the screen across the switch.
  con::dispOutAt(1, 44, " Setup ", 0x70);
  const std::string menuRow = con::rowText(1), dataRow = con::rowText(8);
  const std::pair<int, int> modes[] = {{502, 42}, {503, 49}, {504, 24}};
  for (auto [code, last] : modes) {
    run(code);
    EXPECT_EQ(con::maxRow(), last) << code;
    EXPECT_EQ(con::rowText(1), menuRow) << code;
    EXPECT_EQ(con::rowText(8), dataRow) << code;
    EXPECT_EQ(con::cellAt(20, 60).ch, 0xD9) << code;
  }
}

TEST_F(DesignerTest, EmptyDesignEndsTheProgram) {
  for (int code : {24, 4, 520, 9}) EXPECT_EQ(kv::designer::KESTROVANE(code), 27) << code;
}

}  // namespace
