/*
 * Tests how the designer creates a window (command 305) and changes its index (command 520), from
 * the command line, the pickers or an array. Each test queues the keys for the dialogs it expects,
 * runs the command, then checks the design lists, the open tables and the terminal's log. The
 * lists must change together or not at all, so the failure tests look for leftovers as well as for
 * the alert. A return value of 27 means the program ends because no window exists.
 */
#include <any>

#include "designer/browsesetup.h"
#include "fixture.h"
#include "platform/console/keys.h"

namespace {

using namespace kvtest;
using kv::model::ColumnRecord;
constexpr int Enter = 13, Esc = 27;

// Character fields come back padded with blanks to their full width, so comparisons with short
// names need this.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The field value of the current record as text.
std::string currentName() { return trimmed(kv::FIELDGET(1).text()); }

// Heading row, separator row, then the first data row of the default area.
constexpr int kFirstDataRow = 8;

// In the key scripts a letter jumps to the picker entry starting with it, so 'C' finds CUST and
// then CUSTNAME.
class NewBrowse : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    makeCustomers();
  }
};

// With the table given and the index name empty no dialog opens, so the key list is empty too.
TEST_F(NewBrowse, CommandLineTableGetsEveryDefault) {
  EXPECT_EQ(run(305, {}, "CUST.DBF", ""), 305);
  auto& d = design();
  ASSERT_EQ(d.windowCount(), 1);
  EXPECT_EQ(d.NBP, 1);
  EXPECT_FALSE(d.lFirstStart);

  const auto& box = d.aBoxes[0];
  // The area checked below lies one cell inside this box on each side: 5, 2, 20, 60 gives 6, 3,
  // 19, 59.
  EXPECT_EQ((std::vector<int>{box.nTop, box.nLeft, box.nBottom, box.nRight, box.nLayer}),
            (std::vector<int>{5, 2, 20, 60, 1}));
  EXPECT_EQ(box.cFrame, "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3");
  EXPECT_EQ(box.cOutsideColor, "W+/BG");
  EXPECT_EQ(box.cInsideColor, "W+/BG");
  const auto& area = d.aAreas[0];
  EXPECT_EQ((std::vector<int>{area.nTop, area.nLeft, area.nBottom, area.nRight}),
            (std::vector<int>{6, 3, 19, 59}));
  EXPECT_EQ(area.cFrame, std::string(8, ' '));
  EXPECT_EQ(area.cInsideColor, "W+/BG");
  ASSERT_EQ(d.aRelations[0].size(), 1u);
  // Joining the three texts lets one comparison show that all of them are empty.
  EXPECT_EQ(d.aRelations[0][0].cKeyExpr + d.aRelations[0][0].cChildTable + d.aRelations[0][0].cChildIndex, "");
  EXPECT_EQ(d.aFilters, std::vector<std::string>{""});
  EXPECT_TRUE(d.aArrayDefs[0].empty());
  // A table window also gets a row number and an empty array, which keeps these lists in step with
  // aBrowses.
  ASSERT_EQ(d.NP.items().size(), 1u);
  EXPECT_EQ(d.NP.items()[0].toDouble(), 1);
  ASSERT_EQ(d.AARRAY.items().size(), 1u);
  EXPECT_TRUE(d.AARRAY.items()[0].items().empty());
  ASSERT_EQ(d.aTables.size(), 1u);
  EXPECT_EQ(d.aTables[0].cTable, "CUST");
  EXPECT_TRUE(d.aTables[0].aIndexes.empty());
  EXPECT_EQ(kv::ALIAS(), "CUST");

  auto& b = *d.aBrowses[0];
  EXPECT_EQ(b.colorSpec(), "W+/BG,N/W");
  EXPECT_EQ(b.colSep(), " \xB3 ");
  EXPECT_EQ(b.headSep(), "\xC4\xC2\xC4");
  EXPECT_FALSE(b.autoLite());
  EXPECT_EQ(kv::designer::sourceName(b), "CUST");
  EXPECT_EQ((std::vector<int>{b.nTop(), b.nLeft(), b.nBottom(), b.nRight()}), (std::vector<int>{6, 3, 19, 59}));
  const char* fields[] = {"NAME", "CITY", "AMOUNT", "ACTIVE"};
  ASSERT_EQ(b.colCount(), 4);
  for (int i = 1; i <= 4; ++i) {
    auto col = b.getColumn(i);
    EXPECT_EQ(col->heading(), fields[i - 1]);
    EXPECT_FALSE(col->width().has_value());
    // The pointer form of any_cast yields null for another type instead of throwing, so the
    // assertion below can report it.
    const auto* rec = std::any_cast<ColumnRecord>(&col->cargo());
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->cContents, fields[i - 1]);
    EXPECT_EQ(rec->cPicture, "");
    EXPECT_EQ(rec->nArrayCol, 0);
    // The pair indexes the colour list: 1 is W+/BG for normal cells and 2 is N/W for the
    // highlight.
    EXPECT_EQ(rec->aColorPair, (std::vector<int>{1, 2}));
  }

  // Drawn: the frame in the window colour, records in natural order, and the
  // current cell highlighted in colour 2 under the cursor.
  EXPECT_EQ(term().cell(5, 2).ch, 0xDA);
  EXPECT_EQ(term().attr(5, 2), *con::parseColor("W+/BG"));
  EXPECT_EQ(term().cell(20, 60).ch, 0xD9);
  EXPECT_NE(term().text(6).find("NAME"), std::string::npos) << screen();
  // Eve is the first record in natural order; ordered by CUSTNAME the first is Ann.
  EXPECT_NE(term().text(kFirstDataRow).find("Eve"), std::string::npos) << screen();
  EXPECT_EQ(term().cursorRow(), kFirstDataRow);
  EXPECT_EQ(term().attr(term().cursorRow(), term().cursorCol()), *con::parseColor("N/W"));
}

