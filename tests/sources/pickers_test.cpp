// The pickers and small dialogs: file picker, field picker, text and number
// editors, the working message and the non-interactive helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/browse/tbrowse.h"
#include "platform/console/keys.h"
#include "platform/expr/expr.h"
#include "platform/table/table.h"
#include "platform/widgets/get.h"
#include "shell/model/display.h"
#include "sources/pickers.h"
#include "support/recording_terminal.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;
using namespace kv;
using namespace kv::sources;
namespace con = kv::console;

namespace {

// Shared fixture: each test gets its own terminal and a scratch directory as the current
// directory, so bare names such as CUST.DBF are created there. The tables, the evaluator and the
// working message are reached through free functions rather than objects the fixture owns, so they
// are reset here instead of relying on destruction.
class PickersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    term_ = &kvtest::installRecordingTerminal();
    model::KVISCOLOR(true);
    resetTables();
    expr::resetEvaluator();
    expr::installIntoTableEngine();
    resetWorkingMsg();
    widgets::setScoreboard(false);  // as the designer runs the line editor
    old_ = fs::current_path();
    fs::current_path(dir_);
    // Each row is filled with its own letter, row 0 with a, row 10 with k, row 18 with s. A letter
    // next to a box therefore proves where the box ends, and a letter inside its former area
    // proves that the right row was put back.
    for (int r = 0; r <= 24; ++r) con::dispOutAt(r, 0, std::string(80, 'a' + r % 26));
  }
  void TearDown() override {
    // The old directory comes back while the scratch directory still exists: scratch_ is a member
    // and is destroyed only after TearDown has returned.
    fs::current_path(old_);
    resetTables();
    resetWorkingMsg();
  }
  static void touch(const std::string& name) { std::ofstream(name) << "x"; }
  // Stops the dialog while it waits after the scripted keys.
  template <class F>
  void untilIdle(F fn) {
    // The exception leaves the dialog from inside its key read, so its normal exit, including any
    // restoring of the screen, does not run. The last picture stays in term_ for the test to
    // inspect.
    EXPECT_THROW(fn(), con::KeysExhausted);
  }
  // CUST.DBF {NAME C 30, NOTES M, CITY C 5} with one record, open as CUST.
  static void openCustomers() {
    DBCREATE("CUST.DBF", {{"NAME", 'C', 30, 0}, {"NOTES", 'M', 10, 0}, {"CITY", 'C', 5, 0}});
    DBUSEAREA(true, "", "CUST.DBF", "CUST", true, false);
    DBAPPEND();
    // Field numbers count from 1, so 1 is NAME and 3 is CITY. NOTES, the memo field, is left
    // empty.
    FIELDPUT(1, Value::str("Ada Lovelace"));
    FIELDPUT(3, Value::str("Paris"));
  }
  kvtest::RecordingTerminal* term_ = nullptr;
  fs::path old_;
  kvtest::ScratchDir scratch_{"kv_pickers"};
  // Initialised from scratch_, so it must stay declared after it.
  const fs::path dir_ = scratch_.path();
};

TEST_F(PickersTest, SkipArrayClampsAndReportsRowsMoved) {
  // Positions count from 1 and the result is the new position minus the old one. Asking for 20
  // from position 3 of 10 stops at 10 and reports 7. With an empty list the upper limit wins over
  // the lower one: position 1 becomes 0 and the result is -1, although a forward move was asked
  // for.
  struct Case {
    int asked, pos, count, newPos, moved;
  } cases[] = {{-5, 3, 10, 1, -2}, {20, 3, 10, 10, 7}, {1, 10, 10, 10, 0},
               {-1, 1, 10, 1, 0},  {2, 4, 10, 6, 2},   {3, 1, 0, 0, -1}};
  for (const Case& c : cases) {
    int pos = c.pos;
    EXPECT_EQ(SKIPARRAY(c.asked, pos, c.count), c.moved) << c.asked << " from " << c.pos;
    EXPECT_EQ(pos, c.newPos) << c.asked << " from " << c.pos;
  }
}

