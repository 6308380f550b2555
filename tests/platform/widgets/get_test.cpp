/*
 * Edits one field at a time by running READMODAL over a script of keys, then checks the variable
 * behind the field. makeGet ties the field to a Value owned by the test, and the result is read
 * from that Value after READMODAL returns. The whole script, including corrections after a refused
 * entry, is queued first. A key that fills the last position can end the read by itself, so some
 * scripts have no Enter.
 */
#include "platform/widgets/get.h"

#include <gtest/gtest.h>

#include "platform/date.h"
#include "platform/expr/textform.h"
#include "widgets_fixture.h"

namespace kv::widgets::test {
namespace {

using namespace kv::console;

// One field edited by a script of keys; Enter on the only field ends the READ.
struct EditCase {
  const char* name;
  Value start;
  const char* picture;
  std::vector<int> keys;  // codes; printable characters as their byte values
  std::string expect;     // the variable afterwards in its default text form
};

std::vector<int> chars(std::string_view s) { return {s.begin(), s.end()}; }
// Lets the cases below join typed text and cursor keys into one script.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The conversion result is used unchecked, so the arguments must form a real calendar date.
Value date(int y, int m, int d) { return Value::date(*julianFromCivil(y, m, d)); }

class EditTest : public WidgetsTest {};

TEST_F(EditTest, KeysChangeTheVariableAsTheRuntimeDoes) {
  // Text keeps the length of its starting value, so shortened results end in blanks. Numbers are
  // edited in place: 123.45 shows as " 123.45", so after one Right the 5 replaces the 1 and gives
  // 523.45. A first key that is not a cursor key clears the number instead. A rejected key leaves
  // the cursor where it was, so "x5" in template 999 puts the 5 in the first position.
  const std::vector<EditCase> cases = {
      {"overstrike", Value::str("hello"), "", chars("J") + std::vector{K_ENTER}, "Jello"},
      {"ctrl-y from third", Value::str("ABCDEFGH"), "", {K_RIGHT, K_RIGHT, K_CTRL_Y, K_ENTER}, "AB      "},
      {"del shifts left", Value::str("abcd"), "", {K_RIGHT, K_DEL, K_ENTER}, "acd "},
      {"end then backspace", Value::str("ab  "), "", {K_END, K_BS, K_ENTER}, "a   "},
      {"ctrl-t deletes word", Value::str("one two"), "", {K_CTRL_T, K_ENTER}, "two    "},
      {"ctrl-backspace", Value::str("one two  "), "", {K_END, K_CTRL_BS, K_ENTER}, "one      "},
      {"ctrl-u undoes", Value::str("keep"), "", chars("xy") + std::vector{K_CTRL_U, K_ENTER}, "keep"},
      {"@K clears on first key", Value::str("hello"), "@K", chars("J") + std::vector{K_ENTER}, "J    "},
      {"@K not after a cursor key", Value::str("hello"), "@K", std::vector{K_RIGHT} + chars("J") + std::vector{K_ENTER},
       "hJllo"},
      {"@! upper-cases", Value::str("abc"), "@!", chars("x") + std::vector{K_ENTER}, "XBC"},
      {"@A letters only", Value::str("ab"), "@A", chars("1x") + std::vector{K_ENTER}, "xb"},
      {"template 9 takes digits", Value::str("abc"), "999", chars("x5") + std::vector{K_ENTER}, "5bc"},
      {"@R literals not stored", Value::str("12345678"), "@R 99-99-99", chars("9") + std::vector{K_ENTER},
       "92345678"},
      {"number cleared by first key", Value::num(123.45, 7, 2), "9999.99", chars("7") + std::vector{K_ENTER},
       "   7.00"},
      {"number after a cursor key", Value::num(123.45, 7, 2), "9999.99",
       std::vector{K_RIGHT} + chars("5") + std::vector{K_ENTER}, " 523.45"},
      {"decimal point jumps", Value::num(123.45, 7, 2), "9999.99", chars("1.5") + std::vector{K_ENTER}, "   1.50"},
      {"point as first key clears too", Value::num(123.45, 7, 2), "9999.99", chars(".5") + std::vector{K_ENTER},
       "   0.50"},
      {"point after a cursor key keeps", Value::num(123.45, 7, 2), "9999.99",
       std::vector{K_LEFT} + chars(".6") + std::vector{K_ENTER}, " 123.65"},
      {"point without decimals", Value::integer(42), "99", chars(".") + std::vector{K_ENTER}, "        42"},
      {"minus makes negative", Value::integer(0), "999", chars("-5") + std::vector{K_ENTER}, "        -5"},
      {"default numeric template", Value::integer(25), "", chars("3") + std::vector{K_ENTER}, "         3"},
      {"number rejects letters", Value::integer(25), "99", chars("a4") + std::vector{K_ENTER}, "         4"},
            // Filling the last position leaves the field (and here the READ).
      {"logical y is true", Value::logical(false), "", chars("xy"), "T"},
      {"logical n is false", Value::logical(true), "", chars("n"), "F"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // The edit writes into this copy, which leaves the constant case as it is.
    Value v = c.start;
    for (int k : c.keys) term->pushKey(k);
    std::vector<Get> gets{makeGet(5, 10, v, c.picture)};
    ReadResult r = READMODAL(gets);
    EXPECT_EQ(expr::displayText(v), c.expect);
    // The last key of the script must be the one that ended the read, whether that is Enter or a
    // character that filled the field.
    EXPECT_EQ(r.lastKey, c.keys.back());
    EXPECT_EQ(term->keysLeft(), 0u);
  }
}

TEST_F(EditTest, InsertModePushesCharactersOffTheEnd) {
  // The field stays four characters wide, so inserting X at the front moves the others right and
  // the d is lost.
  READINSERT(true);
  Value v = Value::str("abcd");
  type("X");
  keys({K_ENTER});
  std::vector<Get> gets{makeGet(1, 1, v)};
  READMODAL(gets);
  EXPECT_EQ(v.text(), "Xabc");
}

TEST_F(EditTest, DateFieldAcceptsDigitsAndChecksTheDate) {
  Value v = Value::date(0);
  // Only digits are typed; the separators are skipped, and 12, 31 and 99 become December 31st,
  // 1999.
  type("123199");  // typing the last position leaves the field
  std::vector<Get> gets{makeGet(1, 1, v)};
  ReadResult r = READMODAL(gets);
  EXPECT_EQ(v.dateValue(), date(1999, 12, 31).dateValue());
  EXPECT_TRUE(r.updated);

  // Two-digit years fall in the 1900s; an impossible date stays in the field
  // with a message until it is corrected.
  Value w = date(1999, 1, 1);
  type("0230");
  keys({K_ENTER});          // refused: February 30th
  keys({K_HOME});
  // After the refusal the field still holds the edited text. Home and four digits replace month
  // and day, and the year 99 from the starting value remains.
  type("0301");
  keys({K_ENTER});
  std::vector<Get> g2{makeGet(1, 1, w)};
  READMODAL(g2);
  EXPECT_EQ(w.dateValue(), date(1999, 3, 1).dateValue());
}

TEST_F(EditTest, ImpossibleDateIsRefusedWithAMessage) {
  READINSERT(true);
  Value v = date(2000, 1, 1);
  type("1345");  // inserted: "13/45/00"
  // Enter is refused, F10 then captures the message, F11 shows what the row holds one key later,
  // and Esc leaves the field without storing the edit.
  keys({K_ENTER, K_F10, K_F11, K_ESC});
  std::string scoreRow, afterNextKey;
  // Starts at -1 because the expected position is 0; without the handler the check would otherwise
  // pass.
  int col = -1;
  setKey(K_F10, [&] {
    scoreRow = row(0, 60, 79);
    col = getActive()->pos;
  });
  setKey(K_F11, [&] { afterNextKey = row(0, 60, 79); });
  std::vector<Get> gets{makeGet(3, 1, v)};
  ReadResult r = READMODAL(gets);
  // Both handlers refer to local variables, so they are unbound before the test returns.
  setKey(K_F10, {});
  setKey(K_F11, {});
  EXPECT_EQ(scoreRow, "Invalid Date        ");  // over the insert indicator
  EXPECT_EQ(afterNextKey, "Ins                 ");
  EXPECT_EQ(col, 0);  // back at the start of the field
  EXPECT_EQ(v.dateValue(), date(2000, 1, 1).dateValue());
  EXPECT_EQ(r.lastKey, K_ESC);
  EXPECT_FALSE(r.updated);
}

TEST_F(EditTest, BlankDateIsTheEmptyDate) {
  Value v = date(2000, 1, 1);
  // Ctrl-Y at the first position blanks the whole field. Unlike an impossible date, a blank one is
  // accepted, stored as the empty date and counted as an update.
  keys({K_CTRL_Y, K_ENTER});
  std::vector<Get> gets{makeGet(3, 1, v)};
  EXPECT_TRUE(READMODAL(gets).updated);
  EXPECT_TRUE(v.dateValue().empty());
}

}  // namespace
}  // namespace kv::widgets::test
