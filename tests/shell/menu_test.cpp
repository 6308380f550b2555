/*
 * Drives the pull-down menu with scripted keys on an in-memory terminal and checks what is drawn,
 * which command codes come out and what is left on the screen. The fixture builds the program's
 * menu tree around a designer that only logs codes. RKMENU returns only once the menu is left, so
 * an open menu is observed from inside: through the frame saved at each key read, or the cells
 * copied when F1 calls the help handler. Each script must therefore end with whatever closes the
 * menu: Esc, or an entry that leaves it.
 */
#include "shell/menu.h"

#include <gtest/gtest.h>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/console/memory_terminal.h"
#include "shell/mainmenu.h"
#include "shell/model/display.h"

namespace kv::shell {
namespace {

namespace con = kv::console;
using namespace kv::console;

// A memory terminal that keeps the attributes of the frame shown at each key wait.
struct SnapTerminal : MemoryTerminal {
  // One flat frame per key read, row by row: the cell at row r, column c is element r * 80 + c.
  std::vector<std::vector<Attr>> waits;
  // The frame is saved before the key is handed over, so waits[0] is the menu as first drawn and
  // waits[1] is what the first key made of it.
  int readKey(int timeoutMs) override {
    std::vector<Attr> frame;
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) frame.push_back(attr(r, c));
    waits.push_back(frame);
    return MemoryTerminal::readKey(timeoutMs);
  }
};

// The program's menu tree over a designer that records the codes it is given.
struct MenuFixture : ::testing::Test {
  // Borrowed: SetUp gives the terminal itself to the console and keeps this pointer for pushing
  // keys and reading frames.
  SnapTerminal* term = nullptr;
  std::vector<int> codes;
  // The tree writes to this variable when an entry's answer becomes the main loop's key, so tests
  // can read it after an action.
  int currentKey = 0;
  MainMenu menu;
  // Grows in step with cellsAtHelp: shot n of the cells belongs to help key n.
  std::vector<std::string> helpShown;
  std::vector<std::vector<Cell>> cellsAtHelp;

  void SetUp() override {
    auto snap = std::make_unique<SnapTerminal>();
    term = snap.get();
    con::install(std::move(snap));
    model::KVISCOLOR(true);
    menu = buildMainMenu(
        [this](int code) {
          // The code comes back as the answer, so an entry that passes its answer on leaves its
          // own code in currentKey, as 518 for "Load Browse".
          codes.push_back(code);
          return code == 27 ? 27 : code;
        },
        currentKey);
    // The cells are copied inside the handler because the menu is still up then; once RKMENU
    // returns, the covered screen is back.
    setHelpHandler([this](const std::string& key) {
      helpShown.push_back(key);
      std::vector<Cell> cells;
      for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) cells.push_back(con::cellAt(r, c));
      cellsAtHelp.push_back(cells);
    });
  }
  // The handler captures this fixture, so it is taken out before the fixture is destroyed.
  void TearDown() override { setHelpHandler(nullptr); }

  // The cast to char lets line-drawing codes above 127 compare equal to literals such as "\xDA".
  // Row 2, column 9 starts at cell 169.
  std::string textAtHelp(size_t shot, int row, int col, size_t len) const {
    std::string t;
    for (size_t i = 0; i < len; ++i) t += static_cast<char>(cellsAtHelp[shot][row * 80 + col + i].ch);
    return t;
  }

  // pad counts from 1, while menu.bar and menu.entries count from 0. A leftover key means the menu
  // closed earlier than the script expected.
  void run(int pad, std::initializer_list<int> keys) {
    term->pushKeys(keys);
    RKMENU(menu.bar, menu.hotKeys, menu.entries, pad, 0);
    EXPECT_EQ(term->keysLeft(), 0u) << "the menu did not read every scripted key";
  }
};

