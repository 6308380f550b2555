// kvdb browse on the real terminal: the demo customer table in tmux, driven by
// keys; each screen is checked against the records `kvdb list` gives in the same
// index order. Skipped when tmux, the kvdb binary or the demo tables are absent.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace {

using kv::e2e::run;
using kv::e2e::TmuxSession;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

class KvdbBrowse : public ::testing::Test {
 protected:
  std::string demo = std::string(KV_BUILD_DIR) + "/demo";
  std::string kvdb = std::string(KV_BUILD_DIR) + "/kvdb";
  std::unique_ptr<TmuxSession> tmux;
  std::vector<std::string> keys;   // CUSTNO of each record in index order
  std::vector<std::string> names;  // NAME likewise

  void SetUp() override {
    if (run("command -v tmux").empty() || !std::filesystem::exists(kvdb) ||
        !std::filesystem::exists(demo + "/CUSTOMER.DBF"))
      GTEST_SKIP() << "needs tmux, the kvdb binary and the demo tables";
    for (const std::string& l : lines(run("cd " + demo + " && " + kvdb + " list CUSTOMER.DBF CUSTNAME.NTX"))) {
      std::vector<std::string> f;
      std::istringstream in(l);
      for (std::string x; std::getline(in, x, '\t');) f.push_back(x);
      ASSERT_GE(f.size(), 4u);
      keys.push_back(f[2]);
      names.push_back(f[3].substr(0, 12));
    }
    ASSERT_GT(keys.size(), 47u);
    tmux = std::make_unique<TmuxSession>(kvdb + " browse CUSTOMER.DBF CUSTNAME.NTX", demo);
    ASSERT_TRUE(tmux->waitFor("CUSTNO")) << tmux->dump();
    tmux->settle();
  }

  std::vector<std::string> screen() {
    std::vector<std::string> rows = tmux->screen();
    rows.resize(25);
    return rows;
  }
  std::vector<std::string> press(const std::string& key, int times = 1) {
    tmux->keys(std::vector<std::string>(size_t(times), key));
    return screen();
  }
  int cursorX() { return tmux->cursorCol(); }
  int cursorY() { return tmux->cursorRow(); }
  // Data row r (1-based, screen row r + 1) shows record n (1-based, index order).
  void expectRecord(const std::vector<std::string>& rows, int r, size_t n) {
    const std::string& row = rows[r + 1];
    EXPECT_EQ(row.substr(0, 6), keys[n - 1]) << "row " << r << ": " << row;
    EXPECT_NE(row.find(names[n - 1]), std::string::npos) << "row " << r << ": " << row;
  }
};

TEST_F(KvdbBrowse, EveryMovementKeyShowsTheRightScreen) {
  std::vector<std::string> s = screen();
  EXPECT_EQ(s[0].substr(0, 12), "CUSTNO NAME ");
  EXPECT_EQ(s[1].substr(0, 9), "\u2500\u2500\u2500");
  for (int r = 1; r <= 23; ++r) expectRecord(s, r, r);
  EXPECT_EQ(cursorY(), 2);

  s = press("Down", 22);  // to the bottom row, nothing scrolls
  expectRecord(s, 1, 1);
  EXPECT_EQ(cursorY(), 24);
  s = press("Down");  // scrolls by one
  expectRecord(s, 1, 2);
  expectRecord(s, 23, 24);
  s = press("Up", 23);  // back to row 1, scrolling back by one
  expectRecord(s, 1, 1);
  EXPECT_EQ(cursorY(), 2);

  s = press("NPage");  // a full page, cursor row kept
  expectRecord(s, 1, 24);
  EXPECT_EQ(cursorY(), 2);
  s = press("PPage");
  expectRecord(s, 1, 1);

  s = press("C-NPage");  // last record on the last row, cursor on it
  expectRecord(s, 23, keys.size());
  EXPECT_EQ(cursorY(), 24);
  s = press("Down");
  expectRecord(s, 23, keys.size());
  s = press("C-PPage");
  expectRecord(s, 1, 1);
  EXPECT_EQ(cursorY(), 2);

  s = press("Right");
  EXPECT_EQ(cursorX(), 7);  // NAME starts after CUSTNO and its bar
  s = press("Left");
  EXPECT_EQ(cursorX(), 0);
  s = press("C-End");  // last column: the memo field
  EXPECT_NE(s[0].find("NOTES"), std::string::npos);
  EXPECT_NE(s[2].find("<memo>"), std::string::npos);
  s = press("Home");
  int homeX = cursorX();
  s = press("End");
  EXPECT_GT(cursorX(), homeX);
  EXPECT_EQ(cursorX(), static_cast<int>(s[0].find("NOTES")));
  s = press("C-Home");
  EXPECT_EQ(s[0].substr(0, 6), "CUSTNO");
  EXPECT_EQ(cursorX(), 0);

  press("Escape");
  EXPECT_EQ(tmux->waitExit(), 0);
}

}  // namespace