TEST_F(PickersTest, GenBlockBuildsTheDataActionText) {
  EXPECT_EQ(GENBLOCK("PRICE", "999.99"), "{|| TRANSFORM(PRICE, \"999.99\") }");
  EXPECT_EQ(GENBLOCK("PRICE", ""), "{|| PRICE }");
  // Without an expression there is no block at all, even when a picture is given; without a
  // picture the expression stands alone, with no TRANSFORM around it.
  EXPECT_EQ(GENBLOCK("", "999.99"), std::nullopt);
  EXPECT_EQ(GENBLOCK("", ""), std::nullopt);
}

TEST_F(PickersTest, ValidExprCompilesAndEvaluatesAtTheCurrentRecord) {
  openCustomers();
  // The failures differ in kind: an unfinished expression, an unknown name, text added to a number
  // and a missing bracket. Parsing alone would accept NOSUCHFIELD and NAME + 1, so those two need
  // the evaluation against the open record.
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {{"1 + 1", true},          {"UPPER(NAME)", true}, {"CUST->CITY", true},
               {"1 +", false},           {"NOSUCHFIELD", false}, {"NAME + 1", false},
               {"SUBSTR(NAME, 1, 3", false}};
  for (const Case& c : cases) EXPECT_EQ(VALIDEXPR(c.text), c.ok) << c.text;
  // CUST must still be the current area after all the checks, the failed ones included.
  EXPECT_EQ(SELECT("CUST"), SELECT());
}

TEST_F(PickersTest, SelectDbMakesTheWindowsTableCurrent) {
  openCustomers();
  DBCREATE("ORD.DBF", {{"ORDNO", 'C', 6, 0}});
  // Opening ORD in a new area makes it current, so the first SELECTDB below really has to switch
  // back.
  DBUSEAREA(true, "", "ORD.DBF", "ORD", true, false);
  EXPECT_TRUE(SELECTDB("CUST"));
  EXPECT_EQ(ALIAS(), "CUST");
  // The array entry has no table behind it: the call still succeeds and leaves CUST selected.
  EXPECT_TRUE(SELECTDB("<Array>"));
  EXPECT_EQ(ALIAS(), "CUST");
}

// ---- WORKINGMSG ---------------------------------------------------------

TEST_F(PickersTest, WorkingMessageIsCentredAndRestoresTheScreenExactly) {
  const std::string before = con::dumpScreen();
  const std::string msg = "Saving browse box 12";  // 20 characters
  WORKINGMSG(msg);
  // The box is the message plus a blank and a border on each side: 20 + 4 = 24 columns, 27 to 50.
  // Columns 26 and 51 are read as well, to catch a box that is one column too wide.
  EXPECT_EQ(con::rowText(10, 26, 51), "k\xDA" + std::string(22, '\xC4') + "\xBFk");
  EXPECT_EQ(con::rowText(11, 27, 50), "\xB3 " + msg + " \xB3");
  EXPECT_EQ(con::rowText(12, 27, 27), "\xC0");
  EXPECT_EQ(con::rowText(12, 50, 50), "\xD9");
  EXPECT_EQ(con::cellAt(11, 29).attr, *con::parseColor("W+/R"));
  // A new message replaces the old one without a clearing call in between. The box shrinks to 7 +
  // 4 = 11 columns, 34 to 44, so the ends of the wider box would remain visible if its background
  // were not restored first.
  WORKINGMSG(std::string("Loading"));
  EXPECT_EQ(con::rowText(11, 34, 44), "\xB3 Loading \xB3");
  EXPECT_EQ(con::rowText(11, 27, 30), "lll" "l");  // the first box is gone
  EXPECT_TRUE(WORKINGMSG(std::nullopt));
  EXPECT_EQ(con::dumpScreen(), before);
  WORKINGMSG(std::nullopt);  // nothing shown: nothing to restore
  EXPECT_EQ(con::dumpScreen(), before);
}

