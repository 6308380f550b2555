// Column editing through the designer: adding, inserting and deleting columns,
// widths, frozen columns, pictures, contents, headings, footings, separators and
// clearing, as the user sees them on the screen and as the columns hold them.
#include <any>

#include "designer/columns.h"
#include "fixture.h"
#include "platform/console/keys.h"
#include "shell/model/commands.h"

namespace {

using namespace kvtest;
namespace cmd = kv::model::cmd;
using kv::model::ColumnRecord;
using K = std::vector<int>;
constexpr int Enter = con::K_ENTER, Esc = con::K_ESC, Down = con::K_DOWN;

// Going through unsigned char keeps code page bytes positive: "\xB3" becomes key 179, where a
// signed char would give a negative code.
std::vector<int> typed(const std::string& s) {
  std::vector<int> keys;
  for (unsigned char c : s) keys.push_back(c);
  return keys;
}
// The left keys come first, so a chain reads in the order the user presses them. Taking the left
// side by value lets the sum grow in a copy.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// Picks entry n + 1 of a list that opens on its first entry: downs(0) is a bare Enter on the
// first, downs(3) takes the fourth, which is CITY in the CUST field picker.
std::vector<int> downs(int n, int then = Enter) {
  std::vector<int> k(static_cast<size_t>(n), Down);
  k.push_back(then);
  return k;
}

// The CUST window (NAME, CITY, AMOUNT, ACTIVE over five records in name order);
// in the field picker NAME is the third entry, after "<Expression>" and "<Other DBF>".
class Columns : public CustWindowTest {
 protected:
  // The keys are queued before the call because the command's dialogs read them while it runs. A
  // key left over means a dialog closed earlier than the test expects, or never opened, and it
  // would otherwise spill into the next command.
  int command(int code, const std::vector<int>& keys = {}) {
    for (int k : keys) term().pushKey(k);
    const int r = kv::designer::KESTROVANE(code);
    EXPECT_EQ(term().keysLeft(), 0u) << "keys left after " << code << "\n" << screen();
    return r;
  }
  // Columns are numbered from 1, so the loop runs up to and including colCount().
  std::vector<std::string> headings() {
    std::vector<std::string> h;
    for (int i = 1; i <= B().colCount(); ++i) h.push_back(B().getColumn(i)->heading());
    return h;
  }
  kv::browse::ColumnRef column(int i) { return B().getColumn(i); }
  // The cast gives a copy of the record, so changing it would not reach the column. Cargo of
  // another type makes any_cast throw, which fails the test.
  ColumnRecord record(int i) { return std::any_cast<ColumnRecord>(column(i)->cargo()); }
  // The text of the first data row inside the window (row 8, columns 3-59).
  std::string firstRow() { return term().text(8, 3, 59); }
};

using Strings = std::vector<std::string>;

TEST_F(Columns, InsertOnColumnOnePutsTheNewColumnFirstWithTheCursorOnIt) {
  command(con::K_INS, downs(3));  // CITY
  EXPECT_EQ(headings(), (Strings{"CITY", "NAME", "CITY", "AMOUNT", "ACTIVE"}));
  EXPECT_EQ(B().colPos(), 1);
  const ColumnRecord r = record(1);
  EXPECT_EQ(r.cContents, "CUST->CITY");
  // A column picked from the list starts without a picture, with array column 0 as it is a table
  // field, with colour pair 1, 2 and with no width of its own.
  EXPECT_EQ(r.cPicture, "");
  EXPECT_EQ(r.nArrayCol, 0);
  EXPECT_EQ(r.aColorPair, (K{1, 2}));
  EXPECT_FALSE(column(1)->width().has_value());
  // CITY now stands left of NAME, so Lyon must come before Ann in the row. If Lyon were missing,
  // find would give npos and the comparison would fail.
  EXPECT_LT(firstRow().find("Lyon"), firstRow().find("Ann")) << screen();
  // The literal is split because a hex escape takes every hex digit that follows: in one piece,
  // the C of CUST would be read as part of \xC4.
  EXPECT_TRUE(term().wasShownAt(0, 55, "\xDA\xC4" "CUST.DBF"));
}

// The new column goes to the end, but the cursor moves one step rather than to it: from column 2
// to 3, while the appended NAME is column 5.
TEST_F(Columns, AppendFromAMiddleColumnMovesTheCursorOneColumnRight) {
  command(con::K_RIGHT);
  command(con::K_ALT_A, downs(2));  // NAME
  EXPECT_EQ(headings(), (Strings{"NAME", "CITY", "AMOUNT", "ACTIVE", "NAME"}));
  EXPECT_EQ(B().colPos(), 3);
}

TEST_F(Columns, RightOnTheLastColumnAppendsAndEscAddsNothing) {
  command(con::K_END);
  command(con::K_RIGHT, {Esc});
  EXPECT_EQ(B().colCount(), 4);
  EXPECT_EQ(B().colPos(), 4);
  // From the last column the one step right lands on the new column itself, 4 to 5.
  command(con::K_RIGHT, downs(4));  // AMOUNT
  EXPECT_EQ(headings(), (Strings{"NAME", "CITY", "AMOUNT", "ACTIVE", "AMOUNT"}));
  EXPECT_EQ(B().colPos(), 5);
}

TEST_F(Columns, TypedExpressionsAndOtherTables) {
  // "<Expression>": the contents are the expression, the heading stays empty.
  command(con::K_ALT_A, K{Enter} + typed("AMOUNT * 10") + K{Enter});
  EXPECT_EQ(B().colCount(), 5);
  EXPECT_EQ(column(5)->heading(), "");
  EXPECT_EQ(record(5).cContents, "AMOUNT * 10");
  EXPECT_TRUE(term().wasShownAt(2, 2, "Column Contents"));
  // One that does not compile, and one that fails at this record: refused.
  for (const char* bad : {"AMOUNT *", "NOSUCHNAME + 1"}) {
    // The first Enter ends the expression, the second closes the alert that refuses it.
    command(con::K_ALT_A, K{Enter} + typed(bad) + K{Enter, Enter});
    EXPECT_EQ(B().colCount(), 5) << bad;
  }
  EXPECT_TRUE(term().wasShown("Expression Invalid"));
  // "<Other DBF>" lists the open tables; ORDERS is not open, CUST is.
  command(con::K_ALT_A, downs(1) + downs(0) + downs(3));  // CUST, then CITY
  // Three lists were answered in turn: "<Other DBF>", the first open table, then CITY. The column
  // is the sixth because the two refused expressions added nothing to the five.
  EXPECT_EQ(record(6).cContents, "CUST->CITY");
  EXPECT_EQ(kv::ALIAS(), "CUST") << "the window's table is current again";
}

// The question is answered with N once, then with Enter. The columns shrink from four to NAME,
// AMOUNT, ACTIVE, then lose ACTIVE and AMOUNT in turn from the right end.
TEST_F(Columns, DeleteDownToOneColumnThenTheLastOneIsRefused) {
  command(con::K_DEL, {'N'});
  EXPECT_EQ(B().colCount(), 4);
  command(con::K_RIGHT);
  command(con::K_DEL, {Enter});
  EXPECT_EQ(headings(), (Strings{"NAME", "AMOUNT", "ACTIVE"}));
  EXPECT_TRUE(term().wasShown("Delete column?"));
  command(con::K_END);
  command(con::K_DEL, {Enter});
  // ACTIVE was column 3 of 3. With it gone the cursor has to fall back to 2, or it would point
  // past the last column.
  EXPECT_EQ(B().colPos(), 2) << "the cursor stays on a column";
  command(con::K_DEL, {Enter});
  EXPECT_EQ(headings(), (Strings{"NAME"}));
  // NAME is the last column left, so this Enter goes to the refusal and the column stays.
  command(con::K_DEL, {Enter});
  EXPECT_EQ(headings(), (Strings{"NAME"}));
  EXPECT_TRUE(term().wasShown("At least one column must remain active"));
}

TEST_F(Columns, ZapOnTheThirdOfFiveColumnsKeepsThatOne) {
  command(con::K_ALT_A, downs(3));  // CITY as the fifth column
  command(con::K_HOME);
  command(con::K_RIGHT);
  // The cursor is on column 2 here. Declining must leave all five columns, so that the next step
  // to the right reaches AMOUNT, the third.
  command(cmd::ZAP_ALL_COLUMNS, {'N'});
  EXPECT_EQ(B().colCount(), 5);
  command(con::K_RIGHT);
  command(cmd::ZAP_ALL_COLUMNS, {Enter});
  EXPECT_TRUE(term().wasShown("Clear all columns (except current)?"));
  EXPECT_EQ(headings(), (Strings{"AMOUNT"}));
  // The kept column was number 3 and is now number 1, so the cursor has to be renumbered with it.
  EXPECT_EQ(B().colPos(), 1);
  EXPECT_NE(screen().find("AMOUNT"), std::string::npos);
  EXPECT_EQ(screen().find("NAME"), std::string::npos) << screen();
}

// The second argument of WIDTH selects the mode: true narrows by one, false widens by one, and
// nullopt asks for a number in a box at the given row and column.
TEST_F(Columns, WidthSteppingAndTyping) {
  kv::browse::TBrowse& b = B();
  // NAME is unset: narrowing starts from the natural width 12.
  EXPECT_TRUE(kv::designer::WIDTH(b, true));
  EXPECT_EQ(column(1)->width(), 11);
  EXPECT_TRUE(kv::designer::WIDTH(b, false));
  EXPECT_TRUE(kv::designer::WIDTH(b, false));
  // Two steps up from 11.
  EXPECT_EQ(column(1)->width(), 13);
  // Typed widths: 1 stays 1 when narrowed, 0 makes it unset again.
  term().pushKeys({'1', Enter});
  EXPECT_TRUE(kv::designer::WIDTH(b, std::nullopt, 2, 10));
  // The field showed 13 and the typed 1 replaced all of it; overwriting just the first digit would
  // have left 13.
  EXPECT_EQ(column(1)->width(), 1);
  // A narrowing step reports true even when the width is already held at 1, so the result does not
  // tell whether the width changed.
  EXPECT_TRUE(kv::designer::WIDTH(b, true));
  EXPECT_EQ(column(1)->width(), 1);
  term().pushKeys({'0', Enter});
  EXPECT_TRUE(kv::designer::WIDTH(b, std::nullopt, 2, 10));
  EXPECT_FALSE(column(1)->width().has_value());
  // Enter on the number shown, and Esc, change nothing.
  term().pushKeys({Enter});
  // Unlike a step, the prompt reports false when the number is confirmed as shown or the edit is
  // dropped with Esc.
  EXPECT_FALSE(kv::designer::WIDTH(b, std::nullopt, 2, 10));
  term().pushKeys({'7', Esc});
  EXPECT_FALSE(kv::designer::WIDTH(b, std::nullopt, 2, 10));
  EXPECT_FALSE(column(1)->width().has_value());
  // With the width unset the prompt offers the natural width, 12. The text stands one row below
  // and two columns right of the position passed in, 2, 10.
  EXPECT_TRUE(term().wasShownAt(3, 12, "New column width \x10  12"));
  EXPECT_EQ(term().keysLeft(), 0u);
}

TEST_F(Columns, WidthKeysRedrawTheWindowInOneScreenUpdate) {
  // The count is taken after the window is up, so the difference covers the one width command
  // alone.
  const int before = term().frames();
  command(con::K_ALT_RIGHT);
  EXPECT_EQ(term().frames(), before + 1);
  EXPECT_EQ(column(1)->width(), 13);
  // The browse's own idea of the width must follow the column's: 12 unset, 13 after one step.
  EXPECT_EQ(B().colWidth(1), 13);
  command(con::K_ALT_W, {'3', Enter});
  EXPECT_EQ(column(1)->width(), 3);
  EXPECT_NE(term().text(8).find(" Ann "), std::string::npos) << screen();
}

TEST_F(Columns, FreezeTakesTheCountTypedAndIgnoresWhatDoesNotFit) {
  kv::browse::TBrowse& b = B();
  term().pushKeys({Enter});
  EXPECT_TRUE(kv::designer::FREEZE(b, 2, 10)) << "Enter on the count shown sets it again";
  EXPECT_EQ(b.freeze(), 0);
  term().pushKeys({'2'});  // one digit fills the field and confirms it
  EXPECT_TRUE(kv::designer::FREEZE(b, 2, 10));
  EXPECT_EQ(b.freeze(), 2);
  // Del alters the number before Esc, so this shows that an edit already begun is thrown away, not
  // just that an untouched field is kept.
  term().pushKeys({con::K_DEL, Esc});
  EXPECT_FALSE(kv::designer::FREEZE(b, 2, 10));
  EXPECT_EQ(b.freeze(), 2);
  EXPECT_TRUE(term().wasShownAt(3, 12, "Number of columns to freeze \x10  2"));
  // More than the four columns: the widget keeps the count it had; nothing fails.
  command(cmd::FREEZE_COLUMNS, {'9'});
  EXPECT_EQ(b.freeze(), 2);
  EXPECT_NE(firstRow().find("Ann"), std::string::npos);
}

TEST_F(Columns, PictureFormatsTheCellsAndRefusesQuotes) {
  command(con::K_RIGHT);
  command(con::K_RIGHT);  // AMOUNT, 8.2
  command(con::K_ALT_P, typed("@E 999.99") + K{Enter});
  EXPECT_EQ(record(3).cPicture, "@E 999.99");
  EXPECT_TRUE(term().wasShownAt(2, 2, "Picture (do NOT surround with quotes)"));
  // @E swaps the decimal point for a comma. The picture has six places, so 1.00 shows as two
  // blanks and "1,00".
  EXPECT_NE(firstRow().find("  1,00"), std::string::npos) << "[" << firstRow() << "]";
  // One case for each of the language's three kinds of string delimiter.
  for (const char* bad : {"\"999\"", "'99'", "[99]"}) {
    command(con::K_ALT_P, typed(bad) + K{Enter, Enter});
    EXPECT_EQ(record(3).cPicture, "@E 999.99") << bad;
  }
  EXPECT_TRUE(term().wasShown("INVALID PICTURE: do not use quotes"));
  command(con::K_ALT_P, {Esc});
  EXPECT_EQ(record(3).cPicture, "@E 999.99");
  // Clearing the picture shows the value unformatted again.
  command(con::K_ALT_P, {con::K_CTRL_Y, Enter});
  EXPECT_EQ(record(3).cPicture, "");
  // Without a picture the field's own 8.2 format applies: four blanks and "1.00" make eight
  // places.
  EXPECT_NE(firstRow().find("    1.00"), std::string::npos) << screen();
}

TEST_F(Columns, ContentsEditAndExpressionsThatFailLater) {
  command(cmd::CONTENTS_EDIT, typed("UPPER(NAME)") + K{Enter});
  EXPECT_EQ(record(1).cContents, "UPPER(NAME)");
  EXPECT_NE(firstRow().find("ANN"), std::string::npos) << screen();
  for (const char* bad : {"UPPER(", "NOSUCHNAME"}) {
    // "UPPER(" does not compile, while NOSUCHNAME compiles and fails when evaluated. Both end in
    // an alert, which takes the second Enter.
    command(cmd::CONTENTS_EDIT, typed(bad) + K{Enter, Enter});
    EXPECT_EQ(record(1).cContents, "UPPER(NAME)") << bad;
  }
  EXPECT_TRUE(term().wasShown("Expression Invalid"));
  // Ctrl-Y empties the field. The two keys are all that is used up, so empty contents are dropped
  // without an alert to close.
  command(cmd::CONTENTS_EDIT, {con::K_CTRL_Y, Enter});
  EXPECT_EQ(record(1).cContents, "UPPER(NAME)") << "empty contents are not taken";
  // Valid at Ann, failing on every other record: the cells say so, nothing escapes.
  command(cmd::CONTENTS_EDIT, typed("IF(NAME = 'Ann', 'ok', NOSUCHNAME)") + K{Enter});
  // The edit was accepted because at Ann the IF takes its 'ok' branch and NOSUCHNAME is not looked
  // up. Moving down must still return its own key code although the other rows cannot be
  // evaluated.
  EXPECT_EQ(command(con::K_DOWN), con::K_DOWN);
  EXPECT_NE(term().text(8).find("ok"), std::string::npos) << screen();
  EXPECT_EQ(term().text(9).find("Bob"), std::string::npos) << screen();
}

// A tilde marks where a separator ends, so that its trailing blanks can be told from the blanks
// that fill the 21-character field.
TEST(SeparatorField, TildeFormReadsBack) {
  using kv::designer::readSeparator;
  using kv::designer::separatorField;
  // Three characters, the tilde and 17 blanks make 21.
  EXPECT_EQ(separatorField(" \xB3 "), " \xB3 ~" + std::string(17, ' '));
  EXPECT_EQ(separatorField(std::nullopt), std::string("~").append(20, ' '));
  // At the full 21 characters there is no room for a tilde, and the text stands as it is.
  EXPECT_EQ(separatorField(std::string(21, '=')), std::string(21, '='));
  // Without a tilde, trailing blanks are cut: "ab  " gives "ab". In "a~b" the tilde is not the
  // last character: the b is dropped and the tilde stays in the separator.
  const std::pair<std::string, std::string> cases[] = {
      {" \xB3 ~" + std::string(17, ' '), " \xB3 "}, {"a~b", "a~"}, {std::string(21, ' '), ""},
      {"~", ""}, {"ab  ", "ab"}, {std::string(21, '='), std::string(21, '=')}};
  for (const auto& [field, sep] : cases) EXPECT_EQ(readSeparator(field), sep) << field;
}

TEST_F(Columns, HeadingDialogShowsItsFieldsAndF2TypesFromTheChart) {
  // Box top = 5 - 4 = 1, left 10. F2 on the "N" of NAME, then Home, Down x 6 and
  // Right x 4 reach 196 (the horizontal line), which replaces the N.
  // F10 looks at the dialog's colours while it is edited.
  con::Attr label = 0, border = 0, frame = 0, field = 0;
  // The handler writes to this test's local variables through references, so it is removed again
  // below before they go out of scope.
  con::setKey(con::K_F10, [&] {
    label = con::cellAt(2, 12).attr, border = con::cellAt(1, 13).attr, frame = con::cellAt(3, 56).attr;
    // Column 34 is the first character of the heading field: the box starts at 10, and the border,
    // label and arrow take 24 cells.
    field = con::cellAt(2, 34).attr;
  });
  const int Right = con::K_RIGHT;
  // The first of the four Enters takes the character from the chart; the other three pass through
  // the heading, heading separator and column separator fields.
  command(con::K_ALT_H, {con::K_F10, con::K_F2, con::K_HOME, Down, Down, Down, Down, Down, Down, Right, Right, Right,
                         Right, Enter, Enter, Enter, Enter});
  EXPECT_TRUE(term().wasShownAt(1, 10, "\xDA\xC4 (Suffix separators with ~) \xC4"));
  EXPECT_TRUE(term().wasShownAt(2, 10, "\xB3 New column heading \x10  NAME"));
  EXPECT_TRUE(term().wasShownAt(3, 10, "\xB3 Heading separator  \x10  \xC4\xC2\xC4~"));
  EXPECT_TRUE(term().wasShownAt(4, 10, "\xB3 Column Separator   \x10   \xB3 ~"));
  EXPECT_TRUE(term().wasShownAt(5, 10, "\xC0\xC4 F2 = Ascii Table \xC4"));
  EXPECT_TRUE(term().wasShownAt(5, 56, "\xD9"));
  con::setKey(con::K_F10, nullptr);
  const con::Attr dialog = *con::parseColor("W+/RB");
  EXPECT_EQ(label, dialog);
  EXPECT_EQ(border, dialog);
  EXPECT_EQ(frame, dialog);
  EXPECT_EQ(field, con::enhancedAttr()) << "the field being edited takes the screen's colours";
  // Split for the same reason as the box title: A is a hex digit and would be swallowed by the
  // escape.
  EXPECT_EQ(column(1)->heading(), "\xC4" "AME");
  EXPECT_FALSE(column(1)->headSep().has_value()) << "the browse's separator is not stored";
  EXPECT_EQ(column(1)->colSep(), " \xB3 ") << "the column separator is stored even when it is the browse's";
  EXPECT_NE(term().text(6).find("\xC4" "AME"), std::string::npos) << screen();
}

TEST_F(Columns, HeadingSeparatorsAndTextsAsTyped) {
  const std::string sep = std::string(20, '=') + "#";  // 21 characters
  // Neither the heading nor its separator is followed by Enter: 78 and 21 characters fill their
  // fields, and a full field moves on by itself.
  command(con::K_ALT_H, typed(std::string(78, 'h')) + typed(sep) + K{con::K_CTRL_Y} + typed("a~b") +
                             K{Enter});
  EXPECT_EQ(column(1)->heading(), std::string(78, 'h'));
  EXPECT_EQ(column(1)->headSep(), sep);
  // The same reading as in the separator field test: the character after the tilde goes, the tilde
  // stays.
  EXPECT_EQ(column(1)->colSep(), "a~");
  EXPECT_NE(term().text(6).find("hhhh"), std::string::npos) << screen();
  // An emptied heading is empty, not the field name; Esc changes nothing.
  command(con::K_ALT_H, {con::K_CTRL_Y, Enter, Enter, Enter});
  EXPECT_EQ(column(1)->heading(), "");
  // The typed text is dropped with the whole dialog, so the heading stays empty and the separator
  // from the first edit survives.
  command(con::K_ALT_H, typed("zz") + K{Esc});
  EXPECT_EQ(column(1)->heading(), "");
  EXPECT_EQ(column(1)->headSep(), sep);
  // Ctrl-W keeps what was typed from any field.
  command(con::K_ALT_H, typed("Id") + K{con::K_CTRL_W});
  EXPECT_EQ(column(1)->heading(), "Id");
}

TEST_F(Columns, FootingDialogSitsOnTheBoxBottomLine) {
  // rf = min(20, 19) = 19: the dialog spans rows 19 to 23.
  command(con::K_ALT_F, typed("Total") + K{Enter} + typed("=~") + K{Enter});
  EXPECT_TRUE(term().wasShownAt(20, 10, "\xB3 New column footing \x10  "));
  EXPECT_TRUE(term().wasShownAt(21, 10, "\xB3 Footing separator  \x10  ~"));
  EXPECT_TRUE(term().wasShownAt(23, 10, "\xC0\xC4 F2 = Ascii Table \xC4"));
  EXPECT_EQ(column(1)->footing(), "Total");
  EXPECT_EQ(column(1)->footSep(), "=");
  EXPECT_FALSE(column(1)->colSep().has_value()) << "the footing dialog has no column separator";
  EXPECT_NE(term().text(19).find("Total"), std::string::npos) << screen();
  // A one-character separator is repeated across the column. Columns 3 to 10 are eight cells, well
  // inside the twelve of NAME.
  EXPECT_EQ(term().text(18, 3, 10), std::string(8, '=')) << "its own separator under it\n" << screen();
}

TEST_F(Columns, DefaultSeparatorsSetTheBrowses) {
  // The fields come in the order heading, footing, column. Each tilde ends its text and is not
  // stored.
  command(cmd::DEFAULT_SEPARATORS, K{con::K_CTRL_Y} + typed("-+-~") + K{Enter, con::K_CTRL_Y} + typed("=~") +
                                       K{Enter, con::K_CTRL_Y} + typed("|~") + K{Enter});
  EXPECT_TRUE(term().wasShownAt(2, 10, "\xB3 Heading separator \x10  "));
  EXPECT_TRUE(term().wasShownAt(4, 10, "\xB3 Column separator  \x10  "));
  EXPECT_EQ(B().headSep(), "-+-");
  EXPECT_EQ(B().footSep(), "=");
  EXPECT_EQ(B().colSep(), "|");
  EXPECT_NE(term().text(7, 3, 59).find("-+-"), std::string::npos) << screen();
  // The stored separator is a bare bar; the blanks on either side of it belong to the padded
  // cells.
  EXPECT_NE(term().text(8, 3, 59).find(" | "), std::string::npos) << screen();
  // Columns 3 to 59 are 57 cells, so the footing line runs unbroken across the window.
  EXPECT_EQ(term().text(19, 3, 59), std::string(57, '=')) << screen();
  // Monochrome: the dialog in "W/N"; Enter through the fields changes nothing.
  kv::model::KVISCOLOR(false);
  con::Attr label = 0;
  con::setKey(con::K_F10, [&] { label = con::cellAt(2, 12).attr; });
  // F10 samples the label's colour while the first field is open, then one Enter passes each of
  // the three fields.
  command(cmd::DEFAULT_SEPARATORS, {con::K_F10, Enter, Enter, Enter});
  con::setKey(con::K_F10, nullptr);
  EXPECT_EQ(label, *con::parseColor("W/N"));
  // The field shows "|~", which reads back as the same bar.
  EXPECT_EQ(B().colSep(), "|");
}

TEST_F(Columns, ClearHeadersAndFooters) {
  // The second Enter leaves the footing separator as offered.
  command(con::K_ALT_F, typed("Sum") + K{Enter, Enter});
  command(cmd::CLEAR_HEADERS, {'N'});
  EXPECT_EQ(headings(), (Strings{"NAME", "CITY", "AMOUNT", "ACTIVE"}));
  command(cmd::CLEAR_HEADERS, {Enter});
  EXPECT_TRUE(term().wasShown("Clear all headers?"));
  EXPECT_EQ(headings(), (Strings{"", "", "", ""}));
  // The command empties the browse's heading separator along with the columns' headings, but
  // leaves footings to their own command.
  EXPECT_EQ(B().headSep(), "");
  EXPECT_EQ(column(1)->footing(), "Sum");
  command(cmd::CLEAR_FOOTERS, {Enter});
  EXPECT_TRUE(term().wasShown("Clear all footers?"));
  EXPECT_EQ(column(1)->footing(), "");
  EXPECT_EQ(B().footSep(), "");
  // The heading and separator rows are gone, so the data moves up from row 8 to row 6.
  EXPECT_NE(term().text(6).find("Ann"), std::string::npos) << "data starts on the first row\n" << screen();
}

TEST_F(DesignerTest, MemoFieldsShowMemoAndTypedMemoExpressionsTheirText) {
  makeTable("NOTE.DBF", {{"NOTES", 'M', 10, 0}, {"CODE", 'C', 4, 0}},
            {{kv::Value::str("first line\r\nsecond"), kv::Value::str("A1")}});
  run(305, {}, "NOTE.DBF", "");
  kv::browse::TBrowse& b = *design().aBrowses[0];
  // Picked from the list: the constant '<memo>'.
  run(con::K_ALT_A, {Down, Down, Enter});
  // The table has two fields, so the appended column is the third.
  auto record = std::any_cast<ColumnRecord>(b.getColumn(3)->cargo());
  EXPECT_EQ(record.cContents, "'<memo>'");
  // Typed as an expression: the memo's text, cut to the width like any text.
  run(con::K_INS, {Enter, 'N', 'O', 'T', 'E', 'S', Enter});
  run(con::K_ALT_RIGHT);
  run(con::K_ALT_RIGHT);
  // Appending moved the cursor from 1 to 2, and inserting put the new column there with the cursor
  // on it.
  EXPECT_EQ(b.colPos(), 2);
  EXPECT_EQ(b.getColumn(2)->width(), 2);
  EXPECT_NE(term().text(8).find("<memo>"), std::string::npos) << screen();
  // At width 2, "first line" is cut to "fi".
  EXPECT_NE(term().text(8).find("fi"), std::string::npos) << screen();
}

TEST_F(Columns, ArrayWindowsOfferTheirElements) {
  command(con::K_ALT_N, {Enter, Esc});  // "<Array>", then Array Setup left as it opens
  // The checks below look at the new array window, so the test stops here if it did not become the
  // second one.
  ASSERT_EQ(design().NBP, 2);
  command(con::K_ALT_A, downs(2));
  EXPECT_EQ(B().colCount(), 2);
  // The first index, and the one inside np, is the window's number, 2; the last is the element
  // picked, 1. Columns over table fields keep array column 0 instead.
  EXPECT_EQ(record(2).cContents, "aArray[ 2][np[ 2]][ 1]");
  EXPECT_EQ(record(2).nArrayCol, 1);
  EXPECT_EQ(column(2)->width(), 1) << "a Char element takes its sample's length";
  EXPECT_EQ(column(2)->heading(), "") << "the element has no name yet";
  EXPECT_TRUE(term().wasShownAt(0, 55, "\xDA\xC4" "ARRAY"));
}

}  // namespace
