/*
 * Tests the colour picker and the commands that store its answer in a window. COLORSELEC shows a
 * grid of foregrounds by backgrounds and answers a colour string. Column commands look that string
 * up in the browse's palette, a comma-separated list, and keep only its position, counted from 1;
 * box commands keep the string itself. The tests go the same way: first the screen alone, then the
 * palette functions, then whole commands run on a customer window.
 */
#include "designer/colors.h"

#include "designer/browsesetup.h"
#include "fixture.h"
#include "platform/console/keys.h"
#include "shell/model/commands.h"
#include "snapshot_terminal.h"

namespace {

using namespace kvtest;
namespace cmd = kv::model::cmd;
using kv::designer::COLORSELEC;
constexpr int Up = con::K_UP, Down = con::K_DOWN, Left = con::K_LEFT, Right = con::K_RIGHT;
constexpr int Enter = con::K_ENTER, Esc = con::K_ESC;

// The order is that of the grid: all sixteen are the foregrounds from left to right, and the first
// eight are also the backgrounds from top to bottom. The key scripts below are counted along this
// list.
const char* const kNames[16] = {"N",  "B",  "G",  "BG",  "R",  "RB",  "GR",  "W",
                                "N+", "B+", "G+", "BG+", "R+", "RB+", "GR+", "W+"};

class ColourScreen : public ScreenTest {};

TEST_F(ColourScreen, ShowsEveryForegroundOnEveryBackground) {
  // Text in a colour of its own under the window makes the comparison at the end show that both
  // characters and colours come back.
  con::dispOutAt(3, 10, "underneath", attrOf("GR/B"));
  const std::string before = con::saveScreen(0, 0, 24, 79);
  term->pushKeys({Esc});
  EXPECT_EQ(COLORSELEC(1, 5, " Inside Color ", "W+/BG"), "W+/BG");
  const SnapshotTerminal::Shot& s = term->shots.at(0);
  EXPECT_EQ(s.at(1, 5).ch, 0xDA);
  EXPECT_EQ(s.at(12, 26).ch, 0xD9);
  EXPECT_EQ(s.at(12, 5).attr, attrOf("W/N"));
  // The cell for background g and foreground f lies two rows and two columns further in than its
  // numbers. With the window at 1,5, N/N is at 3,8, W+/W at 10,23 and the current W+/BG at 6,23.
  for (int g = 1; g <= 8; ++g)
    for (int f = 1; f <= 16; ++f) {
      const std::string colour = std::string(kNames[f - 1]) + "/" + kNames[g - 1];
      const bool current = colour == "W+/BG";
      EXPECT_EQ(s.at(1 + g + 1, 5 + f + 2).ch, current ? 0x08 : 0x1E) << colour;
      EXPECT_EQ(s.at(1 + g + 1, 5 + f + 2).attr, attrOf(colour.c_str())) << colour;
    }
  // The title is a sample of the current colour, centred on the top line.
  EXPECT_EQ(s.text(1, 9, 22), " Inside Color ");
  EXPECT_EQ(s.at(1, 9).attr, attrOf("W+/BG"));
  EXPECT_EQ(s.at(1, 8).ch, 0xC4);
  EXPECT_EQ(con::saveScreen(0, 0, 24, 79), before);  // the screen under it is back
}

TEST_F(ColourScreen, ArrowsStopAtTheGridsEdgesAndEnterAnswersTheColour) {
  // W+/W is the last cell, so Down and Right do nothing. Up goes to background GR, and two Lefts
  // pass GR+ and reach RB+.
  term->pushKeys({Down, Right, Up, Left, Left, Enter});
  EXPECT_EQ(COLORSELEC(1, 0, "", "W+/W"), "RB+/GR");
  // The mark follows the cursor; the cell left behind shows its triangle again.
  const SnapshotTerminal::Shot& last = term->shots.back();
  EXPECT_EQ(last.at(1 + 7 + 1, 14 + 2).ch, 0x08);
  EXPECT_EQ(last.at(1 + 8 + 1, 16 + 2).ch, 0x1E);
  EXPECT_EQ(last.text(1, 4, 17), " Sample Color ");
  EXPECT_EQ(last.at(1, 4).attr, attrOf("RB+/GR"));

  term->pushKeys({Up, Left, Enter});  // the first cell is the other corner
  EXPECT_EQ(COLORSELEC(1, 0, "", ""), "N/N");
  // Esc drops the move and answers the colour that was passed in.
  term->pushKeys({Right, Esc});
  EXPECT_EQ(COLORSELEC(1, 0, "", "GR+/B"), "GR+/B");
}

TEST_F(ColourScreen, ColoursOutsideTheNamesStartWhereTheyShow) {
  term->pushKeys({Enter});
  // The blink sign has no cell in the grid, so the cursor starts on W+/B and Enter answers it
  // without the sign. Esc, below, gives the string back unchanged.
  EXPECT_EQ(COLORSELEC(1, 0, "", "W+*/B"), "W+/B");
  term->pushKeys({Enter});
  // Numbers are understood too: counted from 0 in the list of names, 14 is GR+ and 1 is B.
  EXPECT_EQ(COLORSELEC(1, 0, "", "14/1"), "GR+/B");
  term->pushKeys({Esc});
  EXPECT_EQ(COLORSELEC(1, 0, "", "W+*/B"), "W+*/B");
}

TEST_F(ColourScreen, TitlesStartAtElevenLessHalfTheirLength) {
  // The half is rounded down: 15 characters give 11 - 7 = 4 and 17 give 11 - 8 = 3.
  const std::pair<const char*, int> titles[] = {{" Inside Color ", 4}, {" Outside Color ", 4},
                                                {"Default Un-hilited", 2}, {"Default Hilited", 4},
                                                {"Un-hilited Column", 3}, {"Hilited Column", 4}};
  for (auto [title, offset] : titles) {
    // The shots pile up over the rounds, so without this shot 0 would still show the first title.
    term->shots.clear();
    term->pushKeys({Esc});
    COLORSELEC(1, 0, title, "W/B");
    EXPECT_EQ(term->shots.at(0).text(1, offset, offset + int(std::string(title).size()) - 1), title);
  }
}

TEST(Palette, FindAndReplaceEntries) {
  auto browse = kv::browse::TBROWSENEW(1, 1, 10, 40);
  browse->setColorSpec("W+/BG, N/W,GR+/B");
  EXPECT_EQ(kv::designer::FINDCOLOR(2, *browse), "N/W");  // blanks removed
  // A number past the end of the palette gives an empty string and adds nothing.
  EXPECT_EQ(kv::designer::FINDCOLOR(4, *browse), "");
  EXPECT_EQ(kv::designer::FINDCOLOR(std::string("N/W"), *browse), 2);
  EXPECT_EQ(browse->colorSpec(), "W+/BG, N/W,GR+/B");
  // Looking up a colour that is missing changes the browse: it is appended and its new position
  // answered. Blanks do not count in the comparison, as the lookup of N/W above shows.
  EXPECT_EQ(kv::designer::FINDCOLOR(std::string("R/W"), *browse), 4);
  EXPECT_EQ(browse->colorSpec(), "W+/BG, N/W,GR+/B,R/W");

  struct Case {
    const char* spec;
    int n;
    const char* result;
  } cases[] = {
      {"W+/BG,N/W,GR+/B", 1, "W/B,N/W,GR+/B"}, {"W+/BG,N/W,GR+/B", 3, "W+/BG,N/W,W/B"},
      {"W+/BG, N/W ,GR+/B", 2, "W+/BG,W/B,GR+/B"}, {"W+/BG,N/W", 3, "W+/BG,N/W"},
      {"W+/BG,,N/W", 2, "W+/BG,W/B,N/W"},  {"", 1, "W/B"},
  };
  // The cases cover the first and last entry, blanks around the replaced entry, which go with it,
  // a position past the end, which changes nothing, and an empty entry, which still counts as one.
  for (const Case& c : cases) {
    browse->setColorSpec(c.spec);
    EXPECT_EQ(kv::designer::SETCOLCOLO("W/B", c.n, *browse), c.result) << c.spec << " " << c.n;
    // SETCOLCOLO only answers the new palette; a caller that wants it in the browse has to set it.
    EXPECT_EQ(browse->colorSpec(), c.spec);  // not assigned
  }
  browse->setColorSpec("");
  EXPECT_EQ(kv::designer::FINDCOLOR(std::string("W/B"), *browse), 2);  // "" holds one empty entry
  EXPECT_EQ(browse->colorSpec(), ",W/B");
}

class ColourCommands : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    makeCustomers();
    run(305, {}, "CUST.DBF", "CUSTNAME");
  }
  kv::browse::TBrowse& B() { return *design().aBrowses[design().NBP - 1]; }
  kv::model::BoxRecord& X() { return design().aBoxes[design().NBP - 1]; }
  // Columns are counted from 1. The reference points into the column's cargo, and the cast throws
  // if that holds another type.
  const kv::model::ColumnRecord& record(int col) {
    return std::any_cast<const kv::model::ColumnRecord&>(B().getColumn(col)->cargo());
  }
};

