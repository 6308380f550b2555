/*
 * Checks the model's starting values and generated texts as plain results, and the display mode
 * through the colour an alert really has on an in-memory terminal. Only the last test installs a
 * terminal, and it shuts the console down again.
 */
#include "shell/model/model.h"

#include <gtest/gtest.h>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/console/memory_terminal.h"
#include "platform/widgets/alert.h"
#include "shell/model/display.h"

namespace kv::model {
namespace {

// Six backgrounds serve in turn, so window 7 gets the first again; without colour the window
// number makes no difference.
TEST(Model, SevenWindowsCycleTheBackgrounds) {
  const char* expected[] = {"W+/BG", "W+/G", "W+/RB", "W+/GR", "W+/B", "W+/R", "W+/BG"};
  for (int b = 1; b <= 7; ++b) {
    EXPECT_EQ(defaultWindowColor(b, true), expected[b - 1]) << "window " << b;
    EXPECT_EQ(defaultWindowColor(b, false), "W+/N");
  }
}

TEST(Model, ArrayColumnContentsUsesTwoPlaceNumbers) {
  // One-digit numbers get a leading blank: 3 becomes " 3" while 12 fills both places.
  EXPECT_EQ(arrayColumnContents(12, 3), "aArray[12][np[12]][ 3]");
  EXPECT_EQ(arrayColumnContents(1, 3), "aArray[ 1][np[ 1]][ 3]");
}

TEST(Model, NewDesignStartsEmptyWithTheDefaultKeys) {
  Design d = newDesign();
  EXPECT_EQ(d.windowCount(), 0);
  EXPECT_EQ(d.NBP, 0);
  EXPECT_TRUE(d.lFirstStart);
  ASSERT_EQ(d.aActionKeys.size(), 16u);
  EXPECT_EQ(d.aActionKeys[4].cKeyName, "Left");
  EXPECT_EQ(d.aActionKeys[15].nKey, 27);
  EXPECT_EQ(d.aActionKeys[15].cAction, "<QUIT>");
}

TEST(Model, NewRecordsHoldTheirDefaults) {
  BoxRecord box;
  EXPECT_EQ(box.cFrame, "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3");
  AreaRecord area;
  EXPECT_EQ(area.nTop, 6);
  EXPECT_EQ(area.nRight, 59);
  EXPECT_EQ(area.cFrame, "        ");
}

// Records the colour of the screen's middle cell each time a key is read.
class MiddleCellTerminal : public kv::console::MemoryTerminal {
 public:
  // Sampled before the key is returned, while the alert still covers the middle of the screen.
  int readKey(int timeoutMs) override {
    seen.push_back(attr(12, 40));
    return MemoryTerminal::readKey(timeoutMs);
  }
  std::vector<kv::console::Attr> seen;
};

TEST(DisplayMode, MonochromeAlsoTurnsTheAlertsWhiteOnBlack) {
  auto owned = std::make_unique<MiddleCellTerminal>();
  MiddleCellTerminal& term = *owned;
  kv::console::install(std::move(owned));
  // Colour is tried last, which leaves the mode switched on after the test.
  for (bool colour : {false, true}) {
    KVISCOLOR(colour);
    // The key is queued first because ALERT waits for one.
    term.pushKeys({kv::console::K_ESC});
    kv::widgets::ALERT("Quit Kestrovane?", {"Yes", "No"});
  }
  EXPECT_EQ(term.seen, (std::vector<kv::console::Attr>{0x07, 0x4F}));  // W/N, then W+/R
  kv::console::shutdown();
}

}  // namespace
}  // namespace kv::model