TEST_F(NewBrowse, PickedTableAndIndexThenASecondWindowSharesTheTable) {
  run(305, {'C', Enter, 'C', Enter});
  // The table picker's frame at row 2, column 20, the index picker's at 3, 21,
  // each with its title on the top line and its extra entries first.
  EXPECT_TRUE(term().wasShownAt(2, 20, "\xDA\xC4" "Database"));
  EXPECT_TRUE(term().wasShownAt(3, 20, "\xB3  <Array>"));
  EXPECT_TRUE(term().wasShownAt(3, 21, "\xDA\xC4" "Index"));
  EXPECT_TRUE(term().wasShownAt(4, 21, "\xB3  <no index>"));
  auto& d = design();
  ASSERT_EQ(d.windowCount(), 1);
  ASSERT_EQ(d.aTables.size(), 1u);
  EXPECT_EQ(d.aTables[0].aIndexes, std::vector<std::string>{"CUSTNAME"});
  EXPECT_NE(term().text(kFirstDataRow).find("Ann"), std::string::npos) << screen();
  // Kept to show that the second window reuses this work area and does not open the table again.
  const int area = kv::SELECT();

  run(24);  // the shared record pointer moves to Bob
  // Without this the index picker from the first creation would still be in the log and fail the
  // next check.
  term().clearLog();
  run(305, {'C', Enter});  // no index picker: the keys would run out
  EXPECT_FALSE(term().wasShown("<no index>"));
  ASSERT_EQ(d.windowCount(), 2);
  EXPECT_EQ(d.NBP, 2);
  // Entries are kept per table, so two windows on CUST still give one.
  EXPECT_EQ(d.aTables.size(), 1u);
  EXPECT_EQ(kv::SELECT(), area);
  EXPECT_EQ(kv::INDEXORD(), 1);
  EXPECT_EQ(d.aBoxes[1].cInsideColor, "W+/G");
  EXPECT_EQ(d.aBoxes[1].nLayer, 2);
  EXPECT_EQ(kv::designer::sourceName(*d.aBrowses[1]), "CUST");
  // It starts on the shared current record and goes on in name order.
  EXPECT_NE(term().text(kFirstDataRow).find("Bob"), std::string::npos) << screen();
  EXPECT_NE(term().text(kFirstDataRow + 1).find("Cid"), std::string::npos) << screen();
}

TEST_F(NewBrowse, NoIndexChoiceOpensInNaturalOrder) {
  // The last Enter takes "<no index>", the first entry of the index picker.
  run(305, {'C', Enter, Enter});
  ASSERT_EQ(design().aTables.size(), 1u);
  EXPECT_TRUE(design().aTables[0].aIndexes.empty());
  EXPECT_EQ(kv::INDEXORD(), 0);
  EXPECT_EQ(currentName(), "Eve");
}

