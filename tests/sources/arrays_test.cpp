// Array browses: the "Array Setup" screen, its cell editor and pick list, the
// type repair, the preview rows and the window's columns on the elements.
#include <gtest/gtest.h>

#include "platform/browse/tbrowse.h"
#include "platform/console/keys.h"
#include "platform/date.h"
#include "platform/expr/expr.h"
#include "platform/expr/memvars.h"
#include "platform/expr/textform.h"
#include "platform/widgets/get.h"
#include "shell/model/display.h"
#include "sources/arrays.h"
#include "support/recording_terminal.h"

using namespace kv;
using namespace kv::sources;
using kv::model::ArrayDef;
using kv::model::ArrayDefList;
using kv::model::ColumnRecord;
namespace con = kv::console;

namespace {

constexpr int Up = con::K_UP, Down = con::K_DOWN, Right = con::K_RIGHT, Enter = con::K_ENTER,
              Esc = con::K_ESC, Ins = con::K_INS, Del = con::K_DEL;

// Sets up window 1 with one empty row list and row pointer 1. Tests fill defs first, then run the
// setup screen over it with setup() or build rows and columns with showElements().
class ArraysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    term_ = &kvtest::installRecordingTerminal();
    model::KVISCOLOR(true);
    expr::resetEvaluator();
    widgets::resetWidgets();
    widgets::setScoreboard(false);
    window_ = browse::TBROWSENEW(6, 3, 19, 59);
    // The variable and this member share one array: a test that changes an element here sees the
    // change when a column's block reads it by name.
    AARRAY = Value::array({Value::array()});
    expr::setMemvar("AARRAY", AARRAY);
    expr::setMemvar("NP", Value::array({Value::integer(1)}));
  }
  // Runs the setup screen of window 1 over the list with the keys (Esc added).
  // A 0 lets the list finish drawing before the next key arrives.
  int setup(std::initializer_list<int> keys) {
    for (int k : keys) {
      // One 0 in a script becomes 30 zero keys, which gives the list that many key reads before a
      // real key can interrupt its drawing.
      if (k == 0)
        for (int i = 0; i < 30; ++i) term_->pushKey(0);
      else
        term_->pushKey(k);
    }
    // This Esc closes the screen itself, so a script holds only the keys for edits, lists and
    // alerts. Keys left over afterwards mean the screen closed too soon.
    term_->pushKey(Esc);
    int pos = ARRAYSETUP(5, 2, defs, *window_, 1);
    EXPECT_EQ(term_->keysLeft(), 0u) << con::dumpScreen();
    return pos;
  }
  // Window 1's browse with a column on each element of `elements` (0: an
  // expression column) and preview rows of the definitions.
  void showElements(std::initializer_list<int> elements) {
    // Element numbers count from 1 and need an existing entry in defs, so defs must be filled
    // before this is called.
    for (int e : elements) {
      if (e == 0) {
        auto c = browse::TBCOLUMNNE("X", [] { return Value::str("x"); });
        // The third field is the element number; 0 marks a column that shows no element, and
        // arrayElementOf gives that 0 back.
        c->setCargo(ColumnRecord{"UPPER(\"x\")", "", 0, {1, 2}});
        window_->addColumn(c);
      } else {
        window_->addColumn(arrayColumn(1, e, defs[static_cast<size_t>(e) - 1]));
      }
    }
    // The last argument is false so that only the rows are built and the columns added above stay.
    ASSERT_TRUE(SETARRAY(*window_, AARRAY, 1, defs, false));
  }
  std::vector<int> elementsShown() {
    std::vector<int> out;
    for (int i = 1; i <= window_->colCount(); ++i) out.push_back(arrayElementOf(*window_->getColumn(i)));
    return out;
  }
  std::string contentsOf(int column) {
    return std::any_cast<ColumnRecord>(window_->getColumn(column)->cargo()).cContents;
  }

  kvtest::RecordingTerminal* term_ = nullptr;
  browse::BrowseRef window_;
  Value AARRAY;
  ArrayDefList defs;
};