// ---- EDITSTRING and GETNUM ------------------------------------------------

TEST_F(PickersTest, EditStringReturnsSeventyEightCharactersOrNothing) {
  const std::string before = con::dumpScreen();
  // The 80 characters end in digits to show where the cut falls: the field holds 78, the screen
  // width less two borders, so the final 8 and 9 are lost.
  const std::string eighty = std::string(70, 'p') + "0123456789";
  term_->pushKeys({con::K_ENTER});
  EXPECT_EQ(EDITSTRING(eighty, 5, "Column Contents"), eighty.substr(0, 78));
  EXPECT_EQ(con::dumpScreen(), before);

  // A printable character as the first key clears the old text. The result is padded to the full
  // field, 4 + 74 = 78, so callers must expect trailing blanks.
  term_->type("name");
  term_->pushKeys({con::K_ENTER});
  EXPECT_EQ(EDITSTRING("OLD TEXT", 5, "Column Contents"), "name" + std::string(74, ' '));

  // The cursor moves onto the L and X overwrites it rather than being inserted, which gives OXD
  // and not OXLD.
  term_->pushKeys({con::K_RIGHT});
  term_->type("X");
  term_->pushKeys({con::K_ENTER});
  EXPECT_EQ(EDITSTRING("OLD", 5, "P"), "OXD" + std::string(75, ' '));  // a cursor key first keeps the text

  // Esc discards what was typed and returns no value, which callers can tell apart from an emptied
  // field.
  term_->type("gone");
  term_->pushKeys({con::K_ESC});
  EXPECT_EQ(EDITSTRING("OLD", 5, "P"), std::nullopt);
  EXPECT_EQ(con::dumpScreen(), before);
}

TEST_F(PickersTest, EditStringDrawsAFullWidthBoxWithItsPrompt) {
  untilIdle([] { EDITSTRING("abc", 7, "Filter Expression"); });
  // The prompt sits in the top border from column 2 in its own colour. The text below starts at
  // column 1, directly after the border, because the field uses the whole inner width.
  EXPECT_EQ(term_->text(7, 0, 20), "\xDA\xC4" "Filter Expression\xC4\xC4");
  EXPECT_EQ(term_->text(7, 79, 79), "\xBF");
  EXPECT_EQ(term_->text(8, 0, 4), "\xB3" "abc ");
  EXPECT_EQ(term_->text(9, 0, 0), "\xC0");
  EXPECT_EQ(term_->attr(7, 0), *con::parseColor("W/B"));
  EXPECT_EQ(term_->attr(7, 2), *con::parseColor("GR+/B"));
  EXPECT_EQ(term_->text(10, 0, 3), "kkkk");
}

TEST_F(PickersTest, GetNumEditsANumberInABoxSizedToThePrompt) {
  const std::string prompt = "New column width \x10 ";  // 19 characters
  untilIdle([&] { GETNUM(3, 10, 12, prompt, "99"); });
  EXPECT_EQ(term_->text(3, 10, 10), "\xDA");
  EXPECT_EQ(term_->text(3, 37, 38), "\xBF" "d");  // right edge at 10 + 19 + 8
  EXPECT_EQ(term_->text(4, 12, 30), prompt);
  EXPECT_EQ(term_->text(4, 32, 33), "12");  // the field starts one column after the prompt
  EXPECT_EQ(term_->text(5, 10, 10), "\xC0");
  EXPECT_EQ(term_->attr(3, 10), *con::parseColor("W+/RB"));

  // The first terminal ran out of keys in the middle of a dialog, so a new one is installed for
  // the complete edits. term_ has to be set again, as it would otherwise still point to the
  // terminal that was replaced.
  con::install(std::make_unique<kvtest::RecordingTerminal>(), 25);
  term_ = static_cast<kvtest::RecordingTerminal*>(con::terminal());
  term_->type("25");  // filling the field ends the edit
  EXPECT_EQ(GETNUM(3, 10, 12, prompt, "99"), 25);
  // One digit does not fill the two places of the picture, so Enter is needed. The digit replaces
  // the initial 12 instead of editing it, giving 7 and not 72.
  term_->type("7");
  term_->pushKeys({con::K_ENTER});
  EXPECT_EQ(GETNUM(3, 10, 12, prompt, "99"), 7);
  term_->pushKeys({con::K_ENTER});
  EXPECT_EQ(GETNUM(3, 10, 12, prompt, "99"), 12);
  term_->type("7");
  // Esc yields nothing, neither the typed 7 nor the initial 12.
  term_->pushKeys({con::K_ESC});
  EXPECT_EQ(GETNUM(3, 10, 12, prompt, "99"), std::nullopt);
  EXPECT_EQ(term_->keysLeft(), 0u);
}

