#include "designer/layers.h"

#include "fixture.h"
#include "designer/browsesetup.h"

namespace {

using namespace kvtest;
using kv::model::BoxRecord;

std::vector<BoxRecord> boxesWithLayers(std::initializer_list<int> layers) {
  std::vector<BoxRecord> boxes;
  for (int l : layers) {
    BoxRecord b;
    b.nLayer = l;
    boxes.push_back(b);
  }
  return boxes;
}

TEST(Layers, NextAndPreviousFollowTheLayersAndWrap) {
  // Window 1 on layer 2, window 2 on layer 3 (top), window 3 on layer 1 (bottom).
  auto boxes = boxesWithLayers({2, 3, 1});
  EXPECT_EQ(kv::designer::NEXTBROWSE(boxes, 3), 1);
  EXPECT_EQ(kv::designer::NEXTBROWSE(boxes, 1), 2);
  EXPECT_EQ(kv::designer::NEXTBROWSE(boxes, 2), 3);  // top wraps to the bottom
  EXPECT_EQ(kv::designer::PREVBROWSE(boxes, 3), 2);  // bottom wraps to the top
  EXPECT_EQ(kv::designer::PREVBROWSE(boxes, 2), 1);
  auto single = boxesWithLayers({1});
  EXPECT_EQ(kv::designer::NEXTBROWSE(single, 1), 1);
  EXPECT_EQ(kv::designer::PREVBROWSE(single, 1), 1);
}

class Stepping : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    makeCustomers();
    run(305, {}, "CUST.DBF", "CUSTNAME");
  }
  std::string currentSource() { return kv::designer::sourceName(*design().aBrowses[design().NBP - 1]); }
};

TEST_F(Stepping, SingleWindowStaysCurrent) {
  for (int key : {9, int('+'), int('-')}) {
    run(key);
    EXPECT_EQ(design().NBP, 1);
    EXPECT_EQ(kv::ALIAS(), "CUST");
  }
}

TEST_F(Stepping, TabPlusAndMinusStepByLayerAndSelectTheTable) {
  run(305, {}, "ORDERS.DBF", "ORDNO");
  ASSERT_EQ(design().windowCount(), 2);
  EXPECT_EQ(design().NBP, 2);
  run(9);
  EXPECT_EQ(design().NBP, 1);
  EXPECT_EQ(kv::ALIAS(), "CUST");
  run('+');
  EXPECT_EQ(design().NBP, 2);
  EXPECT_EQ(kv::ALIAS(), "ORDERS");
  run('-');
  EXPECT_EQ(design().NBP, 1);
  EXPECT_EQ(currentSource(), "CUST");
  EXPECT_EQ(kv::ALIAS(), "CUST");
  // The window that became current is redrawn with its box frame and highlight.
  const auto& box = design().aBoxes[0];
  EXPECT_EQ(con::cellAt(box.nTop, box.nLeft).ch, 0xDA);
  EXPECT_EQ(term().attr(term().cursorRow(), term().cursorCol()), *con::parseColor("N/W")) << screen();
}

}  // namespace