// The three samples differ in type, so a column's value tells which element it reads even after
// the elements have moved: true is C, 2 is B.
ArrayDefList abc() {
  return {{"A", "Char", Value::str("aa")}, {"B", "Num", Value::integer(2)}, {"C", "Log", Value::logical(true)}};
}

// The list starts empty, so the screen first supplies the blank definition that Down leaves
// behind. The letters go straight into the new name without an Enter to open the edit.
TEST_F(ArraysTest, DownOnTheLastDefinitionAppendsOneAndEditsItsName) {
  setup({Down, 'Q', 't', 'y', Enter});
  ASSERT_EQ(defs.size(), 2u);
  EXPECT_EQ(defs[0].cName, "");
  EXPECT_EQ(defs[1].cName, "Qty");
  EXPECT_EQ(defs[1].cType, "Char");
  EXPECT_EQ(defs[1].xSample.text(), " ");
}

}  // namespace

namespace {

TEST_F(ArraysTest, TheScreenShowsTheDefinitionsBesideAFrozenPositionAndIsRestoredAfterwards) {
  const std::string before = con::dumpScreen();
  defs = abc();
  // The cursor starts on Name with two columns to its right, so four Rights go beyond the last
  // one. The texts below are looked up in the terminal's log because the screen has been restored
  // by then.
  EXPECT_EQ(setup({Right, Right, Right, Right, 0}), 1);
  EXPECT_EQ(con::dumpScreen(), before);
  EXPECT_TRUE(term_->wasShown("\xDA\xC4" "Array Setup\xC4"));
  EXPECT_TRUE(term_->wasShown("Pos    Name         Type   Sample Contents"));
  EXPECT_TRUE(term_->wasShown(" 1  \xBA  A          \xB3 Char \xB3 aa "));
  EXPECT_TRUE(term_->wasShown("\xC4\xC4\xC4\xC4\xD2\xC4"));
  // Panned right as far as it goes, the position column still stands at the left.
  EXPECT_TRUE(term_->wasShown("\xB3 3  \xBA "));
}

TEST_F(ArraysTest, ANewListGetsOneBlankCharacterDefinition) {
  setup({});
  ASSERT_EQ(defs.size(), 1u);
  EXPECT_EQ(defs[0].cName, "");
  EXPECT_EQ(defs[0].cType, "Char");
  EXPECT_EQ(defs[0].xSample.text(), " ");
}

// Inserting at 2 adds one to the element numbers from 2 upwards: columns on 3, 0 and 2 end on 4, 0
// and 3. The contents text must follow the number, and the expression column must keep its own.
TEST_F(ArraysTest, InsertingBeforeAnElementMovesTheColumnsOnItAndAfterIt) {
  defs = abc();
  showElements({3, 0, 2});
  // Down to B, Ins, name the new element.
  EXPECT_EQ(setup({Down, 0, Ins, 'N', Enter}), 2);
  ASSERT_EQ(defs.size(), 4u);
  EXPECT_EQ(defs[1].cName, "N");
  EXPECT_EQ(defs[2].cName, "B");
  EXPECT_EQ(elementsShown(), (std::vector<int>{4, 0, 3}));
  EXPECT_EQ(contentsOf(1), "aArray[ 1][np[ 1]][ 4]");
  EXPECT_EQ(contentsOf(2), "UPPER(\"x\")");
  EXPECT_EQ(contentsOf(3), "aArray[ 1][np[ 1]][ 3]");
  // Once the rows are rebuilt, each column shows its own element again.
  ASSERT_TRUE(SETARRAY(*window_, AARRAY, 1, defs, false));
  EXPECT_TRUE(window_->getColumn(1)->block()().logicalValue());
  EXPECT_EQ(window_->getColumn(3)->block()().toDouble(), 2);
}

// Removing element 2 turns the column on 3 into one on 2. The rows built earlier still hold three
// values, so they are rebuilt before the column is read.
TEST_F(ArraysTest, DeletingAnElementNoColumnShowsMovesTheLaterColumnsBack) {
  defs = abc();
  showElements({3, 0});
  EXPECT_EQ(setup({Down, 0, Del}), 2);
  ASSERT_EQ(defs.size(), 2u);
  EXPECT_EQ(defs[1].cName, "C");
  EXPECT_EQ(elementsShown(), (std::vector<int>{2, 0}));
  EXPECT_EQ(contentsOf(1), "aArray[ 1][np[ 1]][ 2]");
  ASSERT_TRUE(SETARRAY(*window_, AARRAY, 1, defs, false));
  EXPECT_TRUE(window_->getColumn(1)->block()().logicalValue());
}

TEST_F(ArraysTest, AnElementAColumnShowsCannotBeDeleted) {
  defs = abc();
  showElements({3});
  // Del on C is refused (the alert is answered); then the last position stays.
  EXPECT_EQ(setup({con::K_CTRL_PGDN, 0, Del, Enter}), 3);
  EXPECT_TRUE(term_->wasShown("Unable to delete"));
  EXPECT_TRUE(term_->wasShown("Reference exists in column"));
  EXPECT_EQ(defs.size(), 3u);
  EXPECT_EQ(elementsShown(), (std::vector<int>{3}));
}

TEST_F(ArraysTest, TheLastDefinitionIsNeverDeleted) {
  defs = {{"Only", "Num", Value::integer(1)}};
  // The script has no key for an alert: the only definition stays without any message to answer.
  setup({Del, Del});
  ASSERT_EQ(defs.size(), 1u);
  EXPECT_EQ(defs[0].cName, "Only");
}

TEST_F(ArraysTest, MovingPastTheTopSoundsATone) {
  defs = abc();
  setup({0, Up, 0});
  EXPECT_EQ(term_->beeps(), 1);
  EXPECT_EQ(defs.size(), 3u);
}

// Choosing a type also repairs the sample. The text "soon" is no date, so today's date takes its
// place.
TEST_F(ArraysTest, TheTypeListOpensBelowTheCellAndDateRepairsATextSample) {
  defs = {{"When", "Char", Value::str("soon")}};
  // Name -> Type, Enter opens the list on "Char"; three Downs reach "Date".
  setup({Right, 0, Enter, Down, Down, Down, Enter});
  EXPECT_EQ(defs[0].cType, "Date");
  ASSERT_TRUE(defs[0].xSample.isDate());
  EXPECT_EQ(defs[0].xSample.dateValue().day, julianToday());
  // The list stood on rows 9 to 14 from the Type cell's column, "Char" first.
  EXPECT_TRUE(term_->wasShown("\xDA\xC4\xC4\xC4\xC4\xC4\xBF"));
  EXPECT_TRUE(term_->wasShown("\xB3" "Char \xB3"));
}

TEST_F(ArraysTest, ANumberSampleTakesAFractionAndKeepsIt) {
  defs = {{"Qty", "Num", Value::integer(0)}};
  // The wider edit field stays inside the cell: afterwards the row shows the
  // number alone and the frame is whole.
  term_->pushKeys({Right, Right, 0, Enter, '1', '2', '.', '5', Enter, 0});
  // No Esc is queued, so the screen runs out of keys while still open. The exception leaves it as
  // drawn, and the cells can be examined directly.
  EXPECT_THROW(ARRAYSETUP(5, 2, defs, *window_, 1), con::KeysExhausted);
  // Row 8 holds the first definition; extra decimals here would be remains of the wider edit
  // field.
  EXPECT_EQ(con::rowText(8).find("5000"), std::string::npos) << con::dumpScreen();
  EXPECT_NE(con::rowText(8).find("12.5 \xB3"), std::string::npos) << con::dumpScreen();
  EXPECT_EQ(con::cellAt(8, 76).ch, 0xB3);
  ASSERT_TRUE(defs[0].xSample.isNumber());
  EXPECT_DOUBLE_EQ(defs[0].xSample.toDouble(), 12.5);
  // It is held as the literal the generated program writes: STR() gives 12.5 in 12.
  EXPECT_EQ(defs[0].xSample.number().decimals, 1);
  EXPECT_EQ(defs[0].xSample.number().width, 12);
  ASSERT_TRUE(SETARRAY(*window_, AARRAY, 1, defs, true));
  // A number column gets no fixed width, unlike a text column, which takes the length of its
  // sample.
  EXPECT_FALSE(window_->getColumn(1)->width().has_value());
}

TEST_F(ArraysTest, ATextSampleLosesTrailingBlanksButNeverBecomesEmpty) {
  defs = {{"A", "Char", Value::str("abc")}, {"B", "Char", Value::str("x")}};
  // Ctrl-Y empties the field. "hi" typed into the three-wide field loses its padding, while the
  // second sample, left all blank, is cut down to one blank and no further.
  setup({Right, Right, 0, Enter, con::K_CTRL_Y, 'h', 'i', Enter, Down, 0, Enter, con::K_CTRL_Y, Enter});
  EXPECT_EQ(defs[0].xSample.text(), "hi");
  EXPECT_EQ(defs[1].xSample.text(), " ");
}

TEST_F(ArraysTest, EscInAnEditKeepsTheDefinition) {
  defs = {{"Keep", "Char", Value::str("same")}};
  // The first Esc drops the name edit and the second the type list; setup() adds the third, which
  // closes the screen.
  setup({Enter, 'Z', Esc, Right, 0, Enter, Esc});
  EXPECT_EQ(defs[0].cName, "Keep");
  EXPECT_EQ(defs[0].cType, "Char");
}

TEST_F(ArraysTest, NoMoreThan99ElementsAreAccepted) {
  defs.assign(99, ArrayDef{"E", "Num", Value::integer(0)});
  // Both ways of adding are tried at the limit: Ins, then Down on the last definition. Each is
  // refused with an alert that takes one Enter.
  setup({Ins, Enter, con::K_CTRL_PGDN, 0, Down, 0, Enter});
  EXPECT_EQ(defs.size(), 99u);
  EXPECT_TRUE(term_->wasShown("An array window holds at most 99 elements"));
}

// A sample that already fits its type is kept with its value, and an unknown type such as "Blob"
// leaves the sample alone.
TEST(MakeJive, AWrongSampleGivesWayToTheTypesDefault) {
  const int32_t today = julianToday();
  struct Case {
    const char* type;
    Value sample;
    Value expected;
  } cases[] = {
      {"Num", Value::str("12"), Value::integer(0)},
      {"Char", Value::integer(3), Value::str(" ")},
      {"Log", Value::str("x"), Value::logical(true)},
      {"Date", Value::str("x"), Value::date(today)},
      {"Num", Value::num(12.5, 12, 1), Value::num(12.5, 12, 1)},
      {"Date", Value::date(2449433), Value::date(2449433)},
      {"Log", Value::logical(false), Value::logical(false)},
      {"Char", Value::str("kept"), Value::str("kept")},
      {"Blob", Value::str("kept"), Value::str("kept")},
  };
  for (const Case& c : cases) {
    ArrayDef out = MAKEJIVE(ArrayDef{"N", c.type, c.sample});
    EXPECT_EQ(out.cName, "N");
    EXPECT_EQ(out.cType, c.type);
    EXPECT_EQ(expr::displayText(out.xSample), expr::displayText(c.expected)) << c.type;
    // The type is compared as well because a text and a number can print alike.
    EXPECT_EQ(out.xSample.typeLetter(), c.expected.typeLetter()) << c.type;
  }
}

TEST_F(ArraysTest, SetArrayBuilds55IdenticalRowsAndOneColumnPerElement) {
  defs = {{"Code", "Char", Value::str("AB12")}, {"Qty", "Num", Value::num(12.5, 12, 1)},
          {"Due", "Date", Value::date(2449433)}, {"Paid", "Log", Value::logical(false)}};
  ASSERT_TRUE(SETARRAY(*window_, AARRAY, 1, defs, true));
  // This reference is used only for the first build; the rebuild at the end brings new rows, so
  // the last check goes through AARRAY again.
  const Array& rows = AARRAY.items()[0].items();
  ASSERT_EQ(rows.size(), 55u);
  for (const Value& row : rows) {
    ASSERT_EQ(row.items().size(), 4u);
    EXPECT_EQ(row.items()[0].text(), "AB12");
    EXPECT_EQ(row.items()[1].toDouble(), 12.5);
    EXPECT_EQ(row.items()[2].dateValue().day, 2449433);
    EXPECT_FALSE(row.items()[3].logicalValue());
  }
  // If the rows shared one list, changing row 7 further down would change all 55.
  EXPECT_NE(rows[0].arrayRef(), rows[1].arrayRef()) << "rows are separate lists";
  ASSERT_EQ(window_->colCount(), 4);
  const char* headings[] = {"Code", "Qty", "Due", "Paid"};
  for (int cc = 1; cc <= 4; ++cc) {
    auto column = window_->getColumn(cc);
    EXPECT_EQ(column->heading(), headings[cc - 1]);
    const auto rec = std::any_cast<ColumnRecord>(column->cargo());
    EXPECT_EQ(rec.cContents, model::arrayColumnContents(1, cc));
    EXPECT_EQ(rec.cPicture, "");
    EXPECT_EQ(rec.nArrayCol, cc);
    EXPECT_EQ(rec.aColorPair, (std::vector<int>{1, 2}));
    // Only the text column has a width, 4 for "AB12"; the others are left without one.
    EXPECT_EQ(column->width().has_value(), cc == 1) << headings[cc - 1];
  }
  EXPECT_EQ(window_->getColumn(1)->width(), 4);
  // The data action reads row np[1] by name, as the generated program does.
  AARRAY.items()[0].items()[6].items()[0] = Value::str("ROW7");
  // Rows count from 1 in the expression, so np[1] = 7 selects items()[6], the row changed just
  // above. The block picks this up at its next call without being rebuilt.
  expr::compile("np[1] := 7").evaluate();
  EXPECT_EQ(window_->getColumn(1)->block()().text(), "ROW7");

  // Rebuilt without columns: new rows, the columns as they were.
  defs[0].xSample = Value::str("ZZ");
  ASSERT_TRUE(SETARRAY(*window_, AARRAY, 1, defs, false));
  EXPECT_EQ(window_->colCount(), 4);
  EXPECT_EQ(AARRAY.items()[0].items()[54].items()[0].text(), "ZZ");
}

TEST_F(ArraysTest, DefinitionsThatCannotMakeRowsAreReportedAndChangeNothing) {
  defs = abc();
  ASSERT_TRUE(SETARRAY(*window_, AARRAY, 1, defs, false));
  // Keeps hold of the present row list, so that the checks can compare identity and notice even a
  // replacement with equal contents.
  const Value rowsBefore = AARRAY.items()[0];
  // The first four cases have lists that cannot make rows: a sample of the wrong type, twice, an
  // unknown type, and too many elements. The last has a good list but an unusable window number.
  struct Case {
    ArrayDefList list;
    int b;
    const char* shown;
  } cases[] = {
      {{{"A", "Char", Value::str("a")}, {"Qty", "Num", Value::str("12")}}, 1, "Array element 2 (Qty)"},
      {{{"", "Date", Value::logical(true)}}, 1, "its sample is not of type Date"},
      {{{"A", "Memo", Value::str("a")}}, 1, "unknown type \"Memo\""},
      {ArrayDefList(4096, ArrayDef{"E", "Num", Value::integer(0)}), 1, "The array has 4096 elements"},
      {abc(), 100, "Window 100 cannot show an array"},
  };
  for (const Case& c : cases) {
    // The log is emptied so that a message from an earlier case cannot satisfy this one. The Enter
    // is queued beforehand because the report waits for a key.
    term_->clearLog();
    term_->pushKey(Enter);
    EXPECT_FALSE(SETARRAY(*window_, AARRAY, c.b, c.list, true)) << c.shown;
    EXPECT_TRUE(term_->wasShown(c.shown)) << c.shown;
    EXPECT_EQ(AARRAY.items()[0].arrayRef(), rowsBefore.arrayRef()) << c.shown;
    // Columns were asked for with true, so a count of 0 shows that the definitions are checked
    // before any column is added.
    EXPECT_EQ(window_->colCount(), 0) << c.shown;
  }
  EXPECT_EQ(term_->keysLeft(), 0u);
}

// The current item is given as text or as a position counted from 1: position 2 is "Log", so one
// Down gives "Num". A text not in the list starts on the first item, and Esc returns no value.
TEST_F(ArraysTest, PickListStartsOnTheCurrentItemAndRestoresTheScreen) {
  const std::vector<std::string> items = {"Char", "Log", "Num", "Date"};
  const std::string before = con::dumpScreen();
  struct Case {
    std::variant<int, std::string> current;
    std::initializer_list<int> keys;
    std::optional<std::string> chosen;
  } cases[] = {
      {std::string("Num"), {Enter}, "Num"},
      {std::string("None"), {Enter}, "Char"},
      {2, {Down, Enter}, "Num"},
      {std::string("Date"), {Esc}, std::nullopt},
  };
  for (const Case& c : cases) {
    term_->pushKeys(c.keys);
    EXPECT_EQ(PICKLIST(8, 22, 13, 28, items, c.current), c.chosen);
    EXPECT_EQ(con::dumpScreen(), before);
  }
}

}  // namespace