// The memo fields stand first and last, so a rule tied to one position would fail. The record
// holds the placeholder with its quotes, because cContents is an expression, while the block
// returns the plain text.
TEST_F(NewBrowse, MemoFieldsShowMemoWhereverTheyStand) {
  makeTable("MEMOS.DBF", {{"NOTES", 'M', 10, 0}, {"TITLE", 'C', 8, 0}, {"MORE", 'M', 10, 0}},
            {{kv::Value::str("long text"), kv::Value::str("First"), kv::Value::str("x")}});
  run(305, {}, "MEMOS.DBF", "");
  auto& b = *design().aBrowses[0];
  ASSERT_EQ(b.colCount(), 3);
  EXPECT_EQ(b.getColumn(1)->heading(), "NOTES");
  EXPECT_EQ(b.getColumn(1)->block()().text(), "<memo>");
  EXPECT_EQ(std::any_cast<ColumnRecord>(b.getColumn(1)->cargo()).cContents, "\"<memo>\"");
  EXPECT_EQ(std::any_cast<ColumnRecord>(b.getColumn(2)->cargo()).cContents, "TITLE");
  EXPECT_EQ(std::any_cast<ColumnRecord>(b.getColumn(3)->cargo()).cContents, "\"<memo>\"");
  EXPECT_NE(term().text(kFirstDataRow).find("<memo>"), std::string::npos) << screen();
  EXPECT_NE(term().text(kFirstDataRow).find("First"), std::string::npos) << screen();
}

TEST_F(NewBrowse, ColumnsReadTheirOwnTableWhicheverAreaIsCurrent) {
  run(305, {}, "CUST.DBF", "");
  // Leaves ORDERS selected, so the read from the first window below has to reach CUST by itself.
  run(305, {'O', Enter, Enter});
  EXPECT_EQ(kv::ALIAS(), "ORDERS");
  auto& first = *design().aBrowses[0];
  EXPECT_EQ(trimmed(first.getColumn(1)->block()().text()), "Eve");
}

TEST_F(NewBrowse, LoadIsOfferedOnlyAtFirstStartAndOnlyWithDesignFiles) {
  run(305, {Enter, Esc});  // "<Array>" is the first entry without design files
  EXPECT_FALSE(term().wasShown("<Load>"));
  // Brings back the first-start state, which the creation above used up.
  kv::designer::resetDesign();

  // Only the file's presence matters here, since the test never loads it.
  writeFile("OLD.KSV", "x");
  term().clearLog();
  run(305, {24, Enter, Esc});  // past "<Load>" to "<Array>"
  EXPECT_TRUE(term().wasShown("<Load>"));
  EXPECT_EQ(kv::designer::sourceName(*design().aBrowses[0]), "<Array>");
  term().clearLog();
  // No reset comes before this run, so "<Load>" is gone and a single Enter lands on "<Array>"
  // again.
  run(305, {Enter, Esc});
  EXPECT_FALSE(term().wasShown("<Load>"));
  EXPECT_EQ(design().windowCount(), 2);
}

TEST_F(NewBrowse, LoadLeftWithoutADesignReturnsToTheFirstPicker) {
  writeFile("OLD.KSV", "x");
  // "<Load>", Esc in the design file picker, Esc in the table picker shown again.
  int r = run(305, {Enter, Esc, Esc});
  EXPECT_TRUE(term().wasShown("Browse File"));
  EXPECT_EQ(design().windowCount(), 0);
  EXPECT_FALSE(design().lFirstStart);
  EXPECT_EQ(r, 27);  // no design: the program ends
}

// Esc before the first window must leave no half-filled list behind.
TEST_F(NewBrowse, CancelledFirstCreationEndsTheProgram) {
  EXPECT_EQ(run(305, {Esc}), 27);
  auto& d = design();
  EXPECT_EQ(d.windowCount(), 0);
  EXPECT_TRUE(d.aBoxes.empty() && d.aAreas.empty() && d.aFilters.empty() && d.aRelations.empty() &&
              d.aArrayDefs.empty() && d.aTables.empty());
  EXPECT_TRUE(d.NP.items().empty());
  EXPECT_FALSE(d.lFirstStart);
}