TEST_F(MenuFixture, BarGeometryPadsAndLabels) {
  // F1 on the first Quit-free pad shows help while the bar and pull-down are drawn;
  // the Generation pull-down leaves the label row free left of column 52.
  run(7, {K_F1, K_ESC, K_ESC});
  ASSERT_EQ(helpShown, std::vector<std::string>{"F9_KEYS"});
  const int padCols[] = {2, 9, 16, 25, 35, 44, 52, 65};
  // Each label is centred under its pad, rounding down: " File " is 6 wide at column 9, so "F2"
  // starts at 9 + (6 - 2) / 2 = 11, and "F10" under " Quit " at 65 + (6 - 3) / 2 = 66.
  const int labelCols[] = {4, 11, 19, 28, 38, 46, 57, 66};
  const char* labels[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F9", "F10"};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(textAtHelp(0, 1, padCols[i], menu.bar[i].size()), menu.bar[i]) << i;
    if (i >= 6) continue;  // under the open Generation pull-down
    EXPECT_EQ(textAtHelp(0, 2, labelCols[i], std::string(labels[i]).size()), labels[i]) << labels[i];
  }
  EXPECT_EQ(textAtHelp(0, 0, 0, 1), "\xDA");
  EXPECT_EQ(textAtHelp(0, 3, 0, 1), "\xC0");
  EXPECT_EQ(textAtHelp(0, 3, 79, 1), "\xD9");
}

// The boxes follow from the entries: the top is row 2, entries start on row 3, and the longest
// text has a blank on either side. File has 5 entries, so its bottom is row 8; "Set Primary Index"
// is 17 long, so its right edge is 9 + 17 + 3 = 29.
TEST_F(MenuFixture, PullDownBoxesSitWhereTheMenuTreeSays) {
  struct Box { int pad, left, right, bottom; const char* firstEntry; } boxes[] = {
      {2, 9, 29, 8, "F2_SAVE"},   {3, 16, 43, 22, "F3_MOVE"}, {4, 25, 52, 16, "F4_INSERT"},
      {5, 35, 68, 9, "F5_DEFAULT"}, {6, 44, 59, 6, "F6"},     {7, 52, 75, 5, "F9_KEYS"},
  };
  for (const Box& b : boxes) {
    // Both logs are emptied for each pad, so that shot 0 is the box under test.
    helpShown.clear();
    cellsAtHelp.clear();
    run(b.pad, {K_F1, K_ESC, K_ESC});
    ASSERT_EQ(helpShown.size(), 1u);
    EXPECT_EQ(helpShown[0], b.firstEntry);
    EXPECT_EQ(textAtHelp(0, 2, b.left, 1), "\xDA") << b.pad;
    EXPECT_EQ(textAtHelp(0, 2, b.right, 1), "\xBF") << b.pad;
    EXPECT_EQ(textAtHelp(0, b.bottom, b.left, 1), "\xC0") << b.pad;
    EXPECT_EQ(textAtHelp(0, b.bottom, b.right, 1), "\xD9") << b.pad;
    // A blank below the corner shows that the box ends there and does not run on.
    EXPECT_EQ(textAtHelp(0, b.bottom + 1, b.left, 1), " ") << b.pad;
  }
}

TEST_F(MenuFixture, CurrentEntryIsDrawnReverseAndEntriesInPadColour) {
  run(2, {K_DOWN, K_ESC, K_ESC});
  ASSERT_GE(term->waits.size(), 2u);
  // The second wait: "Load Browse" (row 4) is current.
  auto attr = [&](int r, int c) { return term->waits[1][r * 80 + c]; };
  EXPECT_EQ(attr(4, 11), 0x70);  // "Load Browse", current
  EXPECT_EQ(attr(3, 11), 0x1F);  // "Save Browse" in W+/B
  EXPECT_EQ(attr(2, 9), 0x17);   // the frame in W/B
  EXPECT_EQ(attr(1, 9), 0x70);   // the current pad " File "
  EXPECT_EQ(attr(1, 2), 0x1F);   // another pad
  EXPECT_EQ(attr(2, 38), 0x17);  // a hot-key label
}

// Three Downs reach "Size Browse", the fifth entry. The lower-case letter then goes back to "Move
// Browse Box" (306), not to the nearer "Move Browse" (516).
TEST_F(MenuFixture, LetterSelectsTheFirstEntryWithThatInitialAndDigitsDoNothing) {
  run(3, {K_DOWN, K_DOWN, K_DOWN, 'm', K_ENTER});
  EXPECT_EQ(codes, std::vector<int>{306});
  codes.clear();
  run(3, {K_DOWN, '5', K_ENTER});
  EXPECT_EQ(codes, std::vector<int>{287});
}