// ---- BUILDFILES and GETFILE -----------------------------------------------

TEST_F(PickersTest, BuildFilesPutsExtrasFirstAndSortsOnlyTheFilesByBytes) {
  fs::create_directory("data");
  // Only three of these qualify: the pattern ignores case, while the hidden file, the text file
  // and the directory named like a table are left out.
  for (const char* f : {"data/a.dbf", "data/C.dbf", "data/B.DBF", "data/.hidden.dbf", "data/notes.txt"})
    touch(f);
  fs::create_directory("data/dir.dbf");
  const std::vector<std::string> extras = {"<Load>", "<Array>"};
  // The names come back without their directory. Byte order puts capitals before small letters,
  // hence B, C, a, and the extras keep the order given although < sorts before letters anyway.
  EXPECT_EQ(BUILDFILES(extras, std::string("data/*.DBF")),
            (std::vector<std::string>{"<Load>", "<Array>", "B.DBF", "C.dbf", "a.dbf"}));
  // No pattern, an empty one and a missing directory all give just the extras, without an error.
  EXPECT_EQ(BUILDFILES(extras, std::nullopt), extras);
  EXPECT_EQ(BUILDFILES(extras, std::string("")), extras);
  EXPECT_EQ(BUILDFILES(extras, std::string("missing/*.DBF")), extras);
  EXPECT_EQ(BUILDFILES({}, std::string("data/*.NTX")), std::vector<std::string>{});
}

class FilePickerTest : public PickersTest {
 protected:
  void SetUp() override {
    PickersTest::SetUp();
    fs::create_directory("tables");
    // The letters are created out of order so that sorting is visible, and the zero padding makes
    // byte order match number order. With the three extras the list has 43 entries: A01 is entry
    // 4, B01 is 14, C01 is 24 and D10 is 43.
    for (char c : std::string("DACB"))
      for (int i = 1; i <= 10; ++i) touch("tables/" + std::string(1, c) + (i < 10 ? "0" : "") + std::to_string(i) + ".DBF");
  }
  std::optional<std::string> pick(std::initializer_list<int> keys) {
    term_->pushKeys(keys);
    return GETFILE(2, 20, extras_, std::string("*.DBF"), std::string("Database"), "tables/");
  }
  const std::vector<std::string> extras_ = {"<Load>", "<Array>", "<Other>"};
};

