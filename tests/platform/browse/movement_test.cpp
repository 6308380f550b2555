// Movement of the browse over arrays and tables: rows shown, cursor, the record
// under the cursor, hit flags at both ends, scrolling and incremental drawing.
#include <unistd.h>

#include <filesystem>

#include "browse_fixture.h"
#include "platform/table/table.h"
#include "support/scratch_dir.h"

namespace kvtest {
namespace {

// A browse of 4 data rows, no headings, one column, over src.
BrowseRef fourRows(RowSource& src) {
  auto b = TBROWSENEW(0, 0, 3, 9);
  src.attach(*b);
  auto col = TBCOLUMNNE("", src.field(0));
  col->setWidth(3);  // "R10" and on would be cut to the width of "R1"
  b->addColumn(col);
  stabilizeAll(*b);
  return b;
}

// Each row is trimmed and the rows are joined with commas. On a blank row find_first_not_of gives
// npos, so the first erase empties the string and npos + 1 wraps to 0 for the second. Two records
// in four rows read "R1,R2,,".
std::string shown(int rows = 4) {
  std::string s;
  for (int r = 0; r < rows; ++r) {
    std::string t = screenRow(r, 0, 9);
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    s += (r ? "," : "") + t;
  }
  return s;
}

// The steps run in sequence on one browse, so each starts where the previous one ended. In every
// step the record is the first one shown plus rowPos minus 1: with R2 on top and rowPos 4, record
// 5.
TEST_F(BrowseTest, PagingThroughFiveRecordsInFourRows) {
  RowSource src = numbered(5);
  auto b = fourRows(src);
  EXPECT_EQ(shown(), "R1,R2,R3,R4");
  struct Step {
    void (TBrowse::*move)();
    const char* rows;
    int rowPos;
    long record;
    bool hitTop, hitBottom;
  };
  // A page first uses up the records outside the window, then moves the cursor, and sets a flag
  // when neither is possible. With R5 alone below, the first pageDown shifts by one and keeps row
  // 2, the second goes to row 4, the third sets hitBottom.
  const Step steps[] = {
      {&TBrowse::down, "R1,R2,R3,R4", 2, 2, false, false},
      {&TBrowse::pageDown, "R2,R3,R4,R5", 2, 3, false, false},
      {&TBrowse::pageDown, "R2,R3,R4,R5", 4, 5, false, false},
      {&TBrowse::pageDown, "R2,R3,R4,R5", 4, 5, false, true},
      {&TBrowse::down, "R2,R3,R4,R5", 4, 5, false, true},
      {&TBrowse::goTop, "R1,R2,R3,R4", 1, 1, false, false},
      {&TBrowse::up, "R1,R2,R3,R4", 1, 1, true, false},
      {&TBrowse::pageUp, "R1,R2,R3,R4", 1, 1, true, false},
      {&TBrowse::goBottom, "R2,R3,R4,R5", 4, 5, false, false},
      {&TBrowse::pageUp, "R1,R2,R3,R4", 4, 4, false, false},
      {&TBrowse::pageUp, "R1,R2,R3,R4", 1, 1, false, false},
  };
  int n = 0;
  for (const Step& s : steps) {
    ((*b).*s.move)();
    stabilizeAll(*b);
    ++n;
    EXPECT_EQ(shown(), s.rows) << "step " << n;
    EXPECT_EQ(b->rowPos(), s.rowPos) << "step " << n;
    EXPECT_EQ(src.pos, s.record) << "step " << n;
    EXPECT_EQ(b->hitTop(), s.hitTop) << "step " << n;
    EXPECT_EQ(b->hitBottom(), s.hitBottom) << "step " << n;
  }
}

TEST_F(BrowseTest, PagesKeepTheCursorRowAndStopAtTheEnds) {
  RowSource src = numbered(20);
  auto b = fourRows(src);
  b->down();
  b->down();
  stabilizeAll(*b);
  b->pageDown();  // full page: R5..R8, cursor row 3 on R7
  stabilizeAll(*b);
  EXPECT_EQ(shown(), "R5,R6,R7,R8");
  EXPECT_EQ(src.pos, 7);
  // The requests add up: the top moves from R5 by 3 * 4 rows to R17, which just fills the window
  // with the last four records, so the cursor keeps row 3.
  for (int i = 0; i < 3; ++i) b->pageDown();  // three pages pending: one move
  stabilizeAll(*b);
  EXPECT_EQ(shown(), "R17,R18,R19,R20");
  EXPECT_EQ(b->rowPos(), 3);
  EXPECT_EQ(src.pos, 19);
  for (int i = 0; i < 4; ++i) b->pageUp();
  stabilizeAll(*b);
  EXPECT_EQ(shown(), "R1,R2,R3,R4");
  EXPECT_EQ(b->rowPos(), 3);
  // Fewer records above than a page: the first record comes to the top row.
  b->goBottom();
  stabilizeAll(*b);
  // From R20 on row 4, three moves reach R17 in the top row and the other thirteen scroll to R4,
  // leaving three records above, one short of a page.
  for (int i = 0; i < 16; ++i) b->up();
  stabilizeAll(*b);
  EXPECT_EQ(shown(), "R4,R5,R6,R7");
  b->pageUp();
  stabilizeAll(*b);
  EXPECT_EQ(shown(), "R1,R2,R3,R4");
  EXPECT_EQ(b->rowPos(), 1);
  EXPECT_EQ(src.pos, 1);
}

TEST_F(BrowseTest, FewerRecordsThanRows) {
  RowSource src = numbered(2);
  auto b = fourRows(src);
  EXPECT_EQ(shown(), "R1,R2,,");
  b->goBottom();
  stabilizeAll(*b);
  EXPECT_EQ(b->rowPos(), 2);
  EXPECT_EQ(src.pos, 2);
  // Both requests are pending together. The page brings in no new records but still moves the
  // cursor from row 1 to row 2, so hitBottom stays clear; the next pageDown cannot move at all and
  // sets it.
  b->goTop();
  b->pageDown();
  stabilizeAll(*b);
  EXPECT_EQ(b->rowPos(), 2);
  EXPECT_FALSE(b->hitBottom());
  b->pageDown();
  stabilizeAll(*b);
  EXPECT_TRUE(b->hitBottom());
  EXPECT_EQ(shown(), "R1,R2,,");
}

// Down on the bottom row scrolls the rows and reads just the new one.
TEST_F(BrowseTest, DownAtTheBottomScrollsAndReadsOneRow) {
  RowSource src = numbered(10);
  auto b = fourRows(src);
  for (int i = 0; i < 3; ++i) b->down();
  stabilizeAll(*b);
  src.reads = src.skips = 0;
  b->down();
  EXPECT_TRUE(b->stabilize());  // one call suffices
  EXPECT_EQ(shown(), "R2,R3,R4,R5");
  EXPECT_EQ(src.reads, 1);
  EXPECT_LE(src.skips, 2);
  EXPECT_EQ(src.pos, 5);
  src.reads = 0;
  for (int i = 0; i < 3; ++i) b->up();
  stabilizeAll(*b);
  EXPECT_EQ(src.reads, 0);  // the cursor moved within the rows on screen
  b->up();
  stabilizeAll(*b);
  EXPECT_EQ(shown(), "R1,R2,R3,R4");
  EXPECT_EQ(src.reads, 1);
}

// With two columns a row costs two reads, the limit for each call after the first. The first call
// is made outside the loop because of the width reads, so calls starts at 1. The bound of 100 ends
// the loop if stabilize never reports completion.
TEST_F(BrowseTest, StabilizeReadsAtMostOneRowPerCall) {
  RowSource src = numbered(10);
  auto b = TBROWSENEW(0, 0, 5, 9);
  src.attach(*b);
  b->addColumn(TBCOLUMNNE("H", src.field(0)));
  b->addColumn(TBCOLUMNNE("I", src.field(0)));
  b->configure();
  EXPECT_FALSE(b->stabilize());  // configure reads one value per column for the widths
  int calls = 1;
  for (bool done = false; !done && calls < 100;) {
    src.reads = 0;
    done = b->stabilize();
    ++calls;
    EXPECT_LE(src.reads, 2);
  }
  EXPECT_EQ(calls, b->rowCount());
  EXPECT_TRUE(b->stable());
}

TEST_F(BrowseTest, RefreshAfterTheDataChanged) {
  RowSource src = numbered(6);
  auto b = fourRows(src);
  b->down();
  stabilizeAll(*b);
  src.rows[1][0] = Value::str("X2");
  src.rows[2][0] = Value::str("X3");
  // The cursor is on row 2, so only that row is read again; the changed third record stays stale
  // on screen until refreshAll.
  b->refreshCurrent();
  stabilizeAll(*b);
  EXPECT_EQ(shown(), "R1,X2,R3,R4");
  b->refreshAll();
  stabilizeAll(*b);
  EXPECT_EQ(shown(), "R1,X2,X3,R4");
  EXPECT_EQ(b->rowPos(), 2);
  EXPECT_EQ(src.pos, 2);
  // Rows deleted above: the first remaining row goes to the top.
  src.rows.erase(src.rows.begin());
  // Erasing from the vector does not adjust the source position, so the test moves it to the new
  // first record. The cursor was on row 2, but with nothing above that record it must go to row 1.
  src.pos = 1;
  b->refreshAll();
  stabilizeAll(*b);
  EXPECT_EQ(shown(), "X2,X3,R4,R5");
  EXPECT_EQ(b->rowPos(), 1);
}

TEST_F(BrowseTest, EmptyArrayShowsBlankRowsAndSetsBothHitFlags) {
  RowSource src;
  auto b = fourRows(src);
  EXPECT_EQ(shown(), ",,,");
  for (auto move : {&TBrowse::down, &TBrowse::pageDown}) {
    ((*b).*move)();
    stabilizeAll(*b);
    EXPECT_TRUE(b->hitBottom());
  }
  for (auto move : {&TBrowse::up, &TBrowse::pageUp}) {
    ((*b).*move)();
    stabilizeAll(*b);
    EXPECT_TRUE(b->hitTop());
  }
  b->goBottom();
  stabilizeAll(*b);
  EXPECT_EQ(b->rowPos(), 1);
}

TEST_F(BrowseTest, HorizontalMovesStopAtTheEnds) {
  RowSource src;
  src.rows.push_back({Value::str("AAAAAA"), Value::str("BBBBBB"), Value::str("CCCCCC")});
  // Two columns of six and a separator take 13 of the 14 cells, so the third column has to be
  // scrolled in.
  auto b = TBROWSENEW(0, 0, 1, 13);
  src.attach(*b);
  for (int i = 0; i < 3; ++i) b->addColumn(TBCOLUMNNE("", src.field(i)));
  stabilizeAll(*b);
  b->left();
  EXPECT_EQ(b->colPos(), 1);
  b->end();
  stabilizeAll(*b);
  EXPECT_EQ(b->colPos(), 2);  // rightmost visible
  b->right();
  b->right();
  stabilizeAll(*b);
  EXPECT_EQ(b->colPos(), 3);
  EXPECT_EQ(screenRow(0, 0, 13), "BBBBBB CCCCCC ");
  b->home();
  stabilizeAll(*b);
  EXPECT_EQ(b->colPos(), 2);  // leftmost visible
  // Panning shifts the view; column 2 is still in it, so the cursor stays there.
  b->panLeft();
  stabilizeAll(*b);
  EXPECT_EQ(screenRow(0, 0, 13), "AAAAAA BBBBBB ");
  EXPECT_EQ(b->colPos(), 2);
  b->panRight();
  stabilizeAll(*b);
  EXPECT_EQ(screenRow(0, 0, 13), "BBBBBB CCCCCC ");
}

// Every movement clears the hit flags, the horizontal ones too: a loop that beeps
// on hitBottom must not beep again after Down at the end and then Right.
TEST_F(BrowseTest, HorizontalMovesClearTheHitFlags) {
  using Move = void (TBrowse::*)();
  struct Case {
    const char* name;
    Move before;  // horizontal position first, so that `move` has room to act
    Move move;
  };
  // At column 1 left, home, panHome and panLeft would have nothing to do, so those cases first go
  // right or pan to the end.
  const Case cases[] = {
      {"right", nullptr, &TBrowse::right},      {"left", &TBrowse::right, &TBrowse::left},
      {"end", nullptr, &TBrowse::end},          {"home", &TBrowse::panEnd, &TBrowse::home},
      {"panEnd", nullptr, &TBrowse::panEnd},    {"panHome", &TBrowse::panEnd, &TBrowse::panHome},
      {"panRight", nullptr, &TBrowse::panRight}, {"panLeft", &TBrowse::panEnd, &TBrowse::panLeft},
  };
  for (const Case& c : cases) {
    RowSource src;
    for (int i = 0; i < 2; ++i)
      src.rows.push_back({Value::str("AAAAAA"), Value::str("BBBBBB"), Value::str("CCCCCC")});
    auto b = TBROWSENEW(0, 0, 1, 13);  // two of the three columns fit
    src.attach(*b);
    for (int i = 0; i < 3; ++i) b->addColumn(TBCOLUMNNE("", src.field(i)));
    stabilizeAll(*b);
    if (c.before) ((*b).*c.before)();
    b->goBottom();
    b->down();
    stabilizeAll(*b);
    ASSERT_TRUE(b->hitBottom()) << c.name;
    // Kept to show that the move acted: cleared flags after a move that changed neither column nor
    // view would not test the case.
    const int colPos = b->colPos();
    const std::string shownBefore = screenRow(0, 0, 13);
    ((*b).*c.move)();
    stabilizeAll(*b);
    EXPECT_TRUE(b->colPos() != colPos || screenRow(0, 0, 13) != shownBefore) << c.name << " did nothing";
    EXPECT_FALSE(b->hitBottom()) << c.name;
    EXPECT_FALSE(b->hitTop()) << c.name;
  }
}

// A table browse: the blocks move the current work area.
class TableBrowseTest : public BrowseTest {
 protected:
  ScratchDir scratch{"kv_browse"};
  const std::filesystem::path dir = scratch.path();
  void SetUp() override {
    BrowseTest::SetUp();
    kv::resetTables();
  }
  // Members are destroyed after TearDown, so the tables are reset while the scratch directory
  // object still exists.
  void TearDown() override {
    kv::resetTables();
    BrowseTest::TearDown();
  }
  // Record i holds "N" plus i and i * 1.5, so N3 goes with 4.50, and the first record is current
  // on return. With 0 the loop is skipped and the table stays empty.
  void makeTable(int records) {
    std::string file = (dir / "T.DBF").string();
    kv::DBCREATE(file, std::vector<kv::FieldSpec>{{"NAME", 'C', 4, 0}, {"AMT", 'N', 7, 2}});
    kv::DBUSEAREA(true, "", file, "", false, false);
    for (int i = 1; i <= records; ++i) {
      kv::DBAPPEND();
      kv::FIELDPUT(1, Value::str("N" + std::to_string(i)));
      kv::FIELDPUT(2, Value::num(i * 1.5, 7, 2));
    }
    kv::DBGOTOP();
  }
  // The blocks read the work area that is current when they run, so makeTable has to come first.
  // Widths 4 and 7 plus a separator take 12 of 20 cells, leaving four blanks on each side.
  BrowseRef browse() {
    auto b = TBROWSEDB(0, 0, 3, 19);
    b->addColumn(TBCOLUMNNE("", [] { return kv::FIELDGET(1); }));
    b->addColumn(TBCOLUMNNE("", [] { return kv::FIELDGET(2); }));
    stabilizeAll(*b);
    return b;
  }
};

TEST_F(TableBrowseTest, EndsOfATableAndTheRecordUnderTheCursor) {
  makeTable(6);
  auto b = browse();
  EXPECT_EQ(screenRow(0, 0, 19), "    N1      1.50    ");
  b->goBottom();
  stabilizeAll(*b);
  EXPECT_EQ(screenRow(0, 0, 19), "    N3      4.50    ");
  EXPECT_EQ(screenRow(3, 0, 19), "    N6      9.00    ");
  EXPECT_EQ(kv::RECNO(), 6);
  b->down();
  stabilizeAll(*b);
  EXPECT_TRUE(b->hitBottom());
  EXPECT_FALSE(kv::DBEOF());  // the pointer never rests on the phantom record
  EXPECT_EQ(kv::RECNO(), 6);
  b->goTop();
  stabilizeAll(*b);
  b->up();
  stabilizeAll(*b);
  EXPECT_TRUE(b->hitTop());
  EXPECT_EQ(kv::RECNO(), 1);
  // Two records lie below the first four, so the window moves by two and row 1, where the cursor
  // stays, holds record 3.
  b->pageDown();
  stabilizeAll(*b);
  EXPECT_EQ(kv::RECNO(), 3);
}

TEST_F(TableBrowseTest, EmptyTableShowsThePhantomRecordThenBlankRows) {
  makeTable(0);
  auto b = browse();
  // The phantom record gives blanks for the character field and zero with two decimals for the
  // numeric one, so this row is not wholly blank as it is for an empty array.
  EXPECT_EQ(screenRow(0, 0, 19), "            0.00    ");
  for (int r = 1; r < 4; ++r) EXPECT_EQ(screenRow(r, 0, 19), std::string(20, ' '));
  b->down();
  stabilizeAll(*b);
  EXPECT_TRUE(b->hitBottom());
  b->up();
  stabilizeAll(*b);
  EXPECT_TRUE(b->hitTop());
}

}  // namespace
}  // namespace kvtest