TEST_F(MenuFixture, DownAndUpWrapSkippingSeparators) {
  // Three Downs over three entries come back to the first, "25-line Mode". That entry runs in
  // place, so two Escs are still needed afterwards.
  run(6, {K_DOWN, K_DOWN, K_DOWN, K_ENTER, K_ESC, K_ESC});
  EXPECT_EQ(codes, std::vector<int>{504});  // in place: the menu stays open
  codes.clear();
  run(3, {K_UP, K_ENTER});
  EXPECT_EQ(codes, std::vector<int>{300});
  codes.clear();
  run(2, {K_DOWN, K_DOWN, K_ENTER});  // past the separator to "Set Primary Index"
  EXPECT_EQ(codes, std::vector<int>{520});
}

// Had Right wrapped round, Enter would not have reached Quit, whose action sends 27 and ends the
// menu without an Esc.
TEST_F(MenuFixture, RightOnLastPadAndLeftOnFirstChangeNothing) {
  run(8, {K_RIGHT, K_ENTER});
  EXPECT_EQ(codes, std::vector<int>{27});
  EXPECT_EQ(currentKey, 27);
  codes.clear();
  // Help has no pull-down to close, so a single Esc leaves the bar.
  run(1, {K_LEFT, K_ENTER, K_ESC});
  EXPECT_EQ(helpShown, std::vector<std::string>{"F1"});
  EXPECT_TRUE(codes.empty());
}

TEST_F(MenuFixture, HelpPadWaitsRunsInPlaceAndStays) {
  run(1, {K_ENTER, K_ENTER, K_ESC});
  EXPECT_EQ(helpShown, (std::vector<std::string>{"F1", "F1"}));
}

TEST_F(MenuFixture, EscClosesThePullDownThenLeavesTheBar) {
  run(2, {K_ESC, K_RIGHT, K_ENTER, K_ENTER});
  // After Esc the bar stays: Right moves to Browse without a pull-down, Enter opens
  // it, Enter runs its first entry.
  EXPECT_EQ(codes, std::vector<int>{306});
}

TEST_F(MenuFixture, HotKeyIgnoredInAPullDownButMovesAfterEsc) {
  // The current entry still runs, here "Save Browse" (517), because F3 did not switch pads.
  run(2, {K_F3, K_ENTER});
  EXPECT_EQ(codes, std::vector<int>{517});
  codes.clear();
  // F4 only moves along the bar. Down is spent on opening the pull-down, so Enter runs its first
  // entry (22) and not the second (286).
  run(2, {K_ESC, K_F4, K_DOWN, K_ENTER});
  EXPECT_EQ(codes, std::vector<int>{22});
}

TEST_F(MenuFixture, RunAfterClosingRemovesTheMenuFirst) {
  // Row 0 is where the menu draws its top border, so finding the x's there during the action
  // proves that the menu was already gone.
  con::clearRect(0, 0, 24, 79, 0x07);
  con::dispOutAt(0, 0, std::string(80, 'x'));
  std::string rowAtAction;
  EntryList list;
  // The fourth argument asks for the action to run after the menu has closed; the in-place case
  // below passes false.
  ADDSUB(list, "Run", [&] { rowAtAction = con::rowText(0); return true; }, true, "");
  std::vector<EntryList> entries{list};
  term->pushKeys({K_ENTER});
  RKMENU({" Pad "}, {}, entries, 1, 0);
  EXPECT_EQ(rowAtAction, std::string(80, 'x'));
  EXPECT_EQ(con::rowText(0), std::string(80, 'x'));
}