TEST_F(FilePickerTest, BoxOfSixteenRowsListsExtrasThenSortedFiles) {
  untilIdle([&] { pick({}); });
  EXPECT_EQ(term_->text(2, 20, 36), "\xDA\xC4" "Database" + std::string(6, '\xC4') + "\xBF");
  EXPECT_EQ(term_->attr(2, 22), *con::parseColor("GR+/B"));
  EXPECT_EQ(term_->attr(2, 20), *con::parseColor("W/B"));
  EXPECT_EQ(term_->text(17, 20, 36), "\xC0" + std::string(15, '\xC4') + "\xD9");
  EXPECT_EQ(term_->text(18, 20, 36), std::string(17, 's'));
  const char* rows[] = {"<Load>", "<Array>", "<Other>", "A01.DBF", "A02.DBF"};
  // The 12-character column is centred in the 14 columns of the list.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(term_->text(3 + i, 22, 35), " " + (rows[i] + std::string(12, ' ')).substr(0, 12) + " ") << i;
  // Rows 3 to 16 show 14 entries, so the last visible one is entry 14, B01.
  EXPECT_EQ(term_->text(16, 23, 34), "B01.DBF     ");
  EXPECT_EQ(term_->attr(3, 23), *con::parseColor("N/W"));  // the highlight
  EXPECT_EQ(term_->attr(4, 23), *con::parseColor("W+/B"));
}

TEST_F(FilePickerTest, MovementKeysAndEnterChooseEntries) {
  // PgDn moves by a window of 14, from entry 1 to 15, which is B02. Letters match in either case
  // and also find entries above the highlight, as B does after End. Repeating c stays on C01
  // rather than going on to C02, and a key without a match changes nothing.
  struct Case {
    std::vector<int> keys;
    const char* chosen;
  } cases[] = {
      {{con::K_ENTER}, "<Load>"},
      {{con::K_DOWN, con::K_DOWN, con::K_DOWN, con::K_ENTER}, "A01.DBF"},
      {{con::K_DOWN, con::K_UP, con::K_UP, con::K_ENTER}, "<Load>"},
      {{con::K_CTRL_PGDN, con::K_ENTER}, "D10.DBF"},
      {{con::K_END, con::K_ENTER}, "D10.DBF"},
      {{con::K_CTRL_PGDN, con::K_CTRL_PGUP, con::K_ENTER}, "<Load>"},
      {{con::K_END, con::K_HOME, con::K_ENTER}, "<Load>"},
      {{con::K_PGDN, con::K_ENTER}, "B02.DBF"},
      {{con::K_END, con::K_DOWN, con::K_ENTER}, "D10.DBF"},
      {{'c', con::K_ENTER}, "C01.DBF"},
      {{'c', 'c', con::K_ENTER}, "C01.DBF"},
      {{con::K_END, 'B', con::K_ENTER}, "B01.DBF"},
      {{'<', 'x', con::K_F1, con::K_ENTER}, "<Load>"},
  };
  for (const Case& c : cases) {
    for (int k : c.keys) term_->pushKey(k);
    EXPECT_EQ(GETFILE(2, 20, extras_, std::string("*.DBF"), std::nullopt, "tables/"), c.chosen)
        << "after key " << c.keys.front();
    // Checked inside the loop because a key left over would be read by the next case and make that
    // one fail instead.
    EXPECT_EQ(term_->keysLeft(), 0u);
  }
}

TEST_F(FilePickerTest, LetterSearchMovesTheHighlightRowByRow) {
  // Five steps down stand on entry 6, A03, so the search starts inside the first window and has to
  // scroll. With entry 24 on the last of 14 rows the top row is entry 24 - 13 = 11, A08; a repaint
  // that put the match on top would fail here.
  for (int i = 0; i < 5; ++i) term_->pushKey(con::K_DOWN);
  term_->pushKey('c');
  untilIdle([&] { GETFILE(2, 20, extras_, std::string("*.DBF"), std::nullopt, "tables/"); });
  // C01 is entry 24: the list scrolled so that it stands on the last visible row.
  EXPECT_EQ(term_->text(16, 23, 34), "C01.DBF     ");
  EXPECT_EQ(term_->attr(16, 23), *con::parseColor("N/W"));
  EXPECT_EQ(term_->text(3, 23, 34), "A08.DBF     ");
}

