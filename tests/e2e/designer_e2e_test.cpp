// The designer used as a new user would, in a real terminal: picking a table
// and an index, moving, seven windows and their colours, stepping between them,
// the action-key list, help, the Directories screen, a relation and a filter.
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

// Relation Set and Filter Set from the menu: an orders window that keeps to the
// orders of the current customer as the customer window moves.
TEST(DesignerE2E, OrdersWindowFollowsTheCustomerThroughARelationAndAFilter) {
  ScratchDemo demo;
  TmuxSession s(kBinary + " CUSTOMER CUSTNO", demo.dir.string());
  passTitle(s);
  ASSERT_TRUE(s.waitFor(" Generation ")) << s.dump();
  s.keys({"Escape"});
  ASSERT_TRUE(s.waitFor("C00001")) << s.dump();
  s.keys({"F3", "R", "Enter"});
  ASSERT_TRUE(s.waitFor("SET RELATION TO")) << s.dump();
  ASSERT_TRUE(s.waitFor("CUSTOMER.DBF")) << s.dump();  // the field list opens at once
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitFor("ORDERS.DBF")) << s.dump();
  s.keys({"O", "Enter"});
  ASSERT_TRUE(s.waitFor("ORDCUST.NTX")) << s.dump();
  s.keys({"O", "Enter"});
  ASSERT_TRUE(s.waitFor("│ ORDCUST")) << s.dump();
  s.keys({"Escape"});
  ASSERT_TRUE(s.waitGone("SET RELATION TO")) << s.dump();

  s.keys({"M-n"});
  ASSERT_TRUE(s.waitFor("Database")) << s.dump();
  s.keys({"O", "Enter"});  // ORDERS is open already: no index is asked
  ASSERT_TRUE(s.waitFor("ORDDATE")) << s.dump();
  s.keys({"F3", "F", "Enter"});
  ASSERT_TRUE(s.waitFor("Filter Expression")) << s.dump();
  s.text("CUSTNO = CUSTOMER->CUSTNO");
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitGone("Filter Expression")) << s.dump();
  EXPECT_TRUE(s.waitFor("O00172")) << s.dump();  // the third order of C00001
  EXPECT_FALSE(s.waitFor("O00014", 200)) << s.dump();

  s.keys({"Tab", "Down", "Tab"});  // the next customer, then back to its orders
  EXPECT_TRUE(s.waitFor("O00014")) << s.dump();
  EXPECT_FALSE(s.waitFor("O00172", 200)) << s.dump();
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

// Moving, sizing, framing and re-stacking windows with the keys of a real terminal.
TEST(DesignerE2E, MoveSizeFrameAndLayerWindows) {
  TmuxSession s(kBinary + " CUSTOMER CUSTNO", kDemo);
  passTitle(s);
  ASSERT_TRUE(s.waitFor(" Generation ")) << s.dump();
  s.keys({"Escape"});
  ASSERT_TRUE(s.waitGone(" Generation ")) << s.dump();
  s.keys({"M-m"});
  ASSERT_TRUE(s.waitFor(" 5,  2")) << s.dump();  // the corner shown on row 0 while moving
  s.keys({"Home"});
  ASSERT_TRUE(s.waitFor(" 0,  0")) << s.dump();
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitGone(" 0,  0")) << s.dump();
  EXPECT_EQ(s.screen()[0].rfind("┌", 0), 0u) << s.dump();
  s.keys({"M-s", "Left", "Left", "Up", "Up"});
  ASSERT_TRUE(s.waitFor("13, 56")) << s.dump();  // bottom and right while sizing
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitGone("13, 56")) << s.dump();
  EXPECT_EQ(s.screen()[13].rfind("└", 0), 0u) << s.dump();
  s.keys({"F3", "B", "Enter"});
  ASSERT_TRUE(s.waitFor("Select box type")) << s.dump();
  s.keys({"Right", "Enter"});
  ASSERT_TRUE(s.waitGone("Select box type")) << s.dump();
  EXPECT_TRUE(s.waitFor("╔════")) << s.dump();

  // A second window covers the first; the layer panel puts the first back on top.
  s.keys({"M-n"});
  ASSERT_TRUE(s.waitFor("Database")) << s.dump();
  s.keys({"Down", "Enter"});
  ASSERT_TRUE(s.waitGone("Database")) << s.dump();
  EXPECT_TRUE(s.waitFor("║ ┌───")) << s.dump();  // its corner over the first one's edge
  s.keys({"M-l"});
  ASSERT_TRUE(s.waitFor("= drag box")) << s.dump();
  s.keys({"Left", "Escape"});
  ASSERT_TRUE(s.waitGone("= drag box")) << s.dump();
  EXPECT_TRUE(s.waitGone("║ ┌───")) << s.dump();
  EXPECT_EQ(s.screen()[5].rfind("║ ", 0), 0u) << s.dump();
  s.keys({"Escape"});
  ASSERT_TRUE(s.waitFor("Quit Kestrovane?")) << s.dump();
  s.keys({"y"});
  EXPECT_EQ(s.waitExit(), 0) << s.dump();
}

