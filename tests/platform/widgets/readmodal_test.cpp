/*
 * Runs forms through READMODAL with scripted keys and checks the stored values, the screen and the
 * result. A Get ties a screen position to a variable or to a pair of accessors. The edit lives in
 * a buffer that is stored when the cursor leaves the field or a key action runs, and Esc abandons
 * it. Keys are therefore queued before the call, and the bound variables tell afterwards which
 * edits were kept.
 */
#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/widgets/get.h"
#include "widgets_fixture.h"

namespace kv::widgets::test {
namespace {

using namespace kv::console;

// A form of three 5-character fields on rows 3, 6 and 9, like the directories form.
class FormTest : public WidgetsTest {
 protected:
  // The fields are bound to these members, so the results can be read after the local list of
  // fields in run() is gone.
  Value a = Value::str("aaaaa"), b = Value::str("bbbbb"), c = Value::str("ccccc");
  std::vector<Get> form() { return {makeGet(3, 2, a), makeGet(6, 2, b), makeGet(9, 2, c)}; }
  ReadResult run() {
    std::vector<Get> gets = form();
    return READMODAL(gets);
  }
};

TEST_F(FormTest, EnterWalksTheFieldsAndEndsAfterTheLast) {
  type("A");
  keys({K_ENTER});
  type("B");
  keys({K_ENTER});
  type("C");
  keys({K_ENTER});
  ReadResult r = run();
  // Typing overwrites at the start of the field, so one letter replaces the first character and
  // the other four stay.
  EXPECT_EQ(a.text(), "Aaaaa");
  EXPECT_EQ(b.text(), "Bbbbb");
  EXPECT_EQ(c.text(), "Ccccc");
  EXPECT_TRUE(r.updated);
  EXPECT_EQ(r.lastKey, K_ENTER);
  EXPECT_EQ(lastKey(), K_ENTER);
  EXPECT_EQ(console::row(), maxRow() - 1);
  EXPECT_EQ(console::col(), 0);
}

TEST_F(FormTest, EscDiscardsOnlyTheCurrentFieldsEdit) {
  type("A");
  keys({K_DOWN});
  type("B");
  keys({K_ESC});
  ReadResult r = run();
  EXPECT_EQ(a.text(), "Aaaaa");  // took effect when the cursor left it
  EXPECT_EQ(b.text(), "bbbbb");
  EXPECT_EQ(r.lastKey, K_ESC);
  // The first field was stored before Esc, and that is enough to count the form as updated.
  EXPECT_TRUE(r.updated);
  EXPECT_EQ(row(6, 2, 6), "bbbbb");
}

TEST_F(FormTest, KeysThatLeaveTheFormKeepTheCurrentEdit) {
  for (int leave : {K_PGDN, K_PGUP, K_CTRL_W}) {
    SCOPED_TRACE(leave);
    SetUp();
    // SetUp() renews the terminal and the settings but not the values, so the field is put back by
    // hand.
    a = Value::str("aaaaa");
    type("A");
    keys({leave});
    ReadResult r = run();
    EXPECT_EQ(a.text(), "Aaaaa");
    EXPECT_EQ(r.lastKey, leave);
  }
}

TEST_F(FormTest, UpAndDownStopAtTheEndsUnlessReadExitIsOn) {
  // Up has nowhere to go and 'A' lands in the first field. Two Downs reach the third field, and
  // the third Down stays there for 'C'. Ctrl-Home enters the first field at its start, so Right
  // steps over the 'A' and 'X' becomes the second character.
  keys({K_UP});
  type("A");
  keys({K_DOWN, K_DOWN, K_DOWN});
  type("C");
  keys({K_CTRL_HOME, K_RIGHT});
  type("X");
  keys({K_CTRL_W});
  run();
  EXPECT_EQ(a.text(), "AXaaa");  // Ctrl-Home re-entered the first field
  EXPECT_EQ(c.text(), "Ccccc");

  READEXIT(true);
  keys({K_UP});
  ReadResult r = run();
  EXPECT_EQ(r.lastKey, K_UP);
  EXPECT_FALSE(r.updated);
  // Two Downs reach the last field and the third now leaves the form, which uses up the queue.
  keys({K_DOWN, K_DOWN, K_DOWN});
  EXPECT_EQ(run().lastKey, K_DOWN);
  EXPECT_EQ(term->keysLeft(), 0u);
}

TEST_F(FormTest, TypingPastTheEndMovesToTheNextField) {
  a = Value::str("aa");
  type("xyz");
  keys({K_ESC});
  run();
  EXPECT_EQ(a.text(), "xy");
  EXPECT_EQ(b.text(), "bbbbb");  // 'z' was typed there, then abandoned
}

TEST_F(FormTest, WhenSkipsAndValidHolds) {
  std::vector<Get> gets = form();
  gets[1].when = [] { return false; };
  int validCalls = 0;
  // The first call refuses and the second accepts, so the count shows that validation ran once per
  // Enter.
  gets[0].valid = [&] { return ++validCalls > 1; };
  type("X");
  keys({K_ENTER});  // refused: the cursor stays in the first field
  type("Y");
  keys({K_ENTER});  // accepted; the second field is skipped
  type("C");
  keys({K_ESC});
  READMODAL(gets);
  EXPECT_EQ(validCalls, 2);
  // The refused Enter left the cursor behind 'X', so 'Y' went to the second position.
  EXPECT_EQ(a.text(), "XYaaa");
  EXPECT_EQ(b.text(), "bbbbb");
  EXPECT_EQ(c.text(), "ccccc");
}

TEST_F(FormTest, FieldThatCannotShowItsValueLeavesTheScreenWorking) {
  Value nothing;  // NIL has no display form
  std::vector<Get> gets{makeGet(3, 2, a), makeGet(6, 2, nothing)};
  keys({K_ENTER});
  // The error must not leave an open level of display buffering or an active field behind, or both
  // would carry over into whatever runs next.
  EXPECT_THROW(READMODAL(gets), RuntimeError);
  EXPECT_EQ(dispCount(), 0);  // output reaches the terminal again
  EXPECT_FALSE(getActive().has_value());
}

TEST_F(FormTest, EmptyFormReturnsAtOnce) {
  std::vector<Get> none;
  keys({K_ENTER});
  ReadResult r = READMODAL(none);
  EXPECT_FALSE(r.updated);
  // The Enter is still queued, so the call returned without reading a key.
  EXPECT_EQ(term->keysLeft(), 1u);
}

TEST_F(FormTest, FieldColoursFollowTheColourSlots) {
  // Default colours: every field reverse video.
  keys({K_F10, K_ESC});
  Attr first = 0, second = 0;
  setKey(K_F10, [&] {
    first = attr(3, 2);
    second = attr(6, 2);
  });
  run();
  EXPECT_EQ(first, 0x70);
  EXPECT_EQ(second, 0x70);

  // The two empty entries skip the third and fourth slots; the fifth is the unselected colour.
  setColor("W/B,GR+/R,,,W/N");
  keys({K_DOWN, K_F10, K_ESC});
  run();
  EXPECT_EQ(first, 0x07);   // inactive: unselected slot
  EXPECT_EQ(second, 0x4E);  // active: enhanced slot

  // The field's own colours: unselected, then enhanced.
  std::vector<Get> gets = form();
  gets[0].color = "W+/B, N/W";
  gets[1].color = "GR+/B";
  keys({K_F10, K_DOWN, K_F10, K_ESC});
  std::vector<Attr> seen;
  setKey(K_F10, [&] {
    seen.push_back(attr(3, 2));
    seen.push_back(attr(6, 2));
  });
  READMODAL(gets);
  setKey(K_F10, {});
  // The values come in pairs, one pair per F10. At first the first field is active in N/W, 0x70,
  // and after Down it is inactive in W+/B, 0x1F. The second field names a single colour, which
  // serves for both states and stays 0x1E.
  EXPECT_EQ(seen, (std::vector<Attr>{0x70, 0x1E, 0x1F, 0x1E}));
}

TEST_F(FormTest, LabelsAndSayGetPlacement) {
  setColor("W+/RB,N/W");
  Value dir = Value::str("C:\\DATA");
  // "Directory" takes columns 10 to 18 and one blank follows, so the field itself starts at column
  // 20.
  std::vector<Get> gets{sayGet(4, 10, "Directory", dir)};
  Get labelled = makeGet(8, 12, b);
  labelled.label = Label{7, 12, "Index Directory (*.NTX)", "W/N"};
  gets.push_back(labelled);
  keys({K_ESC});
  READMODAL(gets);
  EXPECT_EQ(row(4, 10, 26), "Directory C:\\DATA");
  EXPECT_EQ(attr(4, 10), 0x5F);  // the standard colour
  EXPECT_EQ(attr(4, 20), 0x70);  // the field, inactive
  EXPECT_EQ(row(7, 12, 34), "Index Directory (*.NTX)");
  EXPECT_EQ(attr(7, 12), 0x07);
}

TEST_F(FormTest, ScrollingFieldShowsTheCursorsPart) {
  Value heading = Value::str(std::string(78, ' '));
  std::vector<Get> gets{makeGet(2, 30, heading, "@S21")};
  std::string typed = "abcdefghijklmnopqrstuvwxy";  // 25 characters
  type(typed);
  keys({K_F10, K_ENTER});
  std::string shown;
  int cursorCol = 0;
  setKey(K_F10, [&] {
    shown = row(2, 30, 50);
    cursorCol = console::col();
  });
  READMODAL(gets);
  setKey(K_F10, {});
  // The field shows 21 columns. After 25 characters the cursor is at offset 25 and must stay
  // visible, so the view starts at offset 25 - 20 = 5, the "f", and the cursor stands in the last
  // column, 30 + 20 = 50.
  EXPECT_EQ(shown, "fghijklmnopqrstuvwxy ");
  EXPECT_EQ(cursorCol, 50);
  EXPECT_EQ(heading.text(), typed + std::string(53, ' '));
  EXPECT_EQ(row(2, 30, 51), "abcdefghijklmnopqrstu ");  // inactive: the first 21
}

TEST_F(FormTest, KeyActionSeesTheEditAndTypesIntoTheField) {
  // The character-chart pattern: the action reads the character under the
  // cursor and puts a key in the buffer, which arrives as if typed.
  Value v = Value::str("abc  ");
  std::vector<Get> gets{makeGet(1, 1, v)};
  std::string varSeen;
  std::optional<ActiveField> active;
  setKey(K_F2, [&] {
    varSeen = v.text();
    active = getActive();
    // This key is read before the scripted Enter, so it replaces the 'b' at position 1, where the
    // cursor stood after 'X'.
    pushKey(0xC4);
  });
  type("X");
  keys({K_F2, K_ENTER});
  ReadResult r = READMODAL(gets);
  setKey(K_F2, {});
  EXPECT_EQ(varSeen, "Xbc  ");
  ASSERT_TRUE(active.has_value());
  EXPECT_EQ(active->buffer, "Xbc  ");
  EXPECT_EQ(active->pos, 1);
  // The literal is split because a hex escape takes every hex digit after it and would swallow the
  // 'c'.
  EXPECT_EQ(v.text(), "X\xC4" "c  ");
  EXPECT_TRUE(r.updated);
  EXPECT_FALSE(getActive().has_value());
}

TEST_F(FormTest, ScoreboardShowsInsertModeOnlyWhenOn) {
  keys({K_INS, K_ESC});
  run();
  EXPECT_TRUE(READINSERT());
  EXPECT_EQ(row(0, 60, 62), "Ins");

  // This also puts insert mode back to off; otherwise the second Ins would switch it off instead
  // of on.
  SetUp();
  setScoreboard(false);
  keys({K_INS, K_ESC});
  run();
  EXPECT_TRUE(READINSERT());
  EXPECT_EQ(row(0), std::string(80, ' '));
}

TEST_F(FormTest, NumberIsShownRightAlignedAfterEditing) {
  Value n = Value::num(123.45, 7, 2);
  std::vector<Get> gets{makeGet(5, 5, n, "9999.99")};
  // The first digit typed into a number replaces the old value as a whole, so 123.45 becomes 7.00
  // and not 723.45.
  type("7");
  keys({K_ENTER});
  READMODAL(gets);
  EXPECT_EQ(row(5, 5, 11), "   7.00");
  EXPECT_DOUBLE_EQ(n.toDouble(), 7.0);
}

TEST_F(FormTest, CellEditorReadsAndWritesThroughItsAccessors) {
  // One field at the cursor over an array element, as a browse cell is edited.
  Array row = {Value::str("NAME      "), Value::num(12.5, 12, 1)};
  int stores = 0;
  auto cell = [&](int i) {
    // The index is captured by value because the parameter is gone when the accessors run, while
    // the array and the counter are captured by reference so that the test sees the stores.
    return makeGet(
        7, 20, [&, i] { return row[i]; },
        [&, i](const Value& v) {
          row[i] = v;
          ++stores;
        });
  };
  std::vector<Get> gets{cell(1)};
  gets[0].color = "W+/B, N/W";
  type("42");
  keys({K_ENTER});
  EXPECT_TRUE(READMODAL(gets).updated);
  EXPECT_EQ(stores, 1);
  EXPECT_DOUBLE_EQ(row[1].toDouble(), 42.0);
  // The local array hides the fixture's function of the same name, hence the qualifier. The number
  // fills its width of 12, columns 20 to 31.
  EXPECT_EQ(FormTest::row(7, 20, 31), "        42.0");  // the number's default form
  EXPECT_EQ(attr(7, 20), 0x1F);

  std::vector<Get> untouched{cell(0)};
  keys({K_RIGHT, K_ENTER});
  EXPECT_FALSE(READMODAL(untouched).updated);
  EXPECT_EQ(stores, 1);  // nothing typed: nothing stored
}

}  // namespace
}  // namespace kv::widgets::test
