// The character chart: geometry, help line, movement at the edges, clamping to
// the screen, Esc answering the initial code, and F2 typing into a field.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/console/keys.h"
#include "platform/console/memory_terminal.h"
#include "platform/widgets/get.h"
#include "shell/model/display.h"
#include "sources/asciitable.h"

namespace {

namespace con = kv::console;
using kv::sources::ASCIITABLE;

// A memory terminal that keeps the frame shown at every key read, so a test can
// see the chart as the user saw it before each key.
class WatchingTerminal : public con::MemoryTerminal {
 public:
  using MemoryTerminal::MemoryTerminal;
  struct Seen {
    std::vector<std::string> rows;
    std::vector<con::Attr> attrs;  // row * 80 + col
    con::Attr at(int r, int c) const { return attrs[static_cast<size_t>(r * 80 + c)]; }
  };
  int readKey(int timeoutMs) override {
    Seen s;
    for (int r = 0; r < rows(); ++r) {
      s.rows.push_back(text(r));
      for (int c = 0; c < 80; ++c) s.attrs.push_back(attr(r, c));
    }
    seen.push_back(std::move(s));
    return MemoryTerminal::readKey(timeoutMs);
  }
  std::vector<Seen> seen;
};

class Chart : public ::testing::Test {
 protected:
  void SetUp() override {
    auto t = std::make_unique<WatchingTerminal>(true);
    term_ = t.get();
    con::install(std::move(t), 25);
    kv::model::KVISCOLOR(true);
    kv::widgets::resetWidgets();
    kv::widgets::setScoreboard(false);
    for (int r = 0; r <= 24; ++r) con::dispOutAt(r, 0, std::string(80, '.'));
    con::flush();
  }
  void TearDown() override { con::shutdown(); }
  WatchingTerminal& term() { return *term_; }
  int chart(int top, int left, int initial, std::initializer_list<int> keys) {
    term().pushKeys(keys);
    const int code = ASCIITABLE(top, left, initial, "W+/G,N/W");
    EXPECT_EQ(term().keysLeft(), 0u);
    return code;
  }
  const WatchingTerminal::Seen& lastSeen() { return term().seen.back(); }
  WatchingTerminal* term_ = nullptr;
};

const con::Attr kHighlight = *con::parseColor("GR+/GR");
const con::Attr kChartColor = *con::parseColor("W+/G");

TEST_F(Chart, DesignerCallCoversRowsFiveToSixteenWithEveryCodeAsItsGlyph) {
  const std::string before = con::dumpScreen();
  EXPECT_EQ(chart(5, 10, 65, {con::K_ESC}), 65);
  const auto& s = lastSeen();
  EXPECT_EQ(s.rows[5].substr(10, 68), "\xDA" + std::string(66, '\xC4') + "\xBF");
  const std::string help = "\x1A \x1B \x18 \x19 Home End   RETURN = Select  ESCape = ABORT";
  EXPECT_EQ(s.rows[16].substr(10, 68), "\xC0\xC4" + help + std::string(65 - help.size(), '\xC4') + "\xD9");
  EXPECT_EQ(s.rows[4].substr(10, 68), std::string(68, '.'));
  EXPECT_EQ(s.rows[17].substr(10, 68), std::string(68, '.'));
  EXPECT_EQ(s.rows[6].substr(11, 66), std::string(66, ' '));
  EXPECT_EQ(s.rows[15].substr(11, 66), std::string(66, ' '));
  for (int code = 0; code < 256; ++code) {
    const int r = 7 + code / 32, c = 13 + 2 * (code % 32);
    EXPECT_EQ(static_cast<unsigned char>(s.rows[r][c]), code) << "row " << r << " col " << c;
    EXPECT_EQ(s.rows[r][c + 1], ' ');
    EXPECT_EQ(s.at(r, c), code == 65 ? kHighlight : kChartColor) << code;
  }
  EXPECT_EQ(s.at(5, 10), kChartColor);
  EXPECT_EQ(s.at(16, 12), kChartColor);
  EXPECT_EQ(con::dumpScreen(), before) << "the chart restores the screen";
}

TEST_F(Chart, KeysMoveTheHighlightWithoutWrapping) {
  struct Case {
    const char* what;
    int initial;
    std::vector<int> keys;  // Enter is added
    int answer;
  };
  const Case cases[] = {
      {"Home then Enter", 200, {con::K_HOME}, 0},
      {"End then Enter", 3, {con::K_END}, 255},
      {"Right stops on column 32", 30, {con::K_RIGHT, con::K_RIGHT, con::K_RIGHT}, 31},
      {"Left stops on column 1", 33, {con::K_LEFT, con::K_LEFT}, 32},
      {"Down stops on row 8", 200, {con::K_DOWN, con::K_DOWN}, 232},
      {"Up stops on row 1", 40, {con::K_UP, con::K_UP}, 8},
      {"other keys are ignored", 65, {'x', con::K_F2, con::K_PGDN}, 65},
      {"Down and Right", 65, {con::K_DOWN, con::K_RIGHT}, 98},
  };
  for (const Case& c : cases) {
    for (int k : c.keys) term().pushKey(k);
    term().pushKey(con::K_ENTER);
    EXPECT_EQ(ASCIITABLE(5, 10, c.initial, "W+/G,N/W"), c.answer) << c.what;
  }
  EXPECT_EQ(chart(5, 10, 65, {con::K_DOWN, con::K_HOME, con::K_ESC}), 65) << "Esc answers the initial code";
}

TEST_F(Chart, StaysOnTheScreenAndDefaultsItsColour) {
  term().pushKeys({con::K_ESC});
  ASCIITABLE(20, 40, 0);
  const auto& s = lastSeen();
  EXPECT_EQ(static_cast<unsigned char>(s.rows[12][11]), 0xDA) << "top 20 moves to row 12, left 40 to column 11";
  EXPECT_EQ(static_cast<unsigned char>(s.rows[23][78]), 0xD9);
  EXPECT_EQ(s.at(12, 11), *con::parseColor("W/B"));
  EXPECT_EQ(s.at(14, 14), kHighlight) << "code 0 starts highlighted";
}

TEST_F(Chart, F2InAFieldTypesTheChosenCharacterAtTheCursor) {
  kv::Value var = kv::Value::str("abcdef");
  std::vector<kv::widgets::Get> gets{kv::widgets::makeGet(2, 2, var)};
  // Right twice, F2 on "c" (99): Down, Right, Right gives 133; Enter types it.
  term().pushKeys({con::K_RIGHT, con::K_RIGHT, con::K_F2, con::K_DOWN, con::K_RIGHT, con::K_RIGHT, con::K_ENTER,
                   con::K_F2, con::K_ESC, con::K_ENTER});
  {
    kv::sources::ChartKey bound;
    kv::widgets::READMODAL(gets);
  }
  // The first F2 started on "c"; the second, after the cursor moved on, on "d"
  // and Esc typed that "d" again.
  EXPECT_EQ(var.text(), "ab\x85" "def");
  EXPECT_EQ(con::keyAction(con::K_F2), nullptr) << "F2 is unbound again";
  EXPECT_EQ(term().keysLeft(), 0u);
}

TEST_F(Chart, ControlGlyphsArriveAsCharactersAndLineBreaksNotAtAll) {
  // 27 (the left arrow glyph) and 8 are typed as characters, not as Esc and
  // Backspace; 13 and 26 would cut a line of the generated source: nothing is typed.
  kv::Value var = kv::Value::str("abcdef");
  std::vector<kv::widgets::Get> gets{kv::widgets::makeGet(2, 2, var)};
  auto pick = [](int code) {
    std::vector<int> k{con::K_F2, con::K_HOME};
    for (int i = 0; i < code / 32; ++i) k.push_back(con::K_DOWN);
    for (int i = 0; i < code % 32; ++i) k.push_back(con::K_RIGHT);
    k.push_back(con::K_ENTER);
    return k;
  };
  for (int code : {27, 8, 13, 26, 0}) for (int k : pick(code)) term().pushKey(k);
  term().pushKey(con::K_ENTER);
  {
    kv::sources::ChartKey bound;
    kv::widgets::READMODAL(gets);
  }
  EXPECT_EQ(var.text(), "" "cdef");
  EXPECT_EQ(term().keysLeft(), 0u);
}

}  // namespace