TEST_F(ColourCommands, ColumnColourOnlyAppendsToThePaletteAndGivesAColourAction) {
  ASSERT_EQ(B().colorSpec(), "W+/BG,N/W");
  // From W+/BG to GR+/B; the highlighted colour stays on N/W.
  run(con::K_ALT_O, {Left, Up, Up, Enter, Enter});
  EXPECT_EQ(B().colorSpec(), "W+/BG,N/W,GR+/B");
  // The pair holds palette positions: GR+/B was appended as entry 3, and N/W was found again as
  // entry 2.
  EXPECT_EQ(record(1).aColorPair, (std::vector<int>{3, 2}));
  ASSERT_TRUE(B().getColumn(1)->colorBlock());
  const kv::Value pair = B().getColumn(1)->colorBlock()(kv::Value());
  ASSERT_TRUE(pair.isArray());
  EXPECT_EQ(pair.items()[0].toDouble(), 3);
  EXPECT_EQ(pair.items()[1].toDouble(), 2);
  // The default pair stays as it was, which is why the heading keeps its colour while the colour
  // block changes the data cells.
  EXPECT_EQ(B().getColumn(1)->defColor(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(term().wasShownAt(1, 3, "Un-hilited Column"));
  EXPECT_TRUE(term().wasShownAt(1, 4, "Hilited Column"));
  // The data cells of column 1 show the new colour; its heading keeps colour 1.
  run(con::K_DOWN);
  const int headingRow = design().aAreas[0].nTop;
  int nameCol = -1;
  // The heading's place within the area is not assumed; the loop stops at the first column where
  // the name is found.
  for (int c = 0; c < 80 && nameCol < 0; ++c)
    if (term().text(headingRow, c, c + 3) == "NAME") nameCol = c;
  ASSERT_GE(nameCol, 0) << screen();
  EXPECT_EQ(term().attr(headingRow, nameCol), *con::parseColor("W+/BG"));
  // The separator takes the row under the heading, so data starts two rows down. The Down above
  // moved the highlight to the second data row.
  EXPECT_EQ(term().attr(headingRow + 2, nameCol), *con::parseColor("GR+/B")) << screen();
  EXPECT_EQ(term().attr(headingRow + 3, nameCol), *con::parseColor("N/W"));  // the current cell

  // A colour already in the palette is reused: column 2 takes GR+/B from entry 3.
  run(con::K_RIGHT);
  // Column Color changes the default pair instead, without a colour block. From N/W one Up leads
  // to N/GR, which is new and becomes entry 4.
  run(con::K_ALT_C, {Left, Up, Up, Enter, Up, Enter});
  EXPECT_EQ(B().colorSpec(), "W+/BG,N/W,GR+/B,N/GR");
  EXPECT_EQ(B().getColumn(2)->defColor(), (std::vector<int>{3, 4}));
  EXPECT_FALSE(B().getColumn(2)->colorBlock());
  EXPECT_EQ(record(2).aColorPair, (std::vector<int>{1, 2}));
  // Both screens start from the column's default pair, also for Column Color Only.
  run(con::K_ALT_O, {Esc, Esc});
  EXPECT_EQ(B().colorSpec(), "W+/BG,N/W,GR+/B,N/GR");
  // Esc on both screens still stores the colours they started from, so the record goes from 1,2 to
  // 3,4 although the palette is unchanged.
  EXPECT_EQ(record(2).aColorPair, (std::vector<int>{3, 4}));
}

TEST_F(ColourCommands, DefaultColumnColour) {
  // Both box colours are first made different from the palette, to show that the command sets them
  // to its first entry even when both screens are left with Esc.
  X().cInsideColor = "R/W";
  X().cOutsideColor = "B/W";
  run(cmd::DEFAULT_COLUMN_COLOR, {Esc, Esc});
  EXPECT_EQ(B().colorSpec(), "W+/BG,N/W");
  EXPECT_EQ(X().cInsideColor, "W+/BG");
  EXPECT_EQ(X().cOutsideColor, "W+/BG");
  EXPECT_TRUE(term().wasShownAt(1, 2, "Default Un-hilited"));
  EXPECT_TRUE(term().wasShownAt(1, 4, "Default Hilited"));

  // Eight Lefts go from W+ to W and two Ups from BG to B, giving W/B. On the second screen one Up
  // turns N/W into N/GR.
  const std::vector<int> toWOnBAndNOnGR = {Left, Left, Left, Left, Left, Left, Left, Left, Up, Up, Enter, Up, Enter};
  for (int k : toWOnBAndNOnGR) term().pushKey(k);
  kv::designer::KESTROVANE(cmd::DEFAULT_COLUMN_COLOR);
  EXPECT_EQ(B().colorSpec(), "W/B,N/GR");
  EXPECT_EQ(X().cInsideColor, "W/B");
  // The window is redrawn in the new colours: the frame in W/B.
  EXPECT_EQ(term().attr(X().nTop, X().nLeft), *con::parseColor("W/B"));

  // On a longer palette only the first two entries change.
  B().setColorSpec("W+/BG,N/W,GR+/B");
  for (int k : toWOnBAndNOnGR) term().pushKey(k);
  kv::designer::KESTROVANE(cmd::DEFAULT_COLUMN_COLOR);
  EXPECT_EQ(B().colorSpec(), "W/B,N/GR,GR+/B");
  EXPECT_EQ(term().keysLeft(), 0u);
}

TEST_F(ColourCommands, BoxColours) {
  // One row below BG is R. Only the inside colour may change, so the outside one is checked as
  // well.
  run(cmd::INSIDE_BOX_COLOR, {Down, Enter});
  EXPECT_EQ(X().cInsideColor, "W+/R");
  EXPECT_EQ(X().cOutsideColor, "W+/BG");
  EXPECT_TRUE(term().wasShownAt(1, 9, " Inside Color "));
  run(cmd::OUTSIDE_BOX_COLOR, {Up, Esc});
  EXPECT_EQ(X().cOutsideColor, "W+/BG");
  run(cmd::OUTSIDE_BOX_COLOR, {Left, Enter});
  EXPECT_EQ(X().cOutsideColor, "GR+/BG");
  // The frame is drawn in the outside colour, so the corner shows the new one at once.
  EXPECT_EQ(term().attr(X().nTop, X().nLeft), *con::parseColor("GR+/BG"));
}

}  // namespace
