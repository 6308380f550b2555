// The help viewer: window sizes, the "(more)" indicator, unknown keys, damaged or
// missing help files, the program's directory, and the delivered help table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/console/keys.h"
#include "platform/expr/expr.h"
#include "platform/os/os.h"
#include "platform/table/table.h"
#include "shell/help.h"
#include "shell/model/display.h"
#include "support/recording_terminal.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;
using namespace kv;
using kv::shell::KESTHELP;

namespace {

// The delivered table must hold exactly these 36 topics, so a new key also changes the record
// count checked in the last test. A key may have at most 10 characters, the width of HELPKEY.
const char* const kHelpKeys[] = {
    "F1",         "F2_SAVE",    "F2_LOAD",    "F2_INDEX",   "F2_CONFIG",  "F3_MOVE",
    "F3_SIZE",    "F3_MOVEBRO", "F3_SIZEBRO", "F3_NEXT",    "F3_CREATE",  "F3_LAYERS",
    "F3_FILTER",  "F3_RELATE",  "F3_SEP",     "F3_CLEAR",   "F3_BORDER",  "F3_ARRAY",
    "F4_INSERT",  "F4_ADD",     "F4_DELETE",  "F4_CONTENT", "F4_HEADING", "F4_FOOTING",
    "F4_WIDTH",   "F4_FREEZE",  "F4_PICTURE", "F4_ZAPCOL",  "F5_DEFAULT", "F5_HEADING",
    "F5_COLUMN",  "F5_INBOX",   "F5_OUTBOX",  "F6",         "F9_KEYS",    "F9_CODEGEN"};

// Line ends go between the lines and not after the last, so n is the exact line count. The inner
// parentheses make a std::string first; without them two character pointers would be added, which
// does not compile.
std::string numberedLines(int n) {
  std::string t;
  for (int i = 1; i <= n; ++i) t += (i > 1 ? "\r\n" : "") + ("Line " + std::to_string(i));
  return t;
}

// A help table in `dir` with the given topics {key, title, text}.
void makeHelp(const std::string& dir, const std::vector<std::array<std::string, 3>>& topics) {
  // The index is built once the records are in, and its key is given both as text and as a
  // function, which must agree on the first field. Closing the area at the end leaves the files
  // free for the viewer to open.
  DBCREATE(dir + "KSVHELP.DBF", {{"HELPKEY", 'C', 10, 0}, {"TITLE", 'C', 40, 0}, {"DETAILS", 'M', 10, 0}});
  DBUSEAREA(true, "", dir + "KSVHELP.DBF", "MAKEHELP", false, false);
  for (const auto& t : topics) {
    DBAPPEND();
    FIELDPUT(1, Value::str(t[0]));
    FIELDPUT(2, Value::str(t[1]));
    FIELDPUT(3, Value::memo(t[2]));
  }
  DBCREATEIND(dir + "KSVHELP.NTX", "HELPKEY", [] { return FIELDGET(1); });
  DBCLOSEARE();
}

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    term_ = &kvtest::installRecordingTerminal();
    model::KVISCOLOR(true);
    resetTables();
    expr::installIntoTableEngine();
    shell::resetHelp();
    old_ = fs::current_path();
    fs::current_path(dir_);
    // A recognisable screen under the window.
    for (int r = 0; r <= 24; ++r) console::dispOutAt(r, 0, std::string(80, 'a' + r % 26));
  }
  void TearDown() override {
    fs::current_path(old_);
    resetTables();
  }
  void standardTopics() {
    makeHelp("", {{"F1", "Short topic", numberedLines(5)},
                  {"F2_SAVE", "Long topic", numberedLines(40)},
                  {"F6", "Screen Modes", "One line"}});
  }
  // Shows a topic and stops while the viewer waits after the scripted keys.
  void viewUntilIdle(const std::string& key, std::initializer_list<int> keys) {
    term_->pushKeys(keys);
    EXPECT_THROW(KESTHELP(key), console::KeysExhausted);
  }
  kvtest::RecordingTerminal* term_ = nullptr;
  fs::path old_;
  // This must stay above dir_, which takes its path from it: members are initialised in the order
  // of their declaration.
  kvtest::ScratchDir scratch_{"kv_help"};
  const fs::path dir_ = scratch_.path();
};

