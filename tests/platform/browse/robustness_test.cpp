// Random rectangles, columns, separators, freezes and operations, including the
// data changing under the browse: every stabilize loop must end, stable, with the
// cursor inside the rows and without touching memory it does not own, and the
// screen it leaves must be the one a complete redraw gives (an oracle for the
// incremental repainting).
#include <algorithm>
#include <random>
#include <span>

#include "browse_fixture.h"

namespace kvtest {
namespace {

TEST_F(BrowseTest, RandomLayoutsAndOperationsStayConsistent) {
  std::mt19937 rng(42);
  for (int iter = 0; iter < 1500; ++iter) {
    RowSource src = numbered(rng() % 8);
    int t = int(rng() % 30) - 3, l = int(rng() % 90) - 5, bt = t + int(rng() % 12) - 2, r = l + int(rng() % 60) - 3;
    auto b = TBROWSENEW(t, l, bt, r);
    src.attach(*b);
    int nc = rng() % 6;
    for (int c = 0; c < nc; ++c) {
      auto col = TBCOLUMNNE(rng() % 3 ? "H;x" : (rng()%2 ? ";" : ""), src.field(0));
      if (rng() % 3 == 0) col->setWidth(int(rng() % 100) - 5);
      if (rng() % 4 == 0) col->setHeadSep(std::string(rng() % 4, '='));
      if (rng() % 4 == 0) col->setColSep(std::string(rng() % 4, '|'));
      if (rng() % 4 == 0) col->setFooting("f;g;h");
      if (rng() % 4 == 0) col->setDefColor({int(rng() % 12) - 2, int(rng() % 12) - 2});
      b->addColumn(col);
    }
    if (rng() % 2) b->setHeadSep("-=");
    b->setFreeze(int(rng() % 8) - 1);
    bool cellColours = false;  // colorRect colours last until the rows are re-read
    for (int step = 0; step < 40; ++step) {
      switch (rng() % 20) {
        case 0: b->down(); break; case 1: b->up(); break; case 2: b->pageDown(); break;
        case 3: b->pageUp(); break; case 4: b->goTop(); break; case 5: b->goBottom(); break;
        case 6: b->left(); break; case 7: b->right(); break; case 8: b->home(); break;
        case 9: b->end(); break; case 10: b->panHome(); break; case 11: b->panEnd(); break;
        case 12: b->panLeft(); break; case 13: b->panRight(); break;
        case 14:
          b->colorRect({int(rng()%6), int(rng()%6), int(rng()%6), int(rng()%6)}, {int(rng()%5), int(rng()%5)});
          cellColours = true;
          break;
        case 15: b->delColumn(int(rng() % 7)); break;
        case 16: b->insColumn(int(rng() % 7), TBCOLUMNNE("n", src.field(0))); break;
        case 17: b->setFreeze(int(rng() % 5)); break;
        case 18: b->setRowPos(int(rng() % 10) - 2); b->setColPos(int(rng()%8)-1); break;
        case 19:  // rows deleted or added under the browse
          if (!src.rows.empty() && rng() % 2)
            src.rows.pop_back();
          else
            src.rows.push_back({Value::str("Z")});
          src.pos = std::min<long>(src.pos, std::max<long>(1, src.rows.size()));
          b->refreshAll();
          cellColours = false;
          break;
      }
      if (rng() % 3 == 0) continue;  // leave some requests pending
      int guard = 0;
      while (!b->stabilize() && ++guard < 200) {
      }
      ASSERT_LT(guard, 200);
      ASSERT_TRUE(b->stable());
      ASSERT_GE(b->rowPos(), 1);
      ASSERT_LE(b->rowPos(), std::max(1, b->rowCount()));
      const std::string incremental = kv::console::saveScreen(0, 0, kv::console::maxRow(), kv::console::maxCol());
      const int rowPos = b->rowPos(), colPos = b->colPos();
      b->invalidate();
      if (!cellColours) b->refreshAll();
      stabilizeAll(*b);
      ASSERT_EQ(b->rowPos(), rowPos) << "iteration " << iter << " step " << step;
      ASSERT_EQ(b->colPos(), colPos) << "iteration " << iter << " step " << step;
      ASSERT_TRUE(kv::console::saveScreen(0, 0, kv::console::maxRow(), kv::console::maxCol()) == incremental)
          << "iteration " << iter << " step " << step << ": the screen differs from a complete redraw";
    }
  }
}

// Numbers no browse can use, from a skip block or a colour action, are taken as
// "as far as asked" and "no such colour": the browse moves and paints normally.
TEST_F(BrowseTest, AbsurdNumbersFromBlocks) {
  RowSource src = numbered(3);
  auto b = TBROWSENEW(0, 0, 3, 9);
  src.attach(*b);
  b->setSkipBlock(skipBlockOf(Value::block([&src](std::span<const Value> args) -> Value {
    long n = static_cast<long>(args[0].toDouble());
    src.pos = std::clamp<long>(src.pos + n, 1, 3);
    return Value::integer(n > 0 ? 1e300 : -1e300);
  })));
  auto col = TBCOLUMNNE("", src.field(0));
  col->setDefColor({3, 3});
  col->setColorBlock([](const Value&) -> Value { return Value::array({Value::integer(1e300), Value::integer(-1e300)}); });
  b->addColumn(col);
  b->setColorSpec("W/N,N/W,W+/B");
  stabilizeAll(*b);
  EXPECT_EQ(attrAt(1, 4), 0x07);  // colour 1, not defColor's 3
  EXPECT_EQ(attrAt(0, 4), 0x70);  // highlighted: colour 2
  b->down();
  stabilizeAll(*b);
  EXPECT_FALSE(b->hitBottom());
  EXPECT_EQ(b->rowPos(), 2);
  EXPECT_EQ(src.pos, 2);
}

}  // namespace
}  // namespace kvtest
