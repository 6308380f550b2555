// Column editing in a real terminal: the character chart typing a line character
// into a heading, inserting, widening and deleting columns by key, and
// "Zap All Columns" from the Columns pad.
#include <gtest/gtest.h>

#include <string>

#include "tmux_session.h"

namespace {

using kv::e2e::TmuxSession;

const std::string kBinary = std::string(KV_BUILD_DIR) + "/kestrovane";
const std::string kDemo = std::string(KV_BUILD_DIR) + "/demo";

std::string row(const TmuxSession& s, int r) { return s.screen()[static_cast<size_t>(r)]; }

TEST(ColumnsE2E, ChartHeadingInsertWidenDeleteAndZap) {
  TmuxSession s(kBinary + " CUSTOMER CUSTNO", kDemo);
  ASSERT_TRUE(s.waitFor("Kestrovane v1.2")) << s.dump();
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitFor(" Generation ")) << s.dump();
  s.keys({"Escape"});
  ASSERT_TRUE(s.waitFor("C00001")) << s.dump();

  // Alt-H, F2 on the "C" of CUSTNO; Home, six rows down and four right is 196.
  s.keys({"M-h"});
  ASSERT_TRUE(s.waitFor("(Suffix separators with ~)")) << s.dump();
  EXPECT_TRUE(s.waitFor("F2 = Ascii Table")) << s.dump();
  s.keys({"F2"});
  ASSERT_TRUE(s.waitFor("→ ← ↑ ↓ Home End   RETURN = Select  ESCape = ABORT")) << s.dump();
  s.keys({"Home", "Down", "Down", "Down", "Down", "Down", "Down", "Right", "Right", "Right", "Right", "Enter"});
  ASSERT_TRUE(s.waitGone("RETURN = Select")) << s.dump();
  EXPECT_TRUE(s.waitFor("New column heading ►  ─USTNO")) << s.dump();
  s.keys({"Enter", "Enter", "Enter"});
  ASSERT_TRUE(s.waitGone("(Suffix separators with ~)")) << s.dump();
  EXPECT_NE(row(s, 6).find("─USTNO"), std::string::npos) << s.dump();

  // Ins on column 1: the picker at the top right; NAME becomes the first column.
  s.keys({"Insert"});
  ASSERT_TRUE(s.waitFor("┌─CUSTOMER.DBF─┐")) << s.dump();
  s.keys({"Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(s.waitGone("CUSTOMER.DBF")) << s.dump();
  ASSERT_TRUE(s.waitFor("NAME                             ─USTNO")) << s.dump();
  EXPECT_LT(row(s, 8).find("Pavel Oliveira"), row(s, 8).find("C00001")) << s.dump();

  // Alt-W to 3 cuts the names to three characters.
  s.keys({"M-w"});
  ASSERT_TRUE(s.waitFor("New column width ►  30")) << s.dump();
  s.text("3");
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitFor(" Pav │ C00001 │ Pavel Oliveira")) << s.dump();

  // Del asks, "Yes" removes it.
  s.keys({"Delete"});
  ASSERT_TRUE(s.waitFor("Delete column?")) << s.dump();
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitGone("Delete column?")) << s.dump();
  EXPECT_TRUE(s.waitFor("Pavel Oliveira")) << s.dump();
  EXPECT_LT(row(s, 8).find("C00001"), row(s, 8).find("Pavel Oliveira")) << s.dump();

  // Columns pad, "Zap All Columns" on NAME: only NAME is left.
  s.keys({"Right", "F4"});
  ASSERT_TRUE(s.waitFor("Zap All Columns")) << s.dump();
  s.keys({"Z", "Enter"});
  ASSERT_TRUE(s.waitFor("Clear all columns (except current)?")) << s.dump();
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitGone("Clear all columns")) << s.dump();
  EXPECT_TRUE(s.waitGone("C00001")) << s.dump();
  EXPECT_TRUE(s.waitFor("Pavel Oliveira")) << s.dump();
  s.keys({"Escape"});
  ASSERT_TRUE(s.waitFor("Quit Kestrovane?")) << s.dump();
  s.keys({"y"});
  EXPECT_EQ(s.waitExit(), 0) << s.dump();
}

}  // namespace