TEST_F(FilePickerTest, EscReturnsNothingAndRestoresTheScreen) {
  const std::string before = con::dumpScreen();
  EXPECT_EQ(pick({con::K_DOWN, con::K_ESC}), std::nullopt);
  EXPECT_EQ(con::dumpScreen(), before);
  // The screen is restored but the colour is not, so code that draws after a pick has to set its
  // own.
  EXPECT_EQ(con::getColor().substr(0, 8), "W+/B,N/W");  // the list colour stays set
}

TEST_F(FilePickerTest, EmptyListReturnsAtOnceWithoutDrawing) {
  const int frames = term_->frames();
  // This Enter must remain unread: with nothing to choose, the picker returns before it draws or
  // asks for a key. Both an existing directory without matches and a missing one are tried.
  term_->pushKeys({con::K_ENTER});
  EXPECT_EQ(GETFILE(3, 21, {}, std::string("*.NTX"), std::string("Index"), "tables/"), std::nullopt);
  EXPECT_EQ(GETFILE(3, 21, {}, std::string("*.DBF"), std::string("Index"), "nowhere/"), std::nullopt);
  EXPECT_EQ(term_->frames(), frames);
  EXPECT_EQ(term_->keysLeft(), 1u);
}

TEST_F(FilePickerTest, SmallListGetsASmallBoxAndLowerCaseNamesAreFoundByLetter) {
  fs::create_directory("small");
  touch("small/orders.dbf");
  touch("small/customer.dbf");
  untilIdle([] { GETFILE(3, 21, {"<no index>"}, std::string("*.dbf"), std::nullopt, "small/"); });
  EXPECT_EQ(term_->text(7, 21, 21), "\xC0");  // 3 entries: rows 3 to 7
  // Without a title the top border is an unbroken line. The width stays at 17 columns; only the
  // height follows the number of entries.
  EXPECT_EQ(term_->text(3, 21, 37), "\xDA" + std::string(15, '\xC4') + "\xBF");
  term_->pushKeys({'o', con::K_ENTER});
  EXPECT_EQ(GETFILE(3, 21, {"<no index>"}, std::string("*.dbf"), std::nullopt, "small/"), "orders.dbf");
}

TEST_F(FilePickerTest, ThousandsOfFilesStillPick) {
  fs::create_directory("many");
  // Starting at 10000 gives every number five digits, so byte order is number order. End lands on
  // T12999 and Up on T12998.
  for (int i = 0; i < 3000; ++i) touch("many/T" + std::to_string(10000 + i) + ".DBF");
  term_->pushKeys({con::K_END, con::K_UP, con::K_ENTER});
  EXPECT_EQ(GETFILE(2, 20, {}, std::string("*.DBF"), std::nullopt, "many/"), "T12998.DBF");
}

// ---- FLDSELECT ----------------------------------------------------------

struct FieldPick {
  int element = 0;
  std::optional<int> width;
  std::string name, contents;
  std::optional<std::string> result;
};

FieldPick fieldSelect(std::vector<std::string> tables = {}, model::ArrayDefList defs = {},
                      int browse = 1, bool noExtras = false, std::string contents = "") {
  FieldPick p;
  // Filled in before the call so that a cancelled or rejected pick can be shown to leave the
  // caller's contents unchanged.
  p.contents = contents;
  p.result = FLDSELECT(4, 10, p.element, p.width, p.name, p.contents, tables, defs, browse, noExtras);
  return p;
}