TEST_F(MenuFixture, PadWithoutEntriesIgnoresEnter) {
  EntryList run;
  ADDSUB(run, "Run", [this] { codes.push_back(1); return true; }, false, "");
  std::vector<EntryList> entries{{}, run};
  // The first Enter finds nothing to run. Right then opens the next pad's pull-down, so the second
  // Enter already runs its entry; being in place, it needs both Escs to leave.
  term->pushKeys({K_ENTER, K_RIGHT, K_ENTER, K_ESC, K_ESC});
  RKMENU({" Empty ", " Pad "}, {}, entries, 1, 0);
  EXPECT_EQ(term->keysLeft(), 0u);
  EXPECT_EQ(codes, std::vector<int>{1});
}

TEST_F(MenuFixture, MenuRestoresWhatItCoveredAndTheCursor) {
  con::dispOutAt(1, 0, std::string(80, 'y'));
  con::setCursor(SC_INSERT);
  run(4, {K_ESC, K_ESC});
  EXPECT_EQ(con::rowText(1), std::string(80, 'y'));
  EXPECT_EQ(con::cursorShape(), SC_INSERT);
}

// The tree was built in colour mode by SetUp, so this also shows that colours are chosen when the
// menu is drawn, not when it is built.
TEST_F(MenuFixture, MonochromeColours) {
  model::KVISCOLOR(false);
  run(2, {K_ESC, K_ESC});
  // Colour comes back before the ASSERT, which would leave the test early on failure.
  model::KVISCOLOR(true);
  ASSERT_GE(term->waits.size(), 1u);
  auto attr = [&](int r, int c) { return term->waits[0][r * 80 + c]; };
  EXPECT_EQ(attr(3, 11), 0x70);  // current entry
  EXPECT_EQ(attr(4, 11), 0x07);  // other entries W/N
  EXPECT_EQ(attr(2, 9), 0x07);
  EXPECT_EQ(attr(1, 2), 0x07);
}

}  // namespace
}  // namespace kv::shell

