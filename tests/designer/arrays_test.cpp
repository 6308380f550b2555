// Array windows in the designer: a new array window is defined in "Array Setup"
// and previews 55 rows of its samples; Alt-Z edits the elements later; the
// generated programs build the same rows (golden files in tests/data/codegen;
// KV_UPDATE_GOLDEN=1 rewrites them).
#include <any>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "codegen/engine.h"
#include "codegen/gen_fixtures.h"
#include "designer/generate_snapshot.h"
#include "designer/browsesetup.h"
#include "fixture.h"
#include "platform/browse/tbrowse.h"
#include "platform/console/keys.h"
#include "platform/date.h"

namespace {

using namespace kvtest;
namespace con = kv::console;
using kv::model::ColumnRecord;

constexpr int Down = con::K_DOWN, Right = con::K_RIGHT, Enter = con::K_ENTER, Esc = con::K_ESC;
constexpr int kFirstDataRow = 8;  // box at row 5, area from row 6: heading, separator, data

class ArrayWindow : public DesignerTest {
 protected:
  // Runs a command with keys; a 0 lets the screen finish drawing before the next key.
  void runSettled(int code, std::initializer_list<int> keys) {
    for (int k : keys) {
      if (k == 0)
        for (int i = 0; i < 30; ++i) term().pushKey(0);
      else
        term().pushKey(k);
    }
    kv::designer::KESTROVANE(code);
    EXPECT_EQ(term().keysLeft(), 0u) << screen();
  }
  // A new array window with Code (Char "AB12"), Qty (Num 12.5), Due (Date) and
  // Paid (Log), each added by Down on the last element.
  void createOrderLines() {
    runSettled(305, {Enter,                                              // "<Array>"
                     Enter, 'C', 'o', 'd', 'e', Enter,                   // name 1
                     Right, Right, 0, Enter, 'A', 'B', '1', '2', Enter,  // sample 1
                     0, Down, 0, 'Q', 't', 'y', Enter,                   // element 2
                     Right, 0, Enter, Down, Down, Enter,                 // type Num
                     Right, 0, Enter, '1', '2', '.', '5', Enter,         // sample 12.5
                     0, Down, 0, 'D', 'u', 'e', Enter,                   // element 3
                     Right, 0, Enter, Down, Down, Down, Enter,           // type Date
                     0, Down, 0, 'P', 'a', 'i', 'd', Enter,              // element 4
                     Right, 0, Enter, Down, Enter,                       // type Log
                     Esc});
  }
};

TEST_F(ArrayWindow, ANewArrayWindowGetsOneColumnPerElementAnd55IdenticalRows) {
  createOrderLines();
  auto& d = design();
  ASSERT_EQ(d.windowCount(), 1);
  const auto& defs = d.aArrayDefs[0];
  ASSERT_EQ(defs.size(), 4u);
  EXPECT_EQ(defs[0].xSample.text(), "AB12");
  EXPECT_DOUBLE_EQ(defs[1].xSample.toDouble(), 12.5);
  EXPECT_EQ(defs[2].xSample.dateValue().day, kv::julianToday());
  EXPECT_TRUE(defs[3].xSample.logicalValue());

  auto& b = *d.aBrowses[0];
  ASSERT_EQ(b.colCount(), 4);
  const char* headings[] = {"Code", "Qty", "Due", "Paid"};
  for (int cc = 1; cc <= 4; ++cc) {
    EXPECT_EQ(b.getColumn(cc)->heading(), headings[cc - 1]);
    EXPECT_EQ(std::any_cast<ColumnRecord>(b.getColumn(cc)->cargo()).cContents,
              kv::model::arrayColumnContents(1, cc));
  }
  EXPECT_EQ(b.getColumn(1)->width(), 4);
  EXPECT_FALSE(b.getColumn(2)->width().has_value());

  ASSERT_EQ(d.AARRAY.items()[0].items().size(), 55u);
  // Every row of the window shows the same samples, at the top and at the bottom.
  const std::string first = term().text(kFirstDataRow + 1, 3, 59);
  EXPECT_NE(first.find("AB12"), std::string::npos) << screen();
  EXPECT_NE(first.find("12.5"), std::string::npos) << screen();
  for (int code : {0, con::K_CTRL_PGDN, con::K_PGUP}) {
    if (code) run(code);
    for (int r = kFirstDataRow; r <= 19; ++r) EXPECT_EQ(term().text(r, 3, 59), first) << "row " << r << screen();
  }
  EXPECT_EQ(d.NP.items()[0].toDouble(), 55 - 12) << "a page of 12 rows up from the last";
}

TEST_F(ArrayWindow, EveryMoveInAnArrayWindowIsOneScreenUpdate) {
  createOrderLines();
  for (int key : {con::K_DOWN, con::K_PGDN, con::K_CTRL_PGDN, con::K_UP, con::K_PGUP, con::K_CTRL_PGUP,
                  con::K_RIGHT, con::K_END, con::K_LEFT, con::K_HOME}) {
    const int before = term().frames();
    run(key);
    EXPECT_EQ(term().frames(), before + 1) << "key " << key;
  }
}

TEST_F(ArrayWindow, AltZChangesTheElementsAndRebuildsTheRowsButNotTheColumns) {
  run(305, {Enter, Esc});
  // A second element appended and named, then a sample for the first.
  runSettled(con::K_ALT_Z, {0, Down, 0, 'N', 'e', 'w', Enter, con::K_UP, Right, Right, 0, Enter, 'x', 'y', Enter, Esc});
  auto& d = design();
  ASSERT_EQ(d.aArrayDefs[0].size(), 2u);
  EXPECT_EQ(d.aArrayDefs[0][1].cName, "New");
  EXPECT_EQ(d.aBrowses[0]->colCount(), 1);
  for (const auto& row : d.AARRAY.items()[0].items()) {
    ASSERT_EQ(row.items().size(), 2u);
    EXPECT_EQ(row.items()[0].text(), "xy");
    EXPECT_EQ(row.items()[1].text(), " ");
  }
  // The column kept its width of one; with no heading its rows start under the separator.
  const std::string row = term().text(kFirstDataRow - 1, 3, 59);
  EXPECT_NE(row.find(" x "), std::string::npos) << screen();
  EXPECT_EQ(row.find("xy"), std::string::npos) << screen();
}

// A definition list from elsewhere (a design file) with a sample of another type:
// closing the screen untouched reports it and keeps the rows the window had.
TEST_F(ArrayWindow, AWrongSampleIsReportedAndTheRowsStayAsTheyWere) {
  run(305, {Enter, Esc});
  auto& d = design();
  d.aArrayDefs[0][0].xSample = kv::Value::integer(5);
  const kv::Value rows = d.AARRAY.items()[0];
  run(con::K_ALT_Z, {Esc, Enter});
  EXPECT_TRUE(term().wasShown("its sample is not of type Char")) << screen();
  EXPECT_EQ(d.AARRAY.items()[0].arrayRef(), rows.arrayRef());
  EXPECT_EQ(d.aBrowses[0]->colCount(), 1);
  // Enter on the sample repairs it: then the rows are rebuilt.
  run(con::K_ALT_Z, {Right, Right, Enter, Enter, Esc});
  EXPECT_EQ(d.aArrayDefs[0][0].xSample.typeLetter(), 'C');
  EXPECT_NE(d.AARRAY.items()[0].arrayRef(), rows.arrayRef());
}

// Element and browse numbers are two-place numbers in the columns' contents, so
// window 100 cannot be an array window: it is refused before anything changes.
TEST_F(ArrayWindow, Window100CannotBeAnArrayWindow) {
  auto& d = design();
  term().pushKeys({Enter, Enter});  // "<Array>", then the alert
  auto browse = kv::designer::NEWBROWSE(d.aBoxes, d.aAreas, 100, d.aTables, d.aRelations, d.aFilters, std::nullopt,
                                        std::nullopt, d.AARRAY, d.NP, d.aArrayDefs, d.lFirstStart);
  EXPECT_EQ(browse, nullptr);
  EXPECT_EQ(term().keysLeft(), 0u);
  EXPECT_TRUE(term().wasShown("Window 100 cannot show an array")) << screen();
  EXPECT_TRUE(d.aBoxes.empty() && d.aAreas.empty() && d.aArrayDefs.empty() && d.AARRAY.items().empty());
  EXPECT_FALSE(term().wasShown("Array Setup"));
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The programs both templates generate for the window built above: its rows are
// 55 copies of the samples in the order of the elements, and its columns read
// them through aArray and np as the preview does.
TEST_F(ArrayWindow, TheGeneratedProgramsBuildTheRowsThePreviewShows) {
  createOrderLines();
  kv::codegen::GenDesign g = kv::designer::snapshotDesign(design(), 25);
  struct Case {
    const char* templ;
    const char* golden;
  } cases[] = {{"SINGLE.BRO", "single_array.prg"}, {"MULTI.BRO", "multi_array.prg"}};
  for (const Case& c : cases) {
    kv::codegen::fixtures::ScriptedHost host;
    host.answers = {std::string("Order lines")};
    host.yesNo = {false};
    host.day = *kv::julianFromCivil(1994, 3, 21);
    const std::string text = readFile(std::string(KV_SOURCE_DIR) + "/assets/templates/" + c.templ);
    ASSERT_FALSE(text.empty()) << c.templ;
    auto r = kv::codegen::fixtures::run(g, text, host, "ARRAYBRO.PRG");
    ASSERT_FALSE(r.result.error) << r.result.reason;
    std::string out;
    for (const auto& l : r.lines) out += l + "\n";
    for (const char* line : {"   AADD(aRow, \"AB12\")", "   AADD(aRow,         12.5)", "   AADD(aRow, DATE())",
                             "   AADD(aRow, .T.)", "   FOR i := 1 TO 55",
                             "   oCol := TBColumnNew(\"Code\", {|| aArray[ 1][np[ 1]][ 1] })", "   oCol:width :=  4"})
      EXPECT_NE(out.find(std::string(line) + "\n"), std::string::npos) << line << " in " << c.templ << "\n" << out;
    const std::string goldenPath = std::string(KV_TEST_DATA) + "/codegen/" + c.golden;
    if (std::getenv("KV_UPDATE_GOLDEN")) {
      std::ofstream(goldenPath, std::ios::binary) << out;
      continue;
    }
    EXPECT_EQ(out, readFile(goldenPath)) << "generated source differs from " << goldenPath;
  }
}

}  // namespace