TEST_F(PickersTest, FieldPickerOffersExtrasAndFieldsOfTheCurrentTable) {
  openCustomers();
  untilIdle([] { fieldSelect(); });
  EXPECT_EQ(term_->text(4, 10, 25), "\xDA\xC4" "CUST.DBF" + std::string(5, '\xC4') + "\xBF");
  EXPECT_EQ(term_->attr(4, 12), *con::parseColor("GR+/B"));
  EXPECT_EQ(term_->text(5, 12, 23), "<Expression>");
  EXPECT_EQ(term_->text(6, 12, 22), "<Other DBF>");
  EXPECT_EQ(term_->text(7, 12, 15), "NAME");
  EXPECT_EQ(term_->text(10, 10, 10), "\xC0");  // 5 entries: rows 4 to 10

  con::install(std::make_unique<kvtest::RecordingTerminal>(), 25);
  term_ = static_cast<kvtest::RecordingTerminal*>(con::terminal());
  // Two steps pass the two extras, <Expression> and <Other DBF>, so the third entry is the first
  // field.
  term_->pushKeys({con::K_DOWN, con::K_DOWN, con::K_ENTER});
  FieldPick p = fieldSelect();
  EXPECT_EQ(p.result, "{|| CUST->NAME }");
  EXPECT_EQ(p.name, "NAME");
  EXPECT_EQ(p.contents, "CUST->NAME");
  EXPECT_EQ(p.width, std::nullopt);

  term_->pushKeys({con::K_DOWN, con::K_DOWN, con::K_DOWN, con::K_ENTER});
  p = fieldSelect();
  // A memo field gets a fixed marker as its block instead of a reference to the field, while the
  // name is still that of the field.
  EXPECT_EQ(p.result, "{|| '<memo>' }");
  EXPECT_EQ(p.name, "NOTES");

  term_->pushKeys({con::K_ENTER});
  p = fieldSelect({}, {}, 1, true);  // no extras: the first entry is the first field
  EXPECT_EQ(p.result, "{|| CUST->NAME }");

  const std::string before = con::dumpScreen();
  term_->pushKeys({con::K_DOWN, con::K_ESC});
  p = fieldSelect({}, {}, 1, false, "KEEP");
  EXPECT_EQ(p.result, std::nullopt);
  EXPECT_EQ(p.contents, "KEEP");
  EXPECT_EQ(con::dumpScreen(), before);
}

TEST_F(PickersTest, FieldPickerInArrayModeBuildsTheElementReference) {
  // Each definition is a name, a type and a sample value. No table is open here, and the picker
  // takes its entries from this list.
  model::ArrayDefList defs = {{"CODE", "Num", Value::integer(1)},
                              {"LABEL", "Char", Value::str("twelve chars")},
                              {"DONE", "Log", Value::logical(false)}};
  untilIdle([&] { fieldSelect({}, defs); });
  EXPECT_EQ(term_->text(4, 12, 16), "ARRAY");

  con::install(std::make_unique<kvtest::RecordingTerminal>(), 25);
  term_ = static_cast<kvtest::RecordingTerminal*>(con::terminal());
  term_->pushKeys({con::K_DOWN, con::K_DOWN, con::K_DOWN, con::K_ENTER});
  FieldPick p = fieldSelect({}, defs, 1);
  // The block holds the browse number twice and then the element, each padded to two places. The
  // third step down reaches LABEL, element 2 after the two extras, and the width 12 is the length
  // of its sample text.
  EXPECT_EQ(p.result, "{|| aArray[ 1][np[ 1]][ 2] }");
  EXPECT_EQ(p.element, 2);
  EXPECT_EQ(p.name, "LABEL");
  EXPECT_EQ(p.width, 12);

  term_->pushKeys({con::K_DOWN, con::K_DOWN, con::K_DOWN, con::K_DOWN, con::K_ENTER});
  p = fieldSelect({}, defs, 12);
  EXPECT_EQ(p.result, "{|| aArray[12][np[12]][ 3] }");
  EXPECT_EQ(p.width, std::nullopt);  // a logical sample leaves the width alone
}

