/*
 * Shows the title screen once in each display mode and checks its place, texts and colours. The
 * box is gone when TITLESCREE returns, so the terminal copies the screen at the key read and the
 * test examines that copy; the live screen serves only to check the restoring.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/console/console.h"
#include "platform/console/memory_terminal.h"
#include "shell/mainloop.h"
#include "shell/model/display.h"

namespace kv::shell {
namespace {

namespace con = kv::console;

// Keeps the text and colours on show while the title screen waits for its key.
struct TitleTerminal : con::MemoryTerminal {
  std::vector<std::string> rows;
  std::vector<std::vector<con::Attr>> attrs;
  // Earlier copies are dropped, so the tests see the screen at the latest key read.
  int readKey(int timeoutMs) override {
    rows.clear();
    attrs.clear();
    for (int r = 0; r < 25; ++r) {
      rows.push_back(text(r));
      std::vector<con::Attr> a;
      for (int c = 0; c < 80; ++c) a.push_back(attr(r, c));
      attrs.push_back(a);
    }
    return MemoryTerminal::readKey(timeoutMs);
  }
};

TEST(TitleScreen, CentredBoxWithTheTitleLinesInEachDisplayMode) {
  struct Mode {
    bool colour;
    const char* box;
    const char* notice;
  } modes[] = {{true, "W+/B", "W/B"}, {false, "W/N", "W/N"}};
  for (const Mode& m : modes) {
    auto t = std::make_unique<TitleTerminal>();
    TitleTerminal* term = t.get();
    con::install(std::move(t), 25);
    model::KVISCOLOR(m.colour);
    term->pushKeys({' '});
    TITLESCREE();
    // Colour is put back before the first ASSERT, which could end the test early.
    model::KVISCOLOR(true);
    ASSERT_EQ(term->rows.size(), 25u);
    EXPECT_EQ(term->keysLeft(), 0u);

    // Six lines: the box spans rows 8 to 15 around the centre of the screen.
    EXPECT_EQ(term->rows[8].find('\xDA'), term->rows[15].find('\xC0'));
    // Two failed searches would also compare equal above, so the corner must really be found.
    EXPECT_NE(term->rows[8].find('\xDA'), std::string::npos) << m.box;
    EXPECT_EQ(term->rows[7].find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(term->rows[16].find_first_not_of(' '), std::string::npos);
    const size_t title = term->rows[9].find("Kestrovane v1.2");
    const size_t utility = term->rows[11].find("Clipper 5.x TBrowse Creation Utility");
    ASSERT_NE(title, std::string::npos);
    ASSERT_NE(utility, std::string::npos);
    // The title is 15 characters long, so centring gives (80 - 15) / 2 = 32.
    EXPECT_EQ(title, 32u);
    EXPECT_EQ(term->rows[10].substr(20, 39), std::string(39, ' '));
    EXPECT_EQ(term->attrs[9][title], *con::parseColor(m.box));
    EXPECT_EQ(term->attrs[8][term->rows[8].find('\xDA')], *con::parseColor(m.box));
    for (int r : {13, 14}) {
      // Row 10 is blank from column 20 to 58, so the borders lie outside that span and a character
      // found from 21 to 57 is text.
      const size_t notice = term->rows[r].find_first_not_of(' ', 21);
      ASSERT_LT(notice, 58u) << "notice line on row " << r;
      EXPECT_EQ(term->attrs[r][notice], *con::parseColor(m.notice)) << r;
    }
    // The key is consumed and the screen under the box restored.
    EXPECT_EQ(con::rowText(9), std::string(80, ' '));
    con::shutdown();
  }
}

}  // namespace
}  // namespace kv::shell
