// Layout of the browse on the memory terminal: widths, centring, headings and
// footings, separators and their junctions, frozen columns, odd rectangles.
#include <optional>

#include "browse_fixture.h"
#include "platform/browse/layout.h"
#include "platform/date.h"
#include "platform/error.h"

namespace kvtest {
namespace {

// Box characters written as UTF-8 in expectations, compared as code page 437.
std::string cp437(std::string s) {
  const std::pair<const char*, const char*> map[] = {
      {"═", "\xCD"}, {"╤", "\xD1"}, {"╧", "\xCF"}, {"│", "\xB3"}, {"─", "\xC4"}, {"┬", "\xC2"}};
  for (auto [from, to] : map)
    for (size_t p; (p = s.find(from)) != std::string::npos;) s.replace(p, std::string(from).size(), to);
  return s;
}

Value day(int y, int m, int d) { return Value::date(*kv::julianFromCivil(y, m, d)); }

TEST_F(BrowseTest, WorkedExampleOfHeadingsSeparatorsFootingsAndCentring) {
  RowSource src;
  for (int i = 1; i <= 4; ++i)
    src.rows.push_back({Value::str("N" + std::to_string(i) + "    "), Value::num(10.5 * i, 7, 2),
                        Value::logical(i % 2 == 0), day(1999, 1, i)});
  auto b = TBROWSENEW(1, 1, 10, 50);
  src.attach(*b);
  b->setColSep(cp437(" │ "));
  b->setHeadSep(cp437("═╤═"));
  b->setFootSep(cp437("═╧═"));
  auto name = TBCOLUMNNE("Name", src.field(0));
  name->setFooting("F1");
  b->addColumn(name);
  b->addColumn(TBCOLUMNNE("Amount;in USD", src.field(1)));
  auto ok = TBCOLUMNNE("Ok", src.field(2));
  ok->setFooting("two;lines");
  b->addColumn(ok);
  b->addColumn(TBCOLUMNNE("Date", src.field(3)));
  stabilizeAll(*b);

  const char* expected[] = {
      "                Amount                            ",
      "       Name     in USD    Ok      Date            ",
      "══════════════╤═════════╤═══════╤═════════════════",
      "       N1     │   10.50 │   F   │ 01/01/99        ",
      "       N2     │   21.00 │   T   │ 01/02/99        ",
      "       N3     │   31.50 │   F   │ 01/03/99        ",
      "       N4     │   42.00 │   T   │ 01/04/99        ",
      "══════════════╧═════════╧═══════╧═════════════════",
      "       F1                 two                     ",
      "                          lines                   ",
  };
  for (int r = 0; r < 10; ++r)
    EXPECT_EQ(screenRow(1 + r, 1, 50), cp437(expected[r])) << "row " << 1 + r << "\n"
                                                            << kv::console::dumpScreen(1, 1, 10, 50);
  EXPECT_EQ(b->rowCount(), 4);
  EXPECT_EQ(b->colWidth(1), 6);
  EXPECT_EQ(b->colWidth(2), 7);
  EXPECT_EQ(b->colWidth(3), 5);
  EXPECT_EQ(b->colWidth(4), 8);
  // The current cell (row 1, Name) is highlighted over its six characters only.
  for (int c = 8; c <= 13; ++c) EXPECT_EQ(attrAt(4, c), 0x70) << c;
  EXPECT_EQ(attrAt(4, 14), 0x07);
  EXPECT_EQ(attrAt(5, 8), 0x07);
  EXPECT_EQ(kv::console::row(), 4);
  EXPECT_EQ(kv::console::col(), 8);
}

TEST_F(BrowseTest, RelationScreenColumnsStartWhereThePromptsExpectThem) {
  RowSource src;
  src.rows.push_back({Value::str("ORDERS->CUSTNO"), Value::str("CUSTOMER"), Value::str("CUSTNO")});
  auto b = TBROWSENEW(6, 2, 11, 51);
  src.attach(*b);
  b->setColSep(cp437(" │ "));
  b->setHeadSep(cp437("─┬─"));
  const char* heads[] = {"SET RELATION TO", "INTO", "INDEX"};
  const int widths[] = {25, 8, 8};
  for (int i = 0; i < 3; ++i) {
    auto c = TBCOLUMNNE(heads[i], src.field(i));
    c->setWidth(widths[i]);
    b->addColumn(c);
  }
  stabilizeAll(*b);
  std::string heading = screenRow(6, 0, 79);
  EXPECT_EQ(heading.find("SET RELATION TO"), 3u);
  EXPECT_EQ(heading.find("INTO"), 31u);
  EXPECT_EQ(heading.find("INDEX"), 42u);
  EXPECT_EQ(screenRow(8, 0, 79).find("CUSTOMER"), 31u);
  // The separator row runs across the whole browse with junctions under the bars.
  std::string h(1, '\xC4'), t(1, '\xC2');
  std::string rule;
  for (int i = 0; i < 27; ++i) rule += h;
  rule += t;
  for (int i = 0; i < 10; ++i) rule += h;
  rule += t;
  for (int i = 0; i < 11; ++i) rule += h;
  EXPECT_EQ(screenRow(7, 2, 51), rule);
}

// Widths: unset comes from the value, the heading and the footing; a fixed width
// cuts longer text on the right (numbers too); 0 hides the column.
TEST_F(BrowseTest, ColumnWidthsFromValueHeadingFootingOrFixed) {
  struct Case {
    const char* heading;
    const char* footing;
    Value value;
    std::optional<int> width;
    int expectWidth;
    const char* expectCell;  // the column's cells as drawn
  };
  const Case cases[] = {
      {"H", "", Value::str("abcdef"), std::nullopt, 6, "abcdef"},
      {"Longer heading", "", Value::str("ab"), std::nullopt, 14, "ab            "},
      {"H;two", "Footing is widest", Value::str("ab"), std::nullopt, 17, "ab               "},
      {"H", "", Value::num(1234.5, 8, 1), std::nullopt, 8, "  1234.5"},
      {"H", "", Value::num(1234.5, 8, 1), 4, 4, "  12"},
      {"H", "", Value::str("abcdef"), 3, 3, "abc"},
      {"H", "", Value::logical(true), 5, 5, "  T  "},
      {"H", "", Value(), std::nullopt, 1, " "},
  };
  for (const Case& c : cases) {
    RowSource src;
    src.rows.push_back({c.value});
    auto b = TBROWSENEW(0, 0, 5, 79);
    src.attach(*b);
    auto col = TBCOLUMNNE(c.heading, src.field(0));
    col->setFooting(c.footing);
    col->setWidth(c.width);
    b->addColumn(col);
    stabilizeAll(*b);
    EXPECT_EQ(b->colWidth(1), c.expectWidth) << c.heading;
    int x = (80 - c.expectWidth) / 2;
    int dataRow = static_cast<int>(kv::browse::layout::splitLines(c.heading).size());
    EXPECT_EQ(screenRow(dataRow, x, x + c.expectWidth - 1), c.expectCell) << c.heading;
  }
}

TEST_F(BrowseTest, HiddenAndOversizedColumns) {
  RowSource src;
  src.rows.push_back({Value::str("AAAA"), Value::str("BBBB"), Value::str("CCCC")});
  auto b = TBROWSENEW(0, 0, 3, 19);
  src.attach(*b);
  b->addColumn(TBCOLUMNNE("A", src.field(0)));
  auto hidden = TBCOLUMNNE("B", src.field(1));
  hidden->setWidth(0);
  b->addColumn(hidden);
  b->addColumn(TBCOLUMNNE("C", src.field(2)));
  stabilizeAll(*b);
  // The hidden column takes no space and is skipped by movement.
  EXPECT_EQ(screenRow(1, 0, 19), "     AAAA CCCC      ");
  b->right();
  stabilizeAll(*b);
  EXPECT_EQ(b->colPos(), 3);
  // A column wider than the browse is cut at the right edge.
  auto wide = TBCOLUMNNE("W", [] { return Value::str(std::string(50, 'w')); });
  b->setColumn(1, wide);
  b->configure();
  stabilizeAll(*b);
  EXPECT_EQ(screenRow(1, 0, 19), "        CCCC        ");
  b->panHome();
  stabilizeAll(*b);
  EXPECT_EQ(screenRow(1, 0, 19), std::string(20, 'w'));
  EXPECT_TRUE(b->stable());
}

TEST_F(BrowseTest, HeadingAndColumnSeparatorsOfTheirOwn) {
  RowSource src;
  src.rows.push_back({Value::str("aa"), Value::str("bb"), Value::str("cc")});
  auto b = TBROWSENEW(0, 0, 3, 11);
  src.attach(*b);
  b->setColSep("|");
  auto a = TBCOLUMNNE("A", src.field(0));
  auto m = TBCOLUMNNE("B", src.field(1));
  m->setHeadSep("+=");
  m->setColSep("!");
  auto c = TBCOLUMNNE("C", src.field(2));
  for (auto& col : {a, m, c}) b->addColumn(col);
  stabilizeAll(*b);
  // Widths 2+1+2+1+2 = 8 in 12: two blanks left, two right. Only B has a heading
  // separator, so A and C get blanks; B's junction sits under its own separator.
  EXPECT_EQ(screenRow(0, 0, 11), "  A  B  C   ");
  EXPECT_EQ(screenRow(1, 0, 11), "    +==     ");
  EXPECT_EQ(screenRow(2, 0, 11), "  aa!bb|cc  ");
}

TEST_F(BrowseTest, HeadingsBottomAlignedFootingsTopAlignedOddHeadings) {
  RowSource src = numbered(3);
  auto b = TBROWSENEW(0, 0, 7, 9);
  src.attach(*b);
  auto a = TBCOLUMNNE("one;two;", src.field(0));
  a->setWidth(4);
  a->setFooting("f");
  auto semi = TBCOLUMNNE(";", src.field(0));
  semi->setWidth(3);
  semi->setFooting("x;y");
  b->addColumn(a);
  b->addColumn(semi);
  stabilizeAll(*b);
  // Width 4+1+3 = 8 of 10: one blank each side. "one;two;" has two lines (the
  // trailing ";" is dropped), ";" one blank line.
  EXPECT_EQ(screenRow(0, 0, 9), " one      ");
  EXPECT_EQ(screenRow(1, 0, 9), " two      ");
  EXPECT_EQ(screenRow(2, 0, 9), " R1   R1  ");
  EXPECT_EQ(screenRow(6, 0, 9), " f    x   ");
  EXPECT_EQ(screenRow(7, 0, 9), "      y   ");
  EXPECT_EQ(b->rowCount(), 4);
}

// Frozen columns stay at the left edge; the others scroll in as the cursor moves.
TEST_F(BrowseTest, FrozenColumnsStayInViewWhilePanning) {
  RowSource src;
  std::vector<Value> row;
  for (char c = 'A'; c <= 'F'; ++c) row.push_back(Value::str(std::string(4, c)));
  src.rows.push_back(row);
  auto b = TBROWSENEW(0, 0, 1, 14);
  src.attach(*b);
  for (int i = 0; i < 6; ++i) b->addColumn(TBCOLUMNNE(std::string(1, 'a' + i), src.field(i)));
  b->setFreeze(1);
  EXPECT_EQ(b->freeze(), 1);
  stabilizeAll(*b);
  EXPECT_EQ(screenRow(1, 0, 14), "AAAA BBBB CCCC ");
  EXPECT_EQ(screenRow(0, 0, 14), "a    b    c    ");
  for (int i = 0; i < 3; ++i) b->right();
  stabilizeAll(*b);
  EXPECT_EQ(b->colPos(), 4);
  EXPECT_EQ(screenRow(1, 0, 14), "AAAA CCCC DDDD ");
  EXPECT_EQ(b->leftVisible(), 3);
  b->panEnd();
  stabilizeAll(*b);
  EXPECT_EQ(screenRow(1, 0, 14), "AAAA EEEE FFFF ");
  b->panHome();
  stabilizeAll(*b);
  EXPECT_EQ(b->colPos(), 1);
  EXPECT_EQ(screenRow(1, 0, 14), "AAAA BBBB CCCC ");
  // Freezing more than fits, or more columns than there are, is refused.
  b->setFreeze(3);
  EXPECT_EQ(b->freeze(), 1);
  b->setFreeze(7);
  EXPECT_EQ(b->freeze(), 1);
  b->setFreeze(-1);
  EXPECT_EQ(b->freeze(), 1);
  b->setFreeze(0);
  EXPECT_EQ(b->freeze(), 0);
}

TEST_F(BrowseTest, FrozenBlockKeepsLeftEdgeAndTheRestIsCentredAfterIt) {
  RowSource src;
  src.rows.push_back({Value::str("AA"), Value::str("BB")});
  auto b = TBROWSENEW(0, 0, 2, 11);
  src.attach(*b);
  b->setColSep("|");
  b->setHeadSep("=");
  b->addColumn(TBCOLUMNNE("a", src.field(0)));
  b->addColumn(TBCOLUMNNE("b", src.field(1)));
  b->setFreeze(1);
  stabilizeAll(*b);
  // 2+1+2 = 5 of 12: S = 7, three blanks after the frozen block's separator.
  EXPECT_EQ(screenRow(2, 0, 11), "AA|   BB    ");
  EXPECT_EQ(screenRow(1, 0, 11), "============");
}

TEST_F(BrowseTest, DegenerateRectanglesDoNotCrash) {
  struct Case {
    int top, left, bottom, right;
  };
  const Case cases[] = {{3, 3, 3, 40}, {3, 3, 10, 3}, {20, 70, 40, 120}, {-5, -5, 2, 2},
                        {10, 10, 5, 5}, {30, 90, 35, 95}};
  for (const Case& c : cases) {
    RowSource src = numbered(5);
    auto b = TBROWSENEW(c.top, c.left, c.bottom, c.right);
    src.attach(*b);
    auto col = TBCOLUMNNE("Head;two", src.field(0));
    col->setFooting("foot");
    b->addColumn(col);
    b->setHeadSep("-");
    stabilizeAll(*b);
    EXPECT_TRUE(b->stable()) << c.top << "," << c.left;
    b->down();
    b->pageDown();
    b->right();
    stabilizeAll(*b);
    EXPECT_TRUE(b->stable());
  }
  // A one-row browse keeps one data row and gives up its headings (which still
  // count towards the width: 4 of 10, three blanks on the left).
  RowSource src = numbered(5);
  auto b = TBROWSENEW(3, 0, 3, 9);
  src.attach(*b);
  b->addColumn(TBCOLUMNNE("Head", src.field(0)));
  stabilizeAll(*b);
  EXPECT_EQ(b->rowCount(), 1);
  EXPECT_EQ(screenRow(3, 0, 9), "   R1     ");
  b->down();
  stabilizeAll(*b);
  EXPECT_EQ(screenRow(3, 0, 9), "   R2     ");
}

TEST_F(BrowseTest, FailingBlockShowsTheErrorTextInItsCells) {
  RowSource src = numbered(2);
  auto b = TBROWSENEW(0, 0, 3, 39);
  src.attach(*b);
  b->addColumn(TBCOLUMNNE("Ok", src.field(0)));
  b->addColumn(TBCOLUMNNE("Bad", []() -> Value { throw kv::RuntimeError(1003, "Variable does not exist", "X"); }));
  stabilizeAll(*b);
  EXPECT_TRUE(b->stable());
  EXPECT_NE(screenRow(1, 0, 39).find("R1 Variable does not exist"), std::string::npos);
  EXPECT_NE(screenRow(2, 0, 39).find("R2 Variable does not exist"), std::string::npos);
}

}  // namespace
}  // namespace kvtest