// Under /M the alerts, the frame picker and the layer panel use no colour.
TEST(DesignerE2E, MonochromeScreensUseNoColour) {
  TmuxSession s(kBinary + " /M CUSTOMER CUSTNO", kDemo);
  passTitle(s);
  ASSERT_TRUE(s.waitFor(" Generation ")) << s.dump();
  s.keys({"Escape"});
  ASSERT_TRUE(s.waitGone(" Generation ")) << s.dump();
  auto colourless = [&](const std::string& needle) {
    for (const std::string& row : s.screenWithColors())
      if (row.find(needle) != std::string::npos)
        return row.find("\x1b[41m") == std::string::npos && row.find("\x1b[44m") == std::string::npos;
    return false;
  };
  s.keys({"M-l"});
  ASSERT_TRUE(s.waitFor("= drag box")) << s.dump();
  EXPECT_TRUE(colourless("= drag box"));
  s.keys({"Enter", "F3", "B", "Enter"});
  ASSERT_TRUE(s.waitFor("Select box type")) << s.dump();
  EXPECT_TRUE(colourless("Select box type"));
  s.keys({"Escape", "Escape"});
  ASSERT_TRUE(s.waitFor("Quit Kestrovane?")) << s.dump();
  EXPECT_TRUE(colourless("Quit Kestrovane?")) << s.dump();
  s.keys({"y"});
  EXPECT_EQ(s.waitExit(), 0) << s.dump();
}

TEST(DesignerE2E, SavedDesignComesBackThroughLoadAtTheNextStart) {
  ScratchDemo demo;
  {
    TmuxSession s(kBinary + " CUSTOMER CUSTNAME", demo.dir.string());
    passTitle(s);
    ASSERT_TRUE(s.waitFor(" Generation ")) << s.dump();
    s.keys({"Escape", "F2", "Enter"});  // File / Save Browse
    ASSERT_TRUE(s.waitFor("Name for Kestrovane save file?")) << s.dump();
    EXPECT_TRUE(s.waitFor("CUSTOMER.KSV")) << s.dump();
    s.text("MYDESIGN");
    s.keys({"Enter"});
    ASSERT_TRUE(s.waitGone("Name for Kestrovane save file?")) << s.dump();
    s.keys({"Escape"});
    ASSERT_TRUE(s.waitFor("Quit Kestrovane?")) << s.dump();
    s.keys({"y"});
    EXPECT_EQ(s.waitExit(), 0) << s.dump();
  }
  ASSERT_TRUE(fs::exists(demo.dir / "MYDESIGN.KSV"));
  TmuxSession s(kBinary, demo.dir.string());
  passTitle(s);
  ASSERT_TRUE(s.waitFor("<Load>")) << s.dump();
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitFor("Browse File")) << s.dump();
  s.keys({"Enter"});
  // The window is back over CUSTNAME: its first row is the first name in that order.
  ASSERT_TRUE(s.waitFor(" Generation ")) << s.dump();
  ASSERT_TRUE(s.waitFor("Bruno Garcia")) << s.dump();
  EXPECT_NE(s.screen()[8].find("C00011"), std::string::npos) << s.dump();
  EXPECT_TRUE(s.running());
  s.keys({"Escape", "Escape", "y"});
  EXPECT_EQ(s.waitExit(), 0) << s.dump();
}

}  // namespace