// Cancelling this late, after the table was chosen, must also leave ORDERS closed and CUST
// selected.
TEST_F(NewBrowse, EscInTheIndexPickerChangesNoList) {
  run(305, {}, "CUST.DBF", "");
  run(305, {'O', Enter, Esc});
  auto& d = design();
  EXPECT_EQ(d.windowCount(), 1);
  EXPECT_EQ(d.aBoxes.size(), 1u);
  EXPECT_EQ(d.aTables.size(), 1u);
  EXPECT_EQ(kv::SELECT("ORDERS"), 0);
  EXPECT_EQ(kv::ALIAS(), "CUST");
}

class ColourCycle : public DesignerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ColourCycle, SevenWindowsTakeTheBackgroundsInTurn) {
  const bool colour = GetParam();
  // Set before the first window, as each window takes its colours when it is created.
  kv::model::KVISCOLOR(colour);
  // Six backgrounds repeat, so the seventh window is back to W+/BG; without colour they all get
  // W+/N.
  const char* expected[] = {"W+/BG", "W+/G", "W+/RB", "W+/GR", "W+/B", "W+/R", "W+/BG"};
  // Array windows share no table, so the same two keys work for each of the seven.
  for (int i = 0; i < 7; ++i) run(305, {Enter, Esc});
  auto& d = design();
  ASSERT_EQ(d.windowCount(), 7);
  for (int i = 0; i < 7; ++i) {
    const std::string c = colour ? expected[i] : "W+/N";
    EXPECT_EQ(d.aBoxes[i].cOutsideColor, c) << "window " << i + 1;
    EXPECT_EQ(d.aAreas[i].cInsideColor, c) << "window " << i + 1;
    EXPECT_EQ(d.aBrowses[i]->colorSpec(), c + ",N/W");
    EXPECT_EQ(d.aBoxes[i].nLayer, i + 1);
  }
  EXPECT_EQ(d.NBP, 7);
}

INSTANTIATE_TEST_SUITE_P(DisplayModes, ColourCycle, ::testing::Values(true, false));

// A second window is created so that its number shows in the cell expression: aArray[ 2][np[ 2]][
// 1] is window 2, its current row, column 1.
TEST_F(DesignerTest, NewArrayWindowHoldsOneBlankCharacterElement) {
  run(305, {Enter, Esc});
  run(305, {Enter, Esc});
  auto& d = design();
  ASSERT_EQ(d.windowCount(), 2);
  EXPECT_TRUE(d.aTables.empty());
  const auto& defs = d.aArrayDefs[1];
  ASSERT_EQ(defs.size(), 1u);
  EXPECT_EQ(defs[0].cName, "");
  EXPECT_EQ(defs[0].cType, "Char");
  EXPECT_EQ(defs[0].xSample.text(), " ");
  const auto& rows = d.AARRAY.items()[1].items();
  ASSERT_EQ(rows.size(), 55u);
  for (const auto& r : rows) {
    ASSERT_EQ(r.items().size(), 1u);
    EXPECT_EQ(r.items()[0].text(), " ");
  }
  auto& b = *d.aBrowses[1];
  EXPECT_EQ(kv::designer::sourceName(b), "<Array>");
  ASSERT_EQ(b.colCount(), 1);
  const auto rec = std::any_cast<ColumnRecord>(b.getColumn(1)->cargo());
  EXPECT_EQ(rec.cContents, "aArray[ 2][np[ 2]][ 1]");
  EXPECT_EQ(rec.nArrayCol, 1);
  // The width is fixed at 1, the length of the blank sample, whereas table columns leave it unset.
  EXPECT_EQ(b.getColumn(1)->width(), 1);
}