TEST_F(PickersTest, FieldPickerListsUnnamedElementsByNumber) {
  // An element not named yet is listed, so it and those after it can be picked;
  // its column's heading stays empty.
  model::ArrayDefList defs = {{"", "Char", Value::str(" ")}, {"QTY", "Num", Value::integer(0)}};
  // The unnamed element comes directly after the two extras. The label in angle brackets is for
  // display only: the name comes back empty, and the width 1 is that of the one-blank sample.
  term_->pushKeys({con::K_DOWN, con::K_DOWN, con::K_ENTER});
  FieldPick p = fieldSelect({}, defs, 2);
  EXPECT_TRUE(term_->wasShown("<Element 1>"));
  EXPECT_EQ(p.result, "{|| aArray[ 2][np[ 2]][ 1] }");
  EXPECT_EQ(p.name, "");
  EXPECT_EQ(p.width, 1);
  term_->pushKeys({con::K_DOWN, con::K_DOWN, con::K_DOWN, con::K_ENTER});
  p = fieldSelect({}, defs, 2);
  EXPECT_EQ(p.name, "QTY");
  EXPECT_EQ(p.element, 2);
}

TEST_F(PickersTest, FieldPickerExpressionIsCheckedBeforeItIsTaken) {
  openCustomers();
  term_->pushKeys({con::K_ENTER});
  // Typing replaces the old contents, and the expression comes back without trailing blanks in
  // both the block and the contents.
  term_->type("UPPER(NAME)");
  term_->pushKeys({con::K_ENTER});
  FieldPick p = fieldSelect();
  EXPECT_EQ(p.result, "{|| UPPER(NAME) }");
  EXPECT_EQ(p.contents, "UPPER(NAME)");

  // Clears what was recorded so far, so that the alert found below can only come from the run that
  // follows.
  term_->clearLog();
  term_->pushKeys({con::K_ENTER});
  term_->type("NAME +");
  term_->pushKeys({con::K_ENTER, con::K_ENTER});  // the second Enter closes the alert
  p = fieldSelect({}, {}, 1, false, "CITY");
  EXPECT_EQ(p.result, std::nullopt);
  EXPECT_EQ(p.contents, "CITY");
  EXPECT_TRUE(term_->wasShown("Expression Invalid"));
  EXPECT_EQ(term_->keysLeft(), 0u);

  // Esc in the expression editor ends the whole pick. If the field list came back it would ask for
  // another key, and none is left.
  term_->pushKeys({con::K_ENTER, con::K_ESC});
  p = fieldSelect({}, {}, 1, false, "CITY");
  EXPECT_EQ(p.result, std::nullopt);
  EXPECT_EQ(p.contents, "CITY");
}

TEST_F(PickersTest, FieldPickerOtherDbfSwitchesTablesAndRestoresTheArea) {
  DBCREATE("ORD.DBF", {{"ORDNO", 'C', 6, 0}, {"CUSTNO", 'C', 6, 0}});
  DBUSEAREA(true, "", "ORD.DBF", "ORD", true, false);
  // CUST is opened last and so is the current area, the one that must be selected again after the
  // detour to ORD.
  openCustomers();
  const int custArea = SELECT();
  term_->pushKeys({con::K_DOWN, con::K_ENTER});  // <Other DBF>
  term_->pushKeys({con::K_DOWN, con::K_ENTER});  // ORD in the table picker
  // The list now shows ORD: past the two extras and ORDNO, three steps reach CUSTNO. The block
  // carries the alias ORD, so it does not depend on which area is current.
  term_->pushKeys({con::K_DOWN, con::K_DOWN, con::K_DOWN, con::K_ENTER});  // CUSTNO
  FieldPick p = fieldSelect({"CUST", "ORD"});
  EXPECT_EQ(p.result, "{|| ORD->CUSTNO }");
  EXPECT_TRUE(term_->wasShown("ORD.DBF"));
  EXPECT_EQ(SELECT(), custArea);

  // Esc in the table picker abandons the field pick as well, with CUST still selected.
  term_->pushKeys({con::K_DOWN, con::K_ENTER, con::K_ESC});
  p = fieldSelect({"CUST", "ORD"});
  EXPECT_EQ(p.result, std::nullopt);
  EXPECT_EQ(SELECT(), custArea);
}

}  // namespace
