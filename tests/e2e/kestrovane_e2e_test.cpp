// The real designer in a real terminal (tmux): start-up, title screen, the
// picker, the menu bar, quitting, and a window that is too small.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tmux_session.h"

namespace {

using kv::e2e::TmuxSession;
namespace fs = std::filesystem;

const std::string kBinary = std::string(KV_BUILD_DIR) + "/kestrovane";
const std::string kDemo = std::string(KV_BUILD_DIR) + "/demo";

// The character shown at a display column of a UTF-8 row ("" past the end).
std::string at(const std::string& row, size_t col) {
  size_t i = 0, c = 0;
  while (i < row.size()) {
    size_t len = 1;
    unsigned char b = static_cast<unsigned char>(row[i]);
    if (b >= 0xF0) len = 4;
    else if (b >= 0xE0) len = 3;
    else if (b >= 0xC0) len = 2;
    if (c == col) return row.substr(i, len);
    i += len;
    ++c;
  }
  return "";
}

// The text of `len` display columns starting at `col`.
std::string span(const std::string& row, size_t col, size_t len) {
  std::string s;
  for (size_t k = 0; k < len; ++k) s += at(row, col + k);
  return s;
}

TEST(KestrovaneE2E, TitleScreenIsCentredThenThePickerListsTheDemoTables) {
  TmuxSession s(kBinary, kDemo);
  ASSERT_TRUE(s.waitFor("Kestrovane v1.2")) << s.dump();
  auto rows = s.screen();
  ASSERT_GE(rows.size(), 25u);
  EXPECT_EQ(at(rows[8], 19), "┌") << s.dump();
  EXPECT_EQ(at(rows[8], 59), "┐");
  EXPECT_EQ(at(rows[15], 19), "└");
  EXPECT_EQ(at(rows[15], 59), "┘");
  EXPECT_NE(rows[9].find("Kestrovane v1.2"), std::string::npos);
  EXPECT_NE(rows[11].find("Clipper 5.x TBrowse Creation Utility"), std::string::npos);

  s.keys({"Space"});
  ASSERT_TRUE(s.waitFor("Database")) << s.dump();
  EXPECT_TRUE(s.waitFor("<Array>"));
  EXPECT_TRUE(s.waitFor("CUSTOMER.DBF")) << s.dump();
  // Esc in the very first picker ends the program: the design stays empty.
  s.keys({"Escape"});
  EXPECT_TRUE(s.waitGone("Database")) << s.dump();
  EXPECT_EQ(s.waitExit(), 0) << s.dump();
}

TEST(KestrovaneE2E, TableOnTheCommandLineOpensWithoutAPickerAndTheMenuBarIsLaidOut) {
  TmuxSession s(kBinary + " CUSTOMER CUSTNO", kDemo);
  ASSERT_TRUE(s.waitFor("Kestrovane v1.2")) << s.dump();
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitFor(" Generation ")) << s.dump();
  auto rows = s.screen();
  EXPECT_EQ(rows[1].find("Database"), std::string::npos);
  const size_t padCols[] = {2, 9, 16, 25, 35, 44, 52, 65};
  const char* pads[] = {" Help ", " File ", " Browse ", " Columns ", " Colors ", " Setup ", " Generation ", " Quit "};
  const size_t labelCols[] = {4, 11, 19, 28, 38, 46, 57, 66};
  const char* labels[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F9", "F10"};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(span(rows[1], padCols[i], std::string(pads[i]).size()), pads[i]) << s.dump();
    EXPECT_EQ(span(rows[2], labelCols[i], std::string(labels[i]).size()), labels[i]) << s.dump();
  }
  EXPECT_EQ(at(rows[0], 0), "┌");
  EXPECT_EQ(at(rows[3], 79), "┘");

  // Leave the bar; the window over CUSTOMER is live underneath.
  s.keys({"Escape"});
  ASSERT_TRUE(s.waitGone(" Generation ")) << s.dump();
  EXPECT_TRUE(s.waitFor("CUSTNO")) << s.dump();