TEST_F(HelpTest, FiveLineTopicGetsASevenRowWindowWithoutMore) {
  standardTopics();
  // Five lines of text and two border rows make seven rows, 0 to 6.
  viewUntilIdle("F1", {console::K_DOWN});
  EXPECT_EQ(term_->text(0, 0, 15), "\xDA\xC4Short topic\xC4\xC4\xC4");
  EXPECT_EQ(term_->attr(0, 2), *console::parseColor("N/W"));
  EXPECT_EQ(term_->attr(0, 0), *console::parseColor("W+/RB"));
  EXPECT_EQ(term_->text(1, 0, 9), "\xB3 Line 1  ");
  EXPECT_EQ(term_->text(5, 2, 7), "Line 5");
  EXPECT_EQ(term_->text(6, 0, 12), "\xC0" + std::string(12, '\xC4'));
  EXPECT_EQ(term_->text(6, 79, 79), "\xD9");
  EXPECT_EQ(term_->text(7), std::string(80, 'h'));  // the screen below is untouched
}

TEST_F(HelpTest, FortyLineTopicShowsMoreUntilTheCursorPassesLineTwentyOne) {
  standardTopics();
  // The window is limited to rows 0 to 20, which leaves 19 rows for 40 lines.
  viewUntilIdle("F2_SAVE", {console::K_DOWN});
  EXPECT_EQ(term_->text(20, 0, 8), "\xC0\xC4(more)\xC4");
  EXPECT_EQ(term_->attr(20, 2), *console::parseColor("W+/RB"));
  EXPECT_EQ(term_->text(21), std::string(80, 'v'));
  // The viewer scrolls: after one Down the cursor stands on line 20, the last row.
  EXPECT_EQ(term_->text(19, 2, 8), "Line 20");

  term_->pushKeys({console::K_DOWN, console::K_DOWN});  // cursor on line 21
  EXPECT_THROW(KESTHELP("F2_SAVE"), console::KeysExhausted);
  EXPECT_EQ(term_->text(20, 2, 7), "(more)");

  term_->pushKeys({console::K_DOWN, console::K_DOWN, console::K_DOWN});  // line 22
  EXPECT_THROW(KESTHELP("F2_SAVE"), console::KeysExhausted);
  EXPECT_EQ(term_->text(20, 0, 13), "\xC0" + std::string(13, '\xC4'));
  EXPECT_EQ(term_->attr(20, 2), *console::parseColor("W+/RB"));
}

TEST_F(HelpTest, MoreIsShownBeforeTheFirstKey) {
  standardTopics();
  // With no key queued the first wait already throws, so the indicator must have been drawn before
  // it.
  EXPECT_THROW(KESTHELP("F2_SAVE"), console::KeysExhausted);
  EXPECT_EQ(term_->text(20, 2, 7), "(more)");
}

TEST_F(HelpTest, EscRestoresScreenColourAndWorkArea) {
  standardTopics();
  DBCREATE("CUST.DBF", {{"NAME", 'C', 10, 0}});
  DBUSEAREA(true, "", "CUST.DBF", "CUST", true, false);
  // The viewer opens a table of its own, so the caller's area is noted here and must be selected
  // again afterwards.
  const int area = SELECT();
  console::setColor("GR+/B,W/R");
  const std::string before = console::dumpScreen();
  term_->pushKeys({console::K_DOWN, console::K_ESC});
  EXPECT_TRUE(KESTHELP("F2_SAVE"));
  // The restored screen no longer shows the window, so the log is what proves that it was open at
  // all.
  EXPECT_TRUE(term_->wasShown("Long topic"));
  EXPECT_EQ(console::dumpScreen(), before);
  // The comparison covers the two colours set above and leaves aside whatever further slots the
  // string may list.
  EXPECT_EQ(console::getColor().substr(0, 9), "GR+/B,W/R");
  EXPECT_EQ(SELECT(), area);
  EXPECT_EQ(ALIAS(), "CUST");
  EXPECT_EQ(term_->keysLeft(), 0u);
}

TEST_F(HelpTest, UnknownOrPartialKeyShowsNothing) {
  standardTopics();
  // "F2" is the beginning of an existing key and would be found by a search that accepts a partial
  // match. The last key begins with a whole existing one and is longer than the 10 characters of
  // the field.
  for (const char* key : {"NOPE", "F2", "", "F2_SAVE_TOO_LONG"}) {
    term_->clearLog();
    const int frames = term_->frames();
    EXPECT_TRUE(KESTHELP(key)) << key;
    EXPECT_FALSE(term_->wasShown("topic")) << key;
    EXPECT_LE(term_->frames() - frames, 1) << key;
    // Area 1 with no alias means that the help table was closed again.
    EXPECT_EQ(SELECT(), 1) << key;
    EXPECT_EQ(ALIAS(), "") << key;
  }
}

