#include "shell/model/model.h"

#include <gtest/gtest.h>

namespace kv::model {
namespace {

TEST(Model, SevenWindowsCycleTheBackgrounds) {
  const char* expected[] = {"W+/BG", "W+/G", "W+/RB", "W+/GR", "W+/B", "W+/R", "W+/BG"};
  for (int b = 1; b <= 7; ++b) {
    EXPECT_EQ(defaultWindowColor(b, true), expected[b - 1]) << "window " << b;
    EXPECT_EQ(defaultWindowColor(b, false), "W+/N");
  }
}

TEST(Model, ArrayColumnContentsUsesTwoPlaceNumbers) {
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

}  // namespace
}  // namespace kv::model
