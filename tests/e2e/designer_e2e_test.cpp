// The designer used as a new user would, in a real terminal: picking a table
// and an index, moving, seven windows and their colours, stepping between them,
// the action-key list, help, and the Directories screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/scratch_dir.h"
#include "tmux_session.h"

namespace {

using kv::e2e::TmuxSession;
namespace fs = std::filesystem;

const std::string kBinary = std::string(KV_BUILD_DIR) + "/kestrovane";
const std::string kDemo = std::string(KV_BUILD_DIR) + "/demo";

// A scratch copy of the demo tables, so that a test may write KESTROV.CFG.
struct ScratchDemo {
  kvtest::ScratchDir scratch{"kv-e2e"};
  const fs::path dir = scratch.path();
  ScratchDemo() {
    for (const auto& e : fs::directory_iterator(kDemo))
      if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
  }
};

// The background colour sequence that paints the top-left corner of the box at row 5.
std::string boxBackground(const TmuxSession& s) {
  std::string row = s.screenWithColors()[5];
  size_t corner = row.find("┌");
  size_t sgr = row.rfind("\x1b[4", corner);
  if (corner == std::string::npos || sgr == std::string::npos) return "?";
  return row.substr(sgr + 2, row.find('m', sgr) - sgr - 2);
}

void passTitle(TmuxSession& s) {
  ASSERT_TRUE(s.waitFor("Kestrovane v1.2")) << s.dump();
  s.keys({"Enter"});
}

TEST(DesignerE2E, PickMoveSevenWindowsStepAndDefineKeys) {
  TmuxSession s(kBinary, kDemo);
  passTitle(s);
  ASSERT_TRUE(s.waitFor("CUSTOMER.DBF")) << s.dump();
  s.keys({"Down", "Enter"});
  ASSERT_TRUE(s.waitFor("<no index>")) << s.dump();
  s.keys({"Down", "Down", "Enter"});  // CUSTNO.NTX
  ASSERT_TRUE(s.waitFor(" Generation ")) << s.dump();
  s.keys({"Escape"});
  ASSERT_TRUE(s.waitFor("C00001")) << s.dump();  // in CUSTNO order the first record is on top
  s.keys({"Down", "Down", "PgDn", "PgUp", "C-PgDn", "C-PgUp", "Right", "End", "Home", "Left"});
  EXPECT_TRUE(s.waitFor("C00001")) << s.dump();
  EXPECT_TRUE(s.running());

  // Six more windows, each a second view of CUSTOMER (no index is asked again).
  for (int i = 2; i <= 7; ++i) {
    s.keys({"M-n"});
    ASSERT_TRUE(s.waitFor("Database")) << s.dump();
    s.keys({"Down", "Enter"});
    ASSERT_TRUE(s.waitGone("Database")) << s.dump();
  }
  // Window 7 is on top; Tab goes to the bottom one (window 1) and on up the layers.
  const char* colours[] = {"46", "42", "45", "43", "44", "41", "46"};
  EXPECT_EQ(boxBackground(s), colours[6]);
  for (int b = 1; b <= 7; ++b) {
    s.keys({"Tab"});
    s.waitFor("never", 150);
    EXPECT_EQ(boxBackground(s), colours[b - 1]) << "window " << b;
  }
  s.keys({"-"});
  s.waitFor("never", 150);
  EXPECT_EQ(boxBackground(s), colours[5]);
  s.keys({"+"});
  s.waitFor("never", 150);
  EXPECT_EQ(boxBackground(s), colours[6]);

  // Action keys: capture F2 on a new row, then delete it again.
  s.keys({"M-k"});
  ASSERT_TRUE(s.waitFor("<BROWSE>:up()")) << s.dump();
  s.keys({"Insert"});
  ASSERT_TRUE(s.waitFor("Hit the key to define. . .")) << s.dump();
  s.keys({"F2"});
  ASSERT_TRUE(s.waitGone("Hit the key")) << s.dump();
  EXPECT_TRUE(s.waitFor("│  F2 ")) << s.dump();
  s.keys({"Delete"});
  EXPECT_TRUE(s.waitGone("│  F2 ")) << s.dump();
  s.keys({"Escape"});
  ASSERT_TRUE(s.waitGone("<BROWSE>:up()")) << s.dump();
  s.keys({"Escape"});
  ASSERT_TRUE(s.waitFor("Quit Kestrovane?")) << s.dump();
  s.keys({"y"});
  EXPECT_EQ(s.waitExit(), 0) << s.dump();
}

TEST(DesignerE2E, HelpTopicsAndTheDirectoriesScreen) {
  ScratchDemo demo;
  TmuxSession s(kBinary + " CUSTOMER CUSTNO", demo.dir.string());
  passTitle(s);
  ASSERT_TRUE(s.waitFor(" Generation ")) << s.dump();
  // Enter on " Help " shows the "F1" topic; Esc returns to the bar.
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitFor("Using Kestrovane")) << s.dump();
  s.keys({"Escape"});
  ASSERT_TRUE(s.waitGone("Using Kestrovane")) << s.dump();
  // F1 on "Directories" in the File pull-down shows its own topic.
  s.keys({"Right", "Up", "F1"});
  ASSERT_TRUE(s.waitFor("─Directories─")) << s.dump();
  s.keys({"Escape"});
  ASSERT_TRUE(s.waitGone("─Directories─")) << s.dump();
  // Directories: type a directory, Ctrl-W, "Yes" writes KESTROV.CFG.
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitFor("Database Directory (*.DBF)")) << s.dump();
  s.text("c:\\tables");
  ASSERT_TRUE(s.waitFor("C:\\TABLES")) << s.dump();
  s.keys({"C-w"});
  ASSERT_TRUE(s.waitFor("Write changes to disk?")) << s.dump();
  s.keys({"y"});
  ASSERT_TRUE(s.waitGone("Write changes to disk?")) << s.dump();
  std::string listing = kv::e2e::run(std::string(KV_BUILD_DIR) + "/kvdb list " + (demo.dir / "KESTROV.CFG").string());
  EXPECT_NE(listing.find("KV_DBF\tC:\\TABLES"), std::string::npos) << listing;
  EXPECT_NE(listing.find("KV_PRG"), std::string::npos) << listing;
  s.keys({"Escape"});
  ASSERT_TRUE(s.waitFor("Quit Kestrovane?")) << s.dump();
  s.keys({"y"});
  EXPECT_EQ(s.waitExit(), 0) << s.dump();
}

TEST(DesignerE2E, HelpIsFoundFromAnotherDirectory) {
  ScratchDemo demo;  // no KSVHELP here: it is found beside the program
  ASSERT_FALSE(fs::exists(demo.dir / "KSVHELP.DBF"));
  TmuxSession s(kBinary + " CUSTOMER", demo.dir.string());
  passTitle(s);
  ASSERT_TRUE(s.waitFor(" Generation ")) << s.dump();
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitFor("Using Kestrovane")) << s.dump();
  EXPECT_FALSE(s.waitFor("Help files not found", 200));
  s.keys({"Escape", "Escape", "Escape", "y"});
  EXPECT_EQ(s.waitExit(), 0) << s.dump();
}

}  // namespace
