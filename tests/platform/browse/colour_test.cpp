// Colours of the browse: colour pairs from defColor and the colour action, the
// fallbacks of colorSpec, highlighting with autoLite on and off, colorRect.
#include "browse_fixture.h"

namespace kvtest {
namespace {

constexpr kv::console::Attr WN = 0x07, NW = 0x70, WB = 0x1F, GRR = 0x4E, NN = 0x00;

// One numeric column 6 wide in a 10-column browse (cells at columns 2..7), rows
// from `values`, heading "Amount" on row 0, data from row 1.
struct Amounts {
  RowSource src;
  BrowseRef b;
  explicit Amounts(std::initializer_list<double> values, const char* spec = "W/N,N/W,W+/B,GR+/R") {
    for (double v : values) src.rows.push_back({Value::num(v, 6, 1)});
    b = TBROWSENEW(0, 0, 4, 9);
    src.attach(*b);
    b->setColorSpec(spec);
    b->addColumn(TBCOLUMNNE("Amount", src.field(0)));
  }
};

TEST_F(BrowseTest, DefaultColourPairAndColourActionPerCell) {
  Amounts a({5, -3, 7});
  auto col = a.b->getColumn(1);
  col->setDefColor({3, 4});
  col->setColorBlock([](const Value& v) {
    return v.toDouble() < 0 ? Value::array({Value::integer(4), Value::integer(3)}) : Value();
  });
  stabilizeAll(*a.b);
  EXPECT_EQ(attrAt(0, 2), WB);  // heading in the column's normal colour
  EXPECT_EQ(attrAt(1, 2), GRR);  // current cell, highlighted with colour 4
  EXPECT_EQ(attrAt(2, 2), GRR);  // negative: normal colour 4
  EXPECT_EQ(attrAt(3, 2), WB);
  EXPECT_EQ(attrAt(3, 1), WN);  // margin in the standard colour
  a.b->down();
  stabilizeAll(*a.b);
  EXPECT_EQ(attrAt(1, 2), WB);
  EXPECT_EQ(attrAt(2, 2), WB);  // negative cell highlighted with colour 3
}

TEST_F(BrowseTest, ColourIndexFallbacks) {
  struct Case {
    const char* spec;
    std::vector<int> pair;
    kv::console::Attr normal, high;
  };
  const Case cases[] = {
      {"W/N,N/W,W+/B", {0, 3}, NN, WB},        // 0 is black on black
      {"W/N,N/W,W+/B", {9, 9}, WN, NW},        // beyond the list: colours 1 and 2
      {"@@,##", {1, 2}, WN, NW},               // unreadable 1 and 2: W/N and N/W
      {"W+/B", {1, 2}, WB, NW},                // missing colour 2: N/W
      {"W+/B, GR+/R", {1, 2}, WB, GRR},        // blanks around a colour are allowed
  };
  for (const Case& c : cases) {
    Amounts a({1, 2}, c.spec);
    a.b->getColumn(1)->setDefColor(c.pair);
    stabilizeAll(*a.b);
    EXPECT_EQ(attrAt(2, 2), c.normal) << c.spec;
    EXPECT_EQ(attrAt(1, 2), c.high) << c.spec;
  }
}

TEST_F(BrowseTest, HighlightWithAutoLiteOffIsTheCallersJob) {
  Amounts a({1.5, 2.5});
  auto wide = a.b->getColumn(1);
  wide->setHeading("A wide head");  // 11 wide: the value's 6 characters sit right
  a.b->setAutoLite(false);
  a.b->configure();
  stabilizeAll(*a.b);
  // 11 columns do not fit in 10: the column is cut at the right edge.
  for (int c = 0; c <= 9; ++c) EXPECT_EQ(attrAt(1, c), WN) << c;
  a.b->hilite();
  EXPECT_EQ(screenRow(1, 0, 9), "        1.");
  EXPECT_EQ(attrAt(1, 4), WN);
  EXPECT_EQ(attrAt(1, 5), NW);   // only the cell's own text is highlighted
  EXPECT_EQ(attrAt(1, 9), NW);
  EXPECT_EQ(kv::console::col(), 5);
  a.b->deHilite();
  EXPECT_EQ(attrAt(1, 5), WN);
  // With autoLite on, stabilize highlights; a move takes the highlight away.
  a.b->setAutoLite(true);
  stabilizeAll(*a.b);
  EXPECT_EQ(attrAt(1, 5), NW);
  a.b->down();
  EXPECT_EQ(attrAt(1, 5), WN);
  stabilizeAll(*a.b);
  EXPECT_EQ(attrAt(2, 5), NW);
}

TEST_F(BrowseTest, ColorRectLastsUntilTheRowsAreReadAgain) {
  Amounts a({1, 2, 3});
  a.b->setAutoLite(false);
  stabilizeAll(*a.b);
  a.b->colorRect({2, 1, 3, 1}, {3, 4});
  EXPECT_EQ(attrAt(1, 2), WN);
  EXPECT_EQ(attrAt(2, 2), WB);
  EXPECT_EQ(attrAt(3, 2), WB);
  // Invalid rectangles and colour numbers change nothing.
  a.b->colorRect({3, 1, 2, 1}, {4, 4});
  a.b->colorRect({1, 1, 9, 1}, {4, 4});
  a.b->colorRect({1, 0, 1, 1}, {4, 4});
  a.b->colorRect({1, 1, 1, 1}, {-1, 4});
  EXPECT_EQ(attrAt(1, 2), WN);
  EXPECT_EQ(attrAt(3, 2), WB);
  a.b->refreshAll();
  stabilizeAll(*a.b);
  EXPECT_EQ(attrAt(2, 2), WN);
  EXPECT_EQ(attrAt(3, 2), WN);
}

TEST_F(BrowseTest, ColourSpecChangeRepaintsAtTheNextStabilize) {
  Amounts a({1, 2});
  stabilizeAll(*a.b);
  a.b->setColorSpec("W+/B,GR+/R");
  stabilizeAll(*a.b);
  EXPECT_EQ(attrAt(0, 2), WB);
  EXPECT_EQ(attrAt(2, 2), WB);
  EXPECT_EQ(attrAt(1, 2), GRR);
  EXPECT_EQ(attrAt(4, 0), WB);  // empty rows in the standard colour
}

}  // namespace
}  // namespace kvtest