// Each case builds a good set of help files and then spoils one of them, and the viewer must
// answer with its alert and still return true.
TEST_F(HelpTest, DamagedOrIncompleteHelpFilesGiveTheAlert) {
  struct Case {
    const char* what;
    std::function<void()> damage;
  } cases[] = {
      {"no index", [] { fs::remove("KSVHELP.NTX"); }},
      {"no memo file", [] { fs::remove("KSVHELP.DBT"); }},
      {"not a table", [] { std::ofstream("KSVHELP.DBF") << "plain text, not a table"; }},
      {"index not an index", [] { std::ofstream("KSVHELP.NTX") << "garbage"; }},
  };
  for (const Case& c : cases) {
    // Tables opened by the case before are closed before their files are deleted.
    resetTables();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The directory was deleted and made anew while it was the current one, so the process has to
    // enter the new one before relative names work again.
    fs::current_path(dir_);
    standardTopics();
    c.damage();
    DBCREATE("CUST.DBF", {{"NAME", 'C', 10, 0}});
    DBUSEAREA(true, "", "CUST.DBF", "CUST", true, false);
    term_->clearLog();
    // This one key closes the alert. None may be left over, which shows that the viewer did not
    // open after it.
    term_->pushKeys({console::K_ENTER});
    EXPECT_TRUE(KESTHELP("F1")) << c.what;
    EXPECT_TRUE(term_->wasShown("Help files not found")) << c.what;
    EXPECT_EQ(ALIAS(), "CUST") << c.what;
    EXPECT_EQ(term_->keysLeft(), 0u) << c.what;
  }
}

TEST_F(HelpTest, MonochromeWindowIsWhiteOnBlack) {
  // SetUp() has chosen colour, so this must come after it and before the window is drawn.
  model::KVISCOLOR(false);
  standardTopics();
  viewUntilIdle("F6", {});
  EXPECT_EQ(term_->attr(1, 0), *console::parseColor("W/N"));
  EXPECT_EQ(term_->text(2, 0, 1), "\xC0\xC4");  // one line: rows 0 to 2
}

TEST_F(HelpTest, TableBesideTheProgramIsFoundFromAnotherDirectory) {
  const std::string progDir = os::programDir();
  ASSERT_FALSE(progDir.empty());
  const fs::path built = fs::path(KV_BUILD_DIR);
  if (!fs::exists(built / "KSVHELP.DBF")) GTEST_SKIP() << "help table not built";
  // The current directory holds no help files in this test, so the table can be found beside the
  // program alone. Files are copied there if missing, and the same flag decides on their removal,
  // so a table that was there before stays.
  const bool copy = !fs::exists(fs::path(progDir) / "KSVHELP.DBF");
  if (copy)
    for (const char* ext : {".DBF", ".DBT", ".NTX"})
      fs::copy_file(built / (std::string("KSVHELP") + ext), fs::path(progDir) / (std::string("KSVHELP") + ext));
  term_->pushKeys({console::K_ESC});
  KESTHELP("F1");
  if (copy)
    for (const char* ext : {".DBF", ".DBT", ".NTX"}) fs::remove(fs::path(progDir) / (std::string("KSVHELP") + ext));
  EXPECT_TRUE(term_->wasShown("Using Kestrovane"));
  EXPECT_FALSE(term_->wasShown("Help files not found"));
}

TEST_F(HelpTest, DeliveredTableHasATopicForEveryHelpKey) {
  const std::string built = std::string(KV_BUILD_DIR) + "/";
  if (!fs::exists(built + "KSVHELP.DBF")) GTEST_SKIP() << "help table not built";
  DBUSEAREA(true, "", built + "KSVHELP.DBF", "", true, true);
  DBSETINDEX(built + "KSVHELP.NTX");
  EXPECT_EQ(LASTREC(), 36);
  for (const char* key : kHelpKeys) {
    std::string padded = key;
    // The index holds keys at the full field width, so "F1" must be looked up with eight blanks
    // behind it.
    padded.resize(10, ' ');
    ASSERT_TRUE(DBSEEK(Value::str(padded))) << key;
    const std::string title = FIELDGET(FIELDPOS("TITLE")).text();
    const std::string text = FIELDGET(FIELDPOS("DETAILS")).text();
    EXPECT_NE(title.find_first_not_of(' '), std::string::npos) << key;
    EXPECT_GT(text.size(), 200u) << key;
    // A tab would take up more columns than the one character counted in the width check below.
    EXPECT_EQ(text.find('\t'), std::string::npos) << key;
    // Lines kept as they are (key lists) must fit the 76 columns the viewer wraps at.
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find("\r\n", at);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(at, end - at);
      if (!line.empty() && line[0] == ' ') {
        EXPECT_LE(line.size(), 76u) << key << ": " << line;
      }
      // This steps over the CR LF. For the last line, which has none, it goes beyond the size and
      // ends the loop.
      at = end + 2;
    }
  }
}

}  // namespace
