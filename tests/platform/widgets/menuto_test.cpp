/*
 * Queues prompts and keys for MENUTO and checks the choice, the colours and the message line.
 * PROMPT adds to a pending list that MENUTO uses up, so prompts must be issued again before
 * another menu. The result is the number of the chosen prompt, or 0 after Esc or with nothing
 * pending.
 */
#include "platform/widgets/menuto.h"

#include <gtest/gtest.h>

#include "widgets_fixture.h"

namespace kv::widgets::test {
namespace {

using namespace kv::console;

// The five choices of a box-type menu.
class MenuTest : public WidgetsTest {
 protected:
  int menu(std::initializer_list<int> codes, int start = 1) {
    PROMPT(5, 2, "\xB3  \xB3", "single");
    PROMPT(5, 8, "\xBA  \xBA", "double");
    PROMPT(5, 14, " Mixed", "mixed");
    PROMPT(5, 22, "Other");
    PROMPT(5, 28, "NO BORDER", "none");
    keys(codes);
    int choice = start;
    // The variable goes in as the starting prompt and comes out as the choice, so it must agree
    // with the return value.
    int result = MENUTO(choice);
    EXPECT_EQ(result, choice);
    return result;
  }
};

TEST_F(MenuTest, KeysChooseAPrompt) {
  struct Case {
    std::vector<int> keys;
    int start, expect;
  };
  // The page keys accept the current prompt as Enter does, and a matching letter chooses at once.
  const std::vector<Case> cases = {
      {{K_ENTER}, 1, 1},
      {{K_RIGHT, K_DOWN, K_ENTER}, 1, 3},
      {{K_UP, K_LEFT, K_ENTER}, 1, 1},      // stops at the first
      {{K_END, K_DOWN, K_PGDN}, 1, 5},      // stops at the last
      {{K_END, K_HOME, K_PGUP}, 1, 1},
      {{K_ENTER}, 4, 4},
      {{K_ENTER}, 9, 1},                    // out of range starts on the first
      {{K_ESC}, 3, 0},
      {{'m'}, 1, 3},                        // first letter, leading blanks ignored
      {{'N'}, 1, 5},
      {{'n'}, 1, 5},
      {{'q', K_ENTER}, 2, 2},               // no prompt starts with it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    // A new terminal for each case starts with an empty queue. The keys are pushed directly
    // because menu() takes an initializer list, which cannot be made from a vector.
    SetUp();
    for (int k : c.keys) term->pushKey(k);
    EXPECT_EQ(menu({}, c.start), c.expect);
    EXPECT_EQ(term->keysLeft(), 0u);
    EXPECT_EQ(lastKey(), c.keys.back());
  }
}

TEST_F(MenuTest, WrapAndThePendingListIsCleared) {
  setWrap(true);
  EXPECT_EQ(menu({K_UP, K_ENTER}), 5);
  EXPECT_EQ(menu({K_DOWN, K_ENTER}, 5), 1);
  int choice = 2;
  EXPECT_EQ(MENUTO(choice), 0);  // nothing pending any more
  EXPECT_EQ(choice, 0);
}

TEST_F(MenuTest, BarInTheEnhancedColourAndMessages) {
  setColor("W/B,GR+/R");
  setMessage(23, true);
  std::vector<Attr> seen;
  std::string message;
  setKey(K_F10, [&] {
    seen = {attr(5, 2), attr(5, 8), attr(5, 28)};
    message = row(23);
  });
  EXPECT_EQ(menu({K_DOWN, K_F10, K_ENTER}), 2);
  setKey(K_F10, {});
  // W/B is 0x17 and GR+/R is 0x4E; Down has moved the bar to the second prompt.
  EXPECT_EQ(seen, (std::vector<Attr>{0x17, 0x4E, 0x17}));
  // "double" is centred: (80 - 6) / 2 = 37 blanks on either side.
  EXPECT_EQ(message, std::string(37, ' ') + "double" + std::string(37, ' '));
  EXPECT_EQ(row(5, 28, 36), "NO BORDER");
}

TEST_F(MenuTest, KeyActionSeesTheCurrentChoice) {
  PROMPT(1, 1, "One");
  PROMPT(2, 1, "Two");
  int choice = 1;
  int seen = 0;
  // MENUTO updates the caller's variable as the bar moves, so the action reads 2 before Enter is
  // pressed.
  setKey(K_F10, [&] { seen = choice; });
  keys({K_DOWN, K_F10, K_ENTER});
  EXPECT_EQ(MENUTO(choice), 2);
  setKey(K_F10, {});
  EXPECT_EQ(seen, 2);
}

}  // namespace
}  // namespace kv::widgets::test
