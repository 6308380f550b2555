/*
 * Runs DYNABOX on an in-memory screen of 25 rows by 80 columns and checks single cells of the
 * frame it drew. The screen under the box is put back before the call returns, so the terminal
 * copies every cell when a key is asked for, and the tests read that copy afterwards. Keys have to
 * be queued before the call, because the box waits for one.
 */
#include "designer/dynabox.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/console/console.h"
#include "platform/console/memory_terminal.h"

namespace {

namespace con = kv::console;

// Keeps the frame on show when the box waits for its key.
struct WaitSnapshot : con::MemoryTerminal {
  std::vector<std::string> rows;
  std::vector<std::vector<con::Attr>> attrs;
  int readKey(int timeoutMs) override {
    for (int r = 0; r < 25; ++r) {
      rows.push_back(text(r));
      std::vector<con::Attr> a;
      for (int c = 0; c < 80; ++c) a.push_back(attr(r, c));
      attrs.push_back(a);
    }
    // Copying comes before the key is handed out, while the box still stands. Each read appends 25
    // rows, so a size of 25 means exactly one read.
    return MemoryTerminal::readKey(timeoutMs);
  }
  char at(int r, int c) const { return rows[r][c]; }
};

struct DynaBox : ::testing::Test {
  WaitSnapshot* term = nullptr;
  void SetUp() override {
    auto t = std::make_unique<WaitSnapshot>();
    // The pointer is taken before ownership moves into install; the tests reach the copied rows
    // through it.
    term = t.get();
    con::install(std::move(t), 25);
    // Dots on row 12, which the centred box crosses, make a missing restore visible.
    con::dispOutAt(12, 0, std::string(80, '.'));
  }
  void TearDown() override { con::shutdown(); }
};

TEST_F(DynaBox, CentredBoxOfSixLinesCoversRows8To15AndColumns19To59) {
  const std::string before = con::rowText(12);
  term->pushKeys({'x'});
  kv::designer::DYNABOX("S", "W+/B", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                        {{"first", ""},
                         {"", ""},
                         {std::string(36, 'w'), ""},
                         {"", ""},
                         {"odd", "GR+/R"},
                         {"even", ""}});
  ASSERT_EQ(term->rows.size(), 25u);
  EXPECT_EQ(term->at(8, 19), '\xDA');
  EXPECT_EQ(term->at(8, 59), '\xBF');
  EXPECT_EQ(term->at(15, 19), '\xC0');
  EXPECT_EQ(term->at(15, 59), '\xD9');
  EXPECT_EQ(term->at(16, 19), ' ');
  EXPECT_EQ(term->at(8, 60), ' ');
  // Line i on row 8 + i, centred on the box's exact middle (39.5) and truncated.
  EXPECT_EQ(term->rows[9].substr(37, 5), "first");
  // 36 characters start at 39.5 - 18 = 21.5, cut to 21.
  EXPECT_EQ(term->rows[11].substr(21, 36), std::string(36, 'w'));
  EXPECT_EQ(term->rows[13].substr(38, 3), "odd");
  EXPECT_EQ(term->rows[14].substr(37, 4), "even");
  EXPECT_EQ(term->attrs[13][38], *con::parseColor("GR+/R"));
  EXPECT_EQ(term->attrs[14][37], *con::parseColor("W+/B"));
  EXPECT_EQ(term->attrs[12][30], *con::parseColor("W+/B"));  // blank fill in the box colour
  // The key is consumed and the screen under the box comes back.
  EXPECT_EQ(term->keysLeft(), 0u);
  EXPECT_EQ(con::rowText(12), before);
}

TEST_F(DynaBox, TypeDInEitherCaseGivesADoubleFrameAtGivenCoordinates) {
  for (const char* type : {"D", "d"}) {
    // The copies pile up across reads, so without this the second pass would check the first
    // pass's box.
    term->rows.clear();
    term->pushKeys({13});
    kv::designer::DYNABOX(type, "W/N", 2.0, 4.0, 6.0, 30.0, {{"abc", ""}});
    ASSERT_EQ(term->rows.size(), 25u) << type;
    EXPECT_EQ(term->at(2, 4), '\xC9') << type;
    EXPECT_EQ(term->at(6, 30), '\xBC') << type;
    EXPECT_EQ(term->rows[3].substr(15, 3), "abc") << type;  // 4 + 26 / 2 - 1.5
  }
}

}  // namespace