  // Quit, "No": back in the designer with the menu closed.
  s.keys({"F10"});
  ASSERT_TRUE(s.waitFor(" Generation ")) << s.dump();
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitFor("Quit Kestrovane?")) << s.dump();
  s.keys({"n"});
  ASSERT_TRUE(s.waitGone("Quit Kestrovane?")) << s.dump();
  EXPECT_TRUE(s.waitGone(" Generation ")) << s.dump();
  EXPECT_TRUE(s.running());

  // Esc in the designer asks again; "Yes" ends and restores the terminal.
  s.keys({"Escape"});
  ASSERT_TRUE(s.waitFor("Quit Kestrovane?")) << s.dump();
  s.keys({"y"});
  EXPECT_EQ(s.waitExit(), 0) << s.dump();
  EXPECT_FALSE(s.waitFor("CUSTNO", 200)) << "the designer's screen was not cleared away\n" << s.dump();
}

TEST(KestrovaneE2E, TooSmallATerminalShowsANoticeUntilItIsEnlarged) {
  TmuxSession s(kBinary + " CUSTOMER", kDemo, 60, 20);
  ASSERT_TRUE(s.waitFor("Please enlarge the window to at least 80 x 25")) << s.dump();
  s.resize(80, 25);
  ASSERT_TRUE(s.waitFor("Kestrovane v1.2")) << s.dump();
  EXPECT_TRUE(s.waitGone("Please enlarge")) << s.dump();
  s.keys({"Enter", "Escape", "Escape", "y"});
  EXPECT_EQ(s.waitExit(), 0) << s.dump();
}

// 43 and 50 lines chosen on a 25-line terminal: the notice says how to go back,
// and those keys do, from the Setup menu still open and after closing it.
TEST(KestrovaneE2E, TooManyLinesForTheTerminalNamesTheKeysBackTo25) {
  TmuxSession s(kBinary + " CUSTOMER CUSTNO", kDemo);
  ASSERT_TRUE(s.waitFor("Kestrovane v1.2")) << s.dump();
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitFor(" Generation ")) << s.dump();
  s.keys({"F6", "Down", "Enter"});
  ASSERT_TRUE(s.waitFor("Please enlarge the window to at least 80 x 43")) << s.dump();
  EXPECT_TRUE(s.waitFor("To go back to 25 lines: Up, Enter while the Setup menu is open,")) << s.dump();
  s.keys({"Up", "Enter"});
  ASSERT_TRUE(s.waitGone("Please enlarge")) << s.dump();
  ASSERT_TRUE(s.waitFor("25-line Mode")) << s.dump();

  s.keys({"Down", "Down", "Enter"});
  ASSERT_TRUE(s.waitFor("Please enlarge the window to at least 80 x 50")) << s.dump();
  EXPECT_TRUE(s.waitFor("Up, Up, Enter")) << s.dump();
  EXPECT_TRUE(s.waitFor("or F6, Enter once it is closed.")) << s.dump();
  s.keys({"Escape", "Escape", "F6", "Enter"});
  ASSERT_TRUE(s.waitGone("Please enlarge")) << s.dump();
  ASSERT_TRUE(s.waitFor("CUSTNO")) << s.dump();
  s.keys({"Escape", "Escape", "Escape", "y"});
  EXPECT_EQ(s.waitExit(), 0) << s.dump();
}

TEST(KestrovaneE2E, UnknownSwitchAndTooManyArgumentsStartNormally) {
  TmuxSession s(kBinary + " /Q CUSTOMER CUSTNO extra more", kDemo);
  ASSERT_TRUE(s.waitFor("Kestrovane v1.2")) << s.dump();
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitFor(" Generation ")) << s.dump();
  s.keys({"Escape", "Escape", "y"});
  EXPECT_EQ(s.waitExit(), 0) << s.dump();
}

}  // namespace

namespace {

TEST(KestrovaneE2E, UnknownKeySequencesLeaveNoGarbage) {
  TmuxSession s(kBinary + " CUSTOMER CUSTNO", kDemo);
  ASSERT_TRUE(s.waitFor("Kestrovane v1.2")) << s.dump();
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitFor(" Generation ")) << s.dump();
  s.keys({"Escape"});
  ASSERT_TRUE(s.waitGone(" Generation ")) << s.dump();
  s.waitFor("never", 300);
  auto before = s.screen();
  s.text("\x1b[99;7~");
  s.text("\x1b[1;9Z");
  s.text("\x1bO9q");
  s.waitFor("never", 300);
  EXPECT_EQ(s.screen(), before) << s.dump();
  EXPECT_TRUE(s.running());
  s.keys({"Escape", "y"});
  EXPECT_EQ(s.waitExit(), 0) << s.dump();
}

}  // namespace