namespace kv::shell {
namespace {

// Every entry of the program's menu tree: text, command code (0: separator),
// help key, whether the designer's answer becomes the main loop's key, and
// whether it runs with the menu on the screen.
struct TreeRow {
  const char* text;
  int code;
  const char* help;
  bool givesKey;
  bool inPlace;
};

// Calls the actions directly, without keys or screen. The empty first and last lists stand for
// Help and Quit and keep the table's indexes equal to those of menu.entries.
TEST_F(MenuFixture, TreeTextsCodesAndHelpKeys) {
  const std::vector<std::vector<TreeRow>> tree = {
      {},
      {{"Save Browse", 517, "F2_SAVE", false, false},
       {"Load Browse", 518, "F2_LOAD", true, false},
       {"", 0, "", false, false},
       {"Set Primary Index", 520, "F2_INDEX", true, false},
       {"Directories", 521, "F2_CONFIG", true, false}},
      {{"Move Browse Box (Alt-M)", 306, "F3_MOVE", false, false},
       {"Size Browse Box (Alt-S)", 287, "F3_SIZE", false, false},
       {"", 0, "", false, false},
       {"Move Browse", 516, "F3_MOVEBRO", false, false},
       {"Size Browse", 515, "F3_SIZEBRO", false, false},
       {"", 0, "", false, false},
       {"Next Browse   (+)", 43, "F3_NEXT", false, false},
       {"Create Browse (Alt-N)", 305, "F3_CREATE", false, false},
       {"Layer Browses (Alt-L)", 294, "F3_LAYERS", false, false},
       {"", 0, "", false, false},
       {"Filter Set", 501, "F3_FILTER", false, false},
       {"Relation Set", 508, "F3_RELATE", false, false},
       {"", 0, "", false, false},
       {"Default Separators", 519, "F3_SEP", false, false},
       {"Clear Headers", 506, "F3_CLEAR", false, false},
       {"Clear Footers", 505, "F3_CLEAR", false, false},
       {"Browse Border", 510, "F3_BORDER", false, false},
       {"", 0, "", false, false},
       {"Array Definition (Alt-Z)", 300, "F3_ARRAY", false, false}},
      {{"Insert Column    (Ins)", 22, "F4_INSERT", false, false},
       {"Append Column    (Alt-A)", 286, "F4_ADD", false, false},
       {"Delete Column    (Del)", 7, "F4_DELETE", false, false},
       {"", 0, "", false, false},
       {"Contents Edit", 507, "F4_CONTENT", false, false},
       {"Heading Edit     (Alt-H)", 291, "F4_HEADING", false, false},
       {"Footing Edit     (Alt-F)", 289, "F4_FOOTING", false, false},
       {"", 0, "", false, false},
       {"Width of Column  (Alt-W)", 273, "F4_WIDTH", false, false},
       {"Freeze Columns", 512, "F4_FREEZE", false, false},
       {"Picture Clause   (Alt-P)", 281, "F4_PICTURE", false, false},
       {"", 0, "", false, false},
       {"Zap All Columns", 522, "F4_ZAPCOL", false, false}},
      {{"Default Column Color", 500, "F5_DEFAULT", false, false},
       {"Heading & Column Color (Alt-C)", 302, "F5_HEADING", false, false},
       {"Column Color Only      (Alt-O)", 280, "F5_COLUMN", false, false},
       {"", 0, "", false, false},
       {"Inside Box Color", 513, "F5_INBOX", false, false},
       {"Outside Box Color", 514, "F5_OUTBOX", false, false}},
      {{"25-line Mode", 504, "F6", false, true},
       {"43-line Mode", 502, "F6", false, true},
       {"50-line Mode", 503, "F6", false, true}},
      {{"Action Keys  (Alt-K)", 293, "F9_KEYS", false, false},
       {"Generate Browse", 511, "F9_CODEGEN", false, false}},
      {},
  };
  ASSERT_EQ(menu.entries.size(), tree.size());
  for (size_t p = 1; p + 1 < tree.size(); ++p) {
    ASSERT_EQ(menu.entries[p].size(), tree[p].size()) << menu.bar[p];
    for (size_t i = 0; i < tree[p].size(); ++i) {
      const TreeRow& want = tree[p][i];
      const MenuEntry& e = menu.entries[p][i];
      const std::string where = menu.bar[p] + "entry " + std::to_string(i + 1);
      EXPECT_EQ(e.text, want.text) << where;
      // A separator is compared by its text alone; its action is not called.
      if (want.code == 0) continue;
      EXPECT_EQ(e.helpKey, want.help) << where;
      EXPECT_EQ(e.runAfterClosing, !want.inPlace) << where;
      codes.clear();
      // No command has the code -100, so finding it afterwards proves the entry left the key
      // alone: "Save Browse" keeps it, "Load Browse" replaces it with 518.
      currentKey = -100;
      EXPECT_TRUE(e.action()) << where;
      EXPECT_EQ(codes, std::vector<int>{want.code}) << where;
      EXPECT_EQ(currentKey, want.givesKey ? want.code : -100) << where;
    }
  }
  // " Help " and " Quit " have no pull-down: one entry without text each.
  for (size_t p : {size_t{0}, size_t{7}}) {
    ASSERT_EQ(menu.entries[p].size(), 1u);
    EXPECT_EQ(menu.entries[p][0].text, "");
    EXPECT_FALSE(menu.entries[p][0].runAfterClosing);
  }
  // The loop leaves the last entry's code behind, which would spoil the check that Help sends
  // none.
  codes.clear();
  EXPECT_TRUE(menu.entries[0][0].action());
  EXPECT_EQ(helpShown, std::vector<std::string>{"F1"});
  EXPECT_TRUE(codes.empty());
  EXPECT_FALSE(menu.entries[7][0].action());
  EXPECT_EQ(codes, std::vector<int>{27});
  EXPECT_EQ(currentKey, 27);
}

// The result is a pad number counted from 1, with 0 for a key that belongs to no pad.
TEST_F(MenuFixture, HotKeysOpenTheirPads) {
  const std::pair<int, int> keys[] = {{K_F1, 1}, {-1, 2}, {-2, 3}, {-3, 4}, {-4, 5},
                                      {-5, 6},   {-8, 7}, {-9, 8}, {-6, 0}, {-7, 0}};
  for (auto [key, pad] : keys) EXPECT_EQ(hotKeyPad(menu, key), pad) << key;
}

}  // namespace
}  // namespace kv::shell