TEST_F(DesignerTest, ArrayMovementStaysWithinTheWindowsRows) {
  run(305, {Enter, Esc});
  auto& d = design();
  auto& b = *d.aBrowses[0];
  // A reference into the design, so changes made by the movement blocks and by the compiled
  // expressions show up here.
  auto& np = d.NP.items()[0];
  np = kv::Value::integer(50);
  // The skip block returns the rows really moved: from 50 only 5 remain to row 55, and from 3 only
  // 2 back to row 1.
  EXPECT_EQ(b.skipBlock()(100), 5);
  EXPECT_EQ(np.toDouble(), 55);
  np = kv::Value::integer(3);
  EXPECT_EQ(b.skipBlock()(-100), -2);
  EXPECT_EQ(np.toDouble(), 1);
  b.goBottomBlock()();
  EXPECT_EQ(np.toDouble(), 55);
  b.goTopBlock()();
  EXPECT_EQ(np.toDouble(), 1);

  // Expressions can store any number in np: the cell's expression then fails as
  // the generated program's would (the widget shows the error in the cell) and
  // the next skip lands on a row of the window again.
  for (const char* stored : {"-5", "0", "10^300", "-(10^300)", "56"}) {
    kv::expr::compile(std::string("np[1] := ") + stored).evaluate();
    EXPECT_THROW(b.getColumn(1)->block()(), kv::RuntimeError) << stored;
    // Drawing must still finish although the cell's expression throws.
    EXPECT_TRUE(kv::designer::FORCESTABL(b)) << stored;
    for (long k : {-1L, 0L, 1L}) {
      // Stored again for each skip, because the previous one has already brought np back into
      // range.
      kv::expr::compile(std::string("np[1] := ") + stored).evaluate();
      b.skipBlock()(k);
      EXPECT_GE(np.toDouble(), 1) << stored << " skip " << k;
      EXPECT_LE(np.toDouble(), 55) << stored << " skip " << k;
    }
  }
  // 10^300 fits no integer type, so the skip has to limit the value before using it as a row; it
  // lands on the end nearest to the stored number.
  kv::expr::compile("np[1] := 10^300").evaluate();
  b.skipBlock()(1);
  EXPECT_EQ(np.toDouble(), 55);
  kv::expr::compile("np[1] := -(10^300)").evaluate();
  b.skipBlock()(-1);
  EXPECT_EQ(np.toDouble(), 1);
}

TEST_F(NewBrowse, SetIndexReplacesTheTablesIndexes) {
  run(305, {}, "CUST.DBF", "");
  run(520, {'C', Enter});
  // This reference stays valid through the later runs, as they add no table to the list.
  auto& t = design().aTables[0];
  EXPECT_EQ(t.aIndexes, std::vector<std::string>{"CUSTNAME"});
  EXPECT_EQ(kv::INDEXORD(), 1);
  EXPECT_EQ(currentName(), "Ann");
  EXPECT_NE(term().text(kFirstDataRow).find("Ann"), std::string::npos) << screen();

  term().clearLog();
  // Esc leaves the index as it was, unlike Enter on "<no index>" further down, which clears the
  // list.
  run(520, {Esc});
  EXPECT_TRUE(term().wasShownAt(3, 21, "\xDA\xC4" "Index"));
  EXPECT_TRUE(term().wasShownAt(4, 21, "\xB3  <no index>"));
  EXPECT_EQ(t.aIndexes, std::vector<std::string>{"CUSTNAME"});

  run(520, {Enter});
  EXPECT_TRUE(t.aIndexes.empty());
  EXPECT_EQ(kv::INDEXORD(), 0);
  EXPECT_NE(term().text(kFirstDataRow).find("Eve"), std::string::npos) << screen();
}

TEST_F(NewBrowse, SetIndexThatCannotOpenKeepsThePreviousOrder) {
  run(305, {}, "CUST.DBF", "CUSTNAME");
  // The second Enter closes the alert, and Esc leaves the picker that comes back.
  run(520, {'O', Enter, Enter, Esc});  // ORDNO is made for ORDERS: alert, picker again
  EXPECT_TRUE(term().wasShown("Unable to open index ORDNO"));
  EXPECT_EQ(design().aTables[0].aIndexes, std::vector<std::string>{"CUSTNAME"});
  EXPECT_EQ(kv::INDEXORD(), 1);
  // The key expression shows that CUSTNAME is really still open, not just listed.
  EXPECT_EQ(kv::INDEXKEY(0), "NAME");
}

TEST_F(DesignerTest, SetIndexIsRefusedOnAnArrayWindow) {
  run(305, {Enter, Esc});
  // The one Enter closes the alert; no picker follows.
  run(520, {Enter});
  EXPECT_TRUE(term().wasShown("Unable to associate index with an array"));
}

// Bad sources: an alert naming the file, no list changed, the picker again.
class BadSource : public NewBrowse {};

