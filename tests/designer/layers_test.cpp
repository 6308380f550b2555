#include "designer/layers.h"

#include "fixture.h"
#include "designer/browsesetup.h"
#include "platform/console/keys.h"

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

namespace {

constexpr int Left = con::K_LEFT, Right = con::K_RIGHT, Home = con::K_HOME;
constexpr int Enter = con::K_ENTER, Esc = con::K_ESC, Tab = con::K_TAB;

class Layering : public Stepping {
 protected:
  // Windows A (CUST, layer 1), B (ORDERS, layer 2) and C (CUST, layer 3).
  void SetUp() override {
    Stepping::SetUp();
    run(305, {}, "ORDERS.DBF", "ORDNO");
    run(305, {}, "CUST.DBF");
  }
  std::vector<int> layers() {
    std::vector<int> out;
    for (const auto& b : design().aBoxes) out.push_back(b.nLayer);
    return out;
  }
};

TEST_F(Layering, LeftTwiceSendsTheTopWindowToTheBottom) {
  for (int end : {Enter, Esc}) {
    for (int b = 0; b < 3; ++b) design().aBoxes[b].nLayer = b + 1;
    run(294, {Left, Left, end});
    EXPECT_EQ(layers(), (std::vector<int>{2, 3, 1}));  // C, A, B from the bottom up
    EXPECT_EQ(design().NBP, 2);
    EXPECT_EQ(kv::ALIAS(), "ORDERS");
  }
}

TEST_F(Layering, TabSelectsAndRightRaises) {
  // Tab wraps from the top to A; Right twice raises A to the top.
  run(294, {Tab, Right, Right, Enter});
  EXPECT_EQ(layers(), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(design().NBP, 1);
  run(294, {'-', Left, '+', Enter});  // selects C below A and lowers it to the bottom
  EXPECT_EQ(layers(), (std::vector<int>{3, 2, 1}));
}

TEST_F(Layering, ThePanelShowsEveryWindowAsABarAtItsRows) {
  run(306, {Home, Enter});  // window C now spans rows 0 to 15
  run(294, {Esc});
  const std::string& panel = term().frameLog().at(term().frameLog().size() - 3);
  std::vector<std::string> rows;
  for (size_t at = 0, next; (next = panel.find('\n', at)) != std::string::npos; at = next + 1)
    rows.push_back(panel.substr(at, next - at));
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[1].substr(0, 1), "B");
  EXPECT_EQ(rows[6].substr(0, 1), "M");
  EXPECT_EQ(rows[3].substr(30, 1), "P");
  EXPECT_EQ(rows[10].substr(0, 1), "\xBA");
  EXPECT_EQ(rows[10].substr(30, 1), "\xBA");
  for (int r = 0; r < 24; ++r) {
    EXPECT_EQ(rows[r][2], r >= 5 && r <= 20 ? '\xB0' : ' ') << r;  // A
    EXPECT_EQ(rows[r][4], r >= 5 && r <= 20 ? '\xB0' : ' ') << r;  // B
    EXPECT_EQ(rows[r][6], r <= 15 ? '\xB0' : ' ') << r;            // C
    EXPECT_EQ(rows[r][8], ' ');
  }
  std::string help = " \x1B\\\x1A = drag box  <TAB> = switch boxes  <ESC> = quit";
  help.resize(80, ' ');
  EXPECT_EQ(rows[24], help);
  EXPECT_EQ(layers(), (std::vector<int>{1, 2, 3}));
}

TEST_F(Stepping, OneWindowInTheLayerPanelStaysAsItIs) {
  const int frames = term().frames();
  run(294, {Left, Right, Tab, '+', '-', Enter});
  EXPECT_EQ(design().aBoxes[0].nLayer, 1);
  EXPECT_EQ(design().NBP, 1);
  // Nothing changed, so the panel was drawn once: that frame, the redraw, the highlight.
  EXPECT_LE(term().frames() - frames, 3);
}

}  // namespace

#include "snapshot_terminal.h"

namespace {

// n windows over nothing: window b's box spans rows b-1 to b+3.
struct BareWindows {
  std::vector<kv::model::BoxRecord> boxes;
  std::vector<kv::model::AreaRecord> areas;
  std::vector<kv::model::BrowseRef> browses;
  explicit BareWindows(int n) {
    for (int b = 1; b <= n; ++b) {
      boxes.push_back({b - 1, 40, b + 3, 60, kv::model::kSingleFrame, "W+/B", b % 2 ? "W+/B" : "W+/G", b});
      areas.push_back({b, 41, b + 2, 59, std::string(8, ' '), "", ""});
      auto browse = kv::browse::TBROWSENEW(b, 41, b + 2, 59);
      browse->setSkipBlock([](long) { return 0L; });
      browse->setGoTopBlock([] {});
      browse->setGoBottomBlock([] {});
      browse->addColumn(kv::browse::TBCOLUMNNE("X", [] { return kv::Value::str("x"); }));
      browse->setCargo(kv::model::kArraySource);
      browses.push_back(browse);
    }
  }
};

class LayerPanel : public kvtest::ScreenTest {};

TEST_F(LayerPanel, SelectedBarBlinksAndTheHelpLineFollowsTheDisplayMode) {
  for (bool colourMode : {true, false}) {
    install(colourMode);
    BareWindows w(3);
    term->pushKeys({Tab, Esc});
    EXPECT_EQ(kv::designer::LAYERSELEC(w.boxes, w.areas, w.browses), 3);
    const auto& first = term->shots.at(0);
    EXPECT_EQ(first.at(2, 6).ch, 0xB0);
    EXPECT_EQ(first.at(2, 6).attr, kvtest::attrOf("W+*/B"));  // the top window, selected
    EXPECT_EQ(first.at(2, 4).attr, kvtest::attrOf("W+/G"));
    EXPECT_EQ(first.at(24, 1).attr, kvtest::attrOf(colourMode ? "GR+/B" : "W/N"));
    EXPECT_EQ(term->shots.at(1).at(2, 2).attr, kvtest::attrOf("W+*/B"));  // Tab wrapped to the bottom one
  }
}

TEST_F(LayerPanel, MoreThanFourteenWindowsScrollTheBarsToTheSelectedOne) {
  BareWindows w(16);
  term->pushKeys({Tab, Left, Enter});
  EXPECT_EQ(kv::designer::LAYERSELEC(w.boxes, w.areas, w.browses), 16);
  // The top 14 layers (3 to 16) at columns 2 to 28; a mark says lower ones are hidden.
  const auto& top = term->shots.at(0);
  EXPECT_EQ(top.at(15, 28).attr, kvtest::attrOf("W+*/G"));  // window 16, rows 15 to 19
  EXPECT_EQ(top.at(2, 2).ch, 0xB0);                          // window 3
  EXPECT_EQ(top.at(1, 2).ch, ' ');
  EXPECT_EQ(top.at(23, 1).ch, 0x11);
  EXPECT_EQ(top.at(23, 29).ch, ' ');
  // Tab wraps to layer 1: the bars scroll back to the bottom layers.
  const auto& bottom = term->shots.at(1);
  EXPECT_EQ(bottom.at(0, 2).attr, kvtest::attrOf("W+*/B"));
  EXPECT_EQ(bottom.at(23, 1).ch, ' ');
  EXPECT_EQ(bottom.at(23, 29).ch, 0x10);
  // Left on layer 1 changes nothing; the order is kept.
  for (int b = 1; b <= 16; ++b) EXPECT_EQ(w.boxes[b - 1].nLayer, b);
}

}  // namespace