namespace {

// Takes the display mode as its parameter, so one test body covers colour and monochrome.
class ArraySetupColours : public ArraysTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ArraySetupColours, TheScreenTakesTheColoursOfTheDisplayMode) {
  const bool colour = GetParam();
  model::KVISCOLOR(colour);
  const std::string before = con::getColor();
  defs = abc();
  // With no keys queued, the first unanswered key read throws and leaves the drawn screen in place
  // for the checks.
  EXPECT_THROW(ARRAYSETUP(5, 2, defs, *window_, 1), con::KeysExhausted);
  auto attr = [](const char* text) { return *con::parseColor(text); };
  EXPECT_EQ(con::cellAt(5, 2).attr, attr(colour ? "W+/B" : "W/N"));              // frame
  EXPECT_EQ(con::cellAt(5, 4).attr, attr(colour ? "GR+/B" : "W/N"));             // title
  EXPECT_EQ(con::cellAt(9, 12).attr, attr(colour ? "W+/B" : "W/N"));             // a cell
  // The cursor starts on the first definition's name in row 8, so row 9 above shows an ordinary
  // cell for comparison.
  EXPECT_EQ(con::cellAt(8, 10).attr, attr(colour ? "N/W" : "W+/W"));             // the current cell
  EXPECT_EQ(con::getColor().substr(0, 4), colour ? "W+/B" : "W/N,");
  con::setColor(before);  // the interrupted screen could not put it back
  // This second run ends normally through Esc, and only such an exit can show that the screen puts
  // the caller's colour back.
  term_->pushKey(Esc);
  ARRAYSETUP(5, 2, defs, *window_, 1);
  EXPECT_EQ(con::getColor(), before);
}

INSTANTIATE_TEST_SUITE_P(DisplayModes, ArraySetupColours, ::testing::Values(true, false));

}  // namespace