// Enter closes the alert and Esc leaves the picker; with no window made, the result is 27.
TEST_F(BadSource, MissingCommandLineTableIsReportedThenThePickerShows) {
  EXPECT_EQ(run(305, {Enter, Esc}, "NOPE.DBF", ""), 27);
  EXPECT_TRUE(term().wasShown("Table NOPE.DBF not found")) << screen();
  EXPECT_TRUE(term().wasShown("in " + dir())) << screen();
  EXPECT_TRUE(term().wasShown("Database"));
}

TEST_F(BadSource, FileThatIsNotATableIsReported) {
  writeFile("JUNK.DBF", "this is not a table at all, just some text");
  EXPECT_EQ(run(305, {Enter, Esc}, "JUNK.DBF", ""), 27);
  EXPECT_TRUE(term().wasShown("Unable to open table JUNK"));
  EXPECT_TRUE(design().aTables.empty());
  // A failed open must not leave a work area behind under the file's name.
  EXPECT_EQ(kv::SELECT("JUNK"), 0);

  run(305, {}, "CUST.DBF", "");
  // Enter picks JUNK, then "<no index>", then closes the alert; the rest chooses ORDERS in the
  // same command.
  run(305, {'J', Enter, Enter, Enter, 'O', Enter, Enter});  // JUNK fails, then ORDERS
  EXPECT_EQ(design().windowCount(), 2);
  ASSERT_EQ(design().aTables.size(), 2u);
  EXPECT_EQ(design().aTables[1].cTable, "ORDERS");
}

TEST_F(BadSource, IndexOfAnotherTableOrDamagedIsRefusedAndAskedAgain) {
  writeFile("BAD.NTX", std::string(2048, '\x7f'));
  // CLONE.NTX has CUST's key NAME but was made for another table.
  makeTable("CLONE.DBF", {{"NAME", 'C', 12, 0}}, {{kv::Value::str("Zed")}, {kv::Value::str("Eve")}});
  // The key expression equals that of CUSTNAME, so comparing keys alone would accept this index
  // for CUST.
  makeIndex("CLONE.DBF", "CLONE.NTX", "NAME");
  for (const char* index : {"ORDNO", "BAD", "CLONE"}) {
    kv::designer::resetDesign();
    // The design and the open tables are reset together, so each round starts with CUST closed and
    // no window.
    kv::resetTables();
    term().clearLog();
    run(305, {Enter, Enter}, "CUST.DBF", std::string(index) + ".NTX");  // alert, then "<no index>"
    EXPECT_TRUE(term().wasShown(std::string("Unable to open index ") + index)) << index;
    EXPECT_TRUE(term().wasShown("<no index>")) << index;
  }
  // These checks see the last round, CLONE, where the window was made without an index after the
  // refusal.
  ASSERT_EQ(design().windowCount(), 1);
  ASSERT_EQ(design().aTables.size(), 1u);
  EXPECT_TRUE(design().aTables[0].aIndexes.empty());
  EXPECT_EQ(kv::INDEXORD(), 0);
}

// The path would lead out of the working directory, and it is refused before any table is listed.
TEST_F(BadSource, NameWithADirectoryIsRefused) {
  EXPECT_EQ(run(305, {Enter, Esc}, "../CUST.DBF", ""), 27);
  EXPECT_TRUE(term().wasShown("Not a plain file name"));
  EXPECT_TRUE(design().aTables.empty());
}

// 200 fields of 20 characters make up the 4000 bytes of field data in a record.
TEST_F(BadSource, TwoHundredFieldsOfFourThousandBytesGiveAWorkingWindow) {
  std::vector<kv::FieldSpec> fields;
  std::vector<kv::Value> row;
  for (int i = 1; i <= 200; ++i) {
    char name[8];
    // The longest name, F200, needs five bytes with its terminator and fits the buffer.
    std::snprintf(name, sizeof name, "F%03d", i);
    fields.push_back({name, 'C', 20, 0});
    row.push_back(kv::Value::str("v" + std::to_string(i)));
  }
  makeTable("WIDE.DBF", fields, {row, row});
  run(305, {}, "WIDE.DBF", "");
  ASSERT_EQ(design().windowCount(), 1);
  auto& b = *design().aBrowses[0];
  EXPECT_EQ(b.colCount(), 200);
  run(6);  // to the last column
  EXPECT_EQ(b.colPos(), 200);
  // The heading must be on screen, which shows that the window scrolled sideways along with the
  // column position.
  EXPECT_NE(term().text(6).find("F200"), std::string::npos) << screen();
}

}  // namespace
