// The line loop and the repeated blocks.
#include "codegen/engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gen_fixtures.h"

namespace kv::codegen {
namespace {

using namespace kv::codegen::fixtures;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Three columns split two and one over two windows, so block counts differ by window and a mix-up
// of windows shows in the output.
GenDesign twoTables() {
  GenWindow cust = tableWindow("CUST", 1, {column("CUST->NAME", "Name"), column("CITY")});
  GenWindow ord = tableWindow("ORDERS", 2, {column("ORDNO")});
  return design({cust, ord}, {{{"CUST", {"CUSTNAME"}}, {"NAME", "CITY"}}, {{"ORDERS", {}}, {"ORDNO"}}});
}

TEST(Generate, LineLoopBasics) {
  GenDesign d = twoTables();
  // Only the second window has a filter. Outside blocks the first window is current, so the filter
  // line is dropped there and written once inside a browse block.
  d.windows[1].filter = "ORDNO = '1'";
  struct Case {
    std::string templ;
    std::vector<std::string> lines;
  };
  // A tab becomes three blanks. Byte 1A ends the template, so the C behind it is lost; the literal
  // is split there because C would otherwise be read as a further hex digit.
  const std::vector<Case> cases = {
      {"\n", {""}},
      {"", {}},
      {"a\tb\n", {"a   b"}},
      {"one\ntwo", {"one", "two"}},  // a last line without line end is still handled
      {"$X \tq\n<X>\n", {"q"}},
      {"keep <FILTER>\n", {}},  // window 1 (bottom-most) has no filter
      {"<ALLBROWSE>\n<DBFFILE>: <FILTER>\n<ENDBROWSE>\n", {"ORDERS: ORDNO = '1'"}},
      {"<ALLDBF>\nUSE <DBF>\n<ENDDBF>\n", {"USE CUST", "USE ORDERS"}},
      {"A\r\nB\x1A" "C\n", {"A", "B"}},
  };
  for (const auto& c : cases) {
    GenRun r = run(d, c.templ);
    EXPECT_FALSE(r.result.error) << c.templ << r.result.reason;
    EXPECT_EQ(r.lines, c.lines) << testing::PrintToString(c.templ);
  }
}

TEST(Generate, TabsInMarkerValuesBecomeBlanks) {
  GenDesign d = twoTables();
  // The tab in the template and the one in the filter are both widened to three blanks, so
  // widening must also reach text that markers insert.
  d.windows[0].filter = "A\t= 1";
  EXPECT_THAT(run(d, "\t<FILTER>\n").lines, ElementsAre("   A   = 1"));
}

TEST(Generate, TableBlockOverNoTableWritesNothing) {
  // The window names a table that the table list lacks; table blocks walk that list, not the
  // windows, so there is no pass.
  GenDesign d = design({tableWindow("CUST", 1)});
  GenRun r = run(d, "<ALLDBF>\nUSE <DBF>\n<ENDDBF>\nafter\n");
  EXPECT_THAT(r.lines, ElementsAre("after"));
}

TEST(Generate, ColumnsInsideBrowsesFollowLayerOrder) {
  GenDesign d = twoTables();
  d.windows[0].box.nLayer = 2;  // CUST on top: ORDERS comes first
  d.windows[1].box.nLayer = 1;
  // <BROWSENUM> counts passes from the bottom layer up, while <BROWSENO> is the window's place in
  // the design, so the first pass shows 1 and 2 for ORDERS. After the block the counter keeps its
  // last value, 2, but the current window is the bottom-most one again.
  GenRun r = run(d,
              "<ALLBROWSE>\n"
              "B<BROWSENUM> <ALIAS> window <BROWSENO>\n"
              "<ALLCOLUMNS>\n"
              " <BROWSENUM>.<CONTENTS>\n"
              "<ENDCOLUMNS>\n"
              "<ENDBROWSE>\n"
              "after <BROWSENUM> of <BROWSECNT>, back on <ALIAS>\n");
  EXPECT_THAT(r.lines, ElementsAre("B1 ORDERS window 2", " 1.ORDNO", "B2 CUST window 1", " 2.CUST->NAME", " 2.CITY",
                                   "after 2 of 2, back on ORDERS"));
}

TEST(Generate, EveryBlockKindRepeatsOverItsList) {
  GenDesign d = twoTables();
  d.windows[0].relations = {{"CUST->NAME", "ORDERS", "ORDNAME"}, {"CITY", "CITIES", "CITY"}};
  // Two keys keep the expected list short.
  d.actionKeys.resize(2);
  GenWindow arr = arrayWindow(3, {{"Code", "Char", Value::str("AB")}, {"Qty", "Num", Value::integer(0)}});
  d.windows.push_back(arr);
  GenRun r = run(d,
              "before <BROWSENUM>\n"
              "<ALLBROWSE>\n"
              "<ALLRELATIONS>\n"
              "rel <RELTO> -> <RELINTO>\n"
              "<ENDRELATIONS>\n"
              "<ALLARRAY>\n"
              "elem <ARRAYPOS> <ARRAYNAME> <ARRAYSAMPLE>\n"
              "<ENDARRAY>\n"
              "<ENDBROWSE>\n"
              "<ALLKEYS>\n"
              "key <INKEY> <KEY>\n"
              "<ENDKEYS>\n");
  // The counter is 0 before the first browse block. Positions are padded to two places, text
  // samples are quoted and numbers are right-aligned in ten places, which explains the runs of
  // blanks.
  EXPECT_THAT(r.lines, ElementsAre("before 0", "rel CUST->NAME -> ORDERS", "rel CITY -> CITIES",
                                   "elem  1 Code \"AB\"", "elem  2 Qty          0", "key 5 Up-arrow",
                                   "key 24 Down-arrow"));
}

TEST(Generate, ElementMarkersOutsideTheirBlockYieldNothing) {
  GenDesign d = twoTables();
  // Each of these lines holds only markers without a current element, so each is dropped. The
  // second half checks that a finished block leaves no table or column current behind it.
  GenRun r = run(d,
              "<DBF>\n<KEY>\n<CONTENTS>\n<RELTO>\n<ARRAYSAMPLE>\n"
              "<ALLDBF>\n<ENDDBF>\n<DBF>\n<ALLCOLUMNS>\n<ENDCOLUMNS>\n<HEADING>\nend\n");
  EXPECT_THAT(r.lines, ElementsAre("end"));
}

TEST(Generate, ExitEndsAfterItsLine) {
  // The whole line holding <EXIT> is lost, including the text before the marker. Such an end is
  // reported as exited, not as an error.
  GenRun r = run(twoTables(), "a\nb <EXIT> dropped\nc\n");
  EXPECT_THAT(r.lines, ElementsAre("a"));
  EXPECT_TRUE(r.result.exited);
  EXPECT_FALSE(r.result.error);
}

TEST(Generate, StopKeyEndsAfterTheCurrentLine) {
  ScriptedHost host;
  // The stop is asked for once the second line has been handled, so that line is still written.
  host.stopAfterLines = 2;
  GenRun r = run(twoTables(), "1\n2\n3\n4\n", host);
  EXPECT_THAT(r.lines, ElementsAre("1", "2"));
  EXPECT_TRUE(r.result.stopped);
  EXPECT_FALSE(r.result.error);
}

TEST(Generate, UnmatchedEndifKeepsEarlierLinesAndFails) {
  GenRun r = run(twoTables(), "first\n<ENDIF>\nnever\n");
  EXPECT_THAT(r.lines, ElementsAre("first"));
  EXPECT_TRUE(r.result.error);
  // The reason must name the template line of the stray marker, which is 2 here.
  EXPECT_THAT(r.result.reason, ::testing::HasSubstr("line 2"));
}

TEST(Generate, LargeNestedTemplateRewindsPastSixteenBits) {
  // 200,000 lines: a long preamble pushes the blocks far beyond byte 32,767.
  std::string t;
  for (int i = 0; i < 100000; ++i) t += "// preamble line " + std::to_string(i) + "\n";
  // Three nested blocks with their closing markers and one text line make seven lines, which the
  // loop below subtracts to reach 200,000 in all.
  t += "<ALLBROWSE>\n<ALLCOLUMNS>\n<ALLDBF>\n<BROWSENUM>:<CONTENTS>:<DBF>\n<ENDDBF>\n<ENDCOLUMNS>\n<ENDBROWSE>\n";
  for (int i = 0; i < 100000 - 7; ++i) t += "tail " + std::to_string(i) + "\n";
  GenRun r = run(twoTables(), t);
  // The slice below needs at least 100006 lines, so the test stops here if the run failed.
  ASSERT_FALSE(r.result.error) << r.result.reason;
  // 3 columns in all, times 2 tables.
  std::vector<std::string> expanded(r.lines.begin() + 100000, r.lines.begin() + 100006);
  EXPECT_THAT(expanded, ElementsAre("1:CUST->NAME:CUST", "1:CUST->NAME:ORDERS", "1:CITY:CUST", "1:CITY:ORDERS",
                                    "2:ORDNO:CUST", "2:ORDNO:ORDERS"));
  EXPECT_EQ(r.lines.size(), 100000u + 6u + 99993u);
  EXPECT_EQ(r.lines.back(), "tail 99992");
}

TEST(Helpers, FindcondAndStripprefi) {
  int calls = 0;
  // The index starts at 1 and the search stops at the first hit, hence two calls out of five. With
  // a count of 0 the predicate is not asked and the result is false.
  EXPECT_TRUE(FINDCOND([&](int i) { ++calls; return i == 2; }, 5));
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(FINDCOND([](int) { return true; }, 0));
  EXPECT_EQ(STRIPPREFI("CUST->NAME"), "NAME");
  // Only the part up to the first arrow is cut; later arrows stay.
  EXPECT_EQ(STRIPPREFI("A->B->C"), "B->C");
  EXPECT_EQ(STRIPPREFI("NAME"), "NAME");
}

}  // namespace
}  // namespace kv::codegen
