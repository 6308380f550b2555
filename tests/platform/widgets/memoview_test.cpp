/*
 * Checks the memo line splitter directly and the memo viewer through scripted keys on an in-memory
 * terminal. The viewer tests queue their keys first, then call MEMOEDIT, which runs until a key or
 * a callback answer ends it, and then look at the screen it left. Control comes back to the test
 * at the end of the run, so what happens in between is captured by a key action on F10 or by the
 * callback.
 */
#include "platform/widgets/memoview.h"

#include <gtest/gtest.h>

#include "widgets_fixture.h"

namespace kv::widgets::test {
namespace {

using namespace kv::console;

TEST(MemoLines, WrapsAtBlanksAndHardLineEnds) {
  struct Case {
    const char* text;
    int length;
    std::vector<std::string> lines;
  };
  // At length 5 "aaa bbb" breaks after its blank, which stays on the first line, while the blank
  // in "hello world" falls just past the full line and is dropped. A word longer than the length
  // is cut: ten letters at 4 give 4, 4 and 2. A final line end adds no empty line, but an empty
  // line in the middle counts. The tab fills up to column 4, and 0x8D with a line feed is a soft
  // break that joins the text.
  const std::vector<Case> cases = {
      {"aaa bbb", 5, {"aaa ", "bbb"}},
      {"hello world", 5, {"hello", "world"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"one two three", 20, {"one two three"}},
      {"one\r\ntwo\r\n\r\nthree\r\n", 10, {"one", "two", "", "three"}},
      {"x\ny", 10, {"x", "y"}},
      {"a\tb", 10, {"a   b"}},
      {"ab \x8D\ncd", 10, {"ab cd"}},
      {"", 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(memoLines(c.text, c.length), c.lines);
  }
}

// Twelve lines "line 1" ... "line 12" in a 5-row window on rows 5 to 9.
class MemoTest : public WidgetsTest {
 protected:
  std::string text;
  void SetUp() override {
    WidgetsTest::SetUp();
    text.clear();
    for (int i = 1; i <= 12; ++i) text += "line " + std::to_string(i) + "\r\n";
  }
  std::vector<std::string> window() const {
    std::vector<std::string> out;
    for (int r = 5; r <= 9; ++r) out.push_back(row(r, 10, 29));
    return out;
  }
  // Columns 10 to 29 read back as 20 cells, so an expected line needs its trailing blanks.
  static std::string pad(std::string s) {
    s.resize(20, ' ');
    return s;
  }
};

TEST_F(MemoTest, ShowsTheTextAndEndsWithEsc) {
  setColor("W+/RB");
  std::vector<std::string> shown;
  setKey(K_F10, [&] { shown = window(); });
  keys({K_F10, K_ESC});
  EXPECT_EQ(MEMOEDIT(text, 5, 10, 9, 29), text);
  // The action refers to a local variable and has to be removed before that goes out of scope.
  setKey(K_F10, {});
  EXPECT_EQ(shown, (std::vector<std::string>{pad("line 1"), pad("line 2"), pad("line 3"), pad("line 4"),
                                             pad("line 5")}));
  // W+ is foreground 15 and RB background 5, so the attribute is 5 * 16 + 15 = 0x5F.
  EXPECT_EQ(attr(5, 10), 0x5F);
  EXPECT_EQ(lastKey(), K_ESC);
}

TEST_F(MemoTest, CallbackFollowsTheCursorLine) {
  struct Call {
    int mode, line, col;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
  MemoFunc f = [&](int mode, int line, int col) {
    calls.push_back({mode, line, col});
    return int(ME_DEFAULT);
  };
  // A 0 is a moment with no key waiting.
  keys({0, K_DOWN, 0, K_DOWN, K_PGDN, 0, K_CTRL_PGDN, 0, K_UP, 0, K_END, 0, K_ESC});
  MEMOEDIT(text, 5, 10, 9, 29, f);
  std::vector<Call> expect = {
      {ME_INIT, 1, 0},  {ME_IDLE, 1, 0},  {ME_IDLE, 6, 0},  {ME_IDLE, 12, 0}, {ME_IDLE, 12, 7},
      {ME_IDLE, 7, 7},  {ME_IDLE, 7, 6},  {ME_UNKEY, 7, 6},
  };
  EXPECT_EQ(calls, expect);
  EXPECT_EQ(window()[0], pad("line 7"));
  EXPECT_EQ(window()[4], pad("line 11"));
}

TEST_F(MemoTest, AnswersOfTheCallback) {
  // Ignoring Esc keeps the viewer open; answering 27 to another key ends it.
  int escapes = 0;
  MemoFunc f = [&](int mode, int, int) {
    if (mode != ME_UNKEY) return int(ME_DEFAULT);
    if (lastKey() == K_ESC) return ++escapes == 1 ? int(ME_IGNORE) : int(ME_DEFAULT);
    if (lastKey() == 'q') return 27;
    return int(ME_DEFAULT);
  };
  keys({K_ESC, 'x', 'q', 'z'});
  MEMOEDIT(text, 5, 10, 9, 29, f);
  EXPECT_EQ(escapes, 1);
  // The unread 'z' stays at the head of the queue, so the next call reads it before the keys added
  // below.
  EXPECT_EQ(term->keysLeft(), 1u);

  keys({K_DOWN, K_CTRL_W});  // without a callback 'z' is ignored and Ctrl-W ends
  MEMOEDIT(text, 5, 10, 9, 29);
  EXPECT_EQ(lastKey(), K_CTRL_W);
}

TEST_F(MemoTest, LettersDoNotMoveTheCursorUnlessTheCallbackAsks) {
  // 'e' has the code of the bottom-right answer; as a key it is only text.
  int r = -1, c = -1;
  setKey(K_F10, [&] {
    // The qualifier is needed: a plain row would find the fixture's own function, which reads
    // screen text.
    r = console::row();
    c = console::col();
  });
  keys({K_RIGHT, 'e', K_F10, K_ESC});
  MEMOEDIT(text, 5, 10, 9, 29);
  EXPECT_EQ(r, 5);
  EXPECT_EQ(c, 11);

  MemoFunc f = [](int mode, int, int) {
    return mode == ME_UNKEY && lastKey() == 'e' ? int(ME_BOTTOMRIGHT) : int(ME_DEFAULT);
  };
  keys({K_RIGHT, 'e', K_F10, K_ESC});
  MEMOEDIT(text, 5, 10, 9, 29, f);
  setKey(K_F10, {});
  EXPECT_EQ(r, 9);       // the window's last row: "line 5"
  EXPECT_EQ(c, 10 + 6);  // after its last character
}

TEST_F(MemoTest, WrapsOneColumnInsideTheWindowOrScrollsALongerLine) {
  // Columns 10 to 29: the default line length is 29 - 10 = 19.
  std::string longLine = "The quick brown fox jumps over the lazy dog";
  keys({K_ESC});
  MEMOEDIT(longLine, 5, 10, 9, 29);
  EXPECT_EQ(window()[0], pad("The quick brown fox"));
  EXPECT_EQ(window()[1], pad("jumps over the lazy"));
  EXPECT_EQ(window()[2], pad("dog"));

  keys({K_ESC});
  MEMOEDIT(longLine, 5, 10, 9, 29, {}, 20);
  EXPECT_EQ(window()[0], pad("The quick brown fox "));
  EXPECT_EQ(window()[1], pad("jumps over the lazy "));

  keys({K_END, K_ESC});
  // The text has 43 characters and End puts the cursor behind them. The window shows 20 columns
  // with the cursor in the last, so it starts at 43 - 19 = 24, the "s" of "jumps".
  MEMOEDIT(longLine, 5, 10, 9, 29, {}, 60);
  EXPECT_EQ(window()[0], "s over the lazy dog ");
  EXPECT_EQ(console::col(), 29);
}

}  // namespace
}  // namespace kv::widgets::test
