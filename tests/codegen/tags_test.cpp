// What each value marker puts in place of itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "codegen/engine.h"
#include "gen_fixtures.h"
#include "platform/date.h"

namespace kv::codegen {
namespace {

using namespace kv::codegen::fixtures;
using ::testing::ElementsAre;

// One marker line expanded over a design; "" in `expected` means the line is dropped.
struct TagCase {
  // May hold more than one template line: a case can put a definition such as $BROWSECNT 7 and a
  // newline in front of the marker line under test.
  std::string line;
  // Stands for the whole output of the run, so a case can expect one line at most.
  std::string expected;
};

// Expands each case in a run of its own, so a definition in one case is not part of the next
// case's template. The cases share one host, which lets a caller fix the day once for the whole
// list. A generator error ends this helper at that case, but not the test that called it.
void expectLines(const GenDesign& d, const std::vector<TagCase>& cases, GenHost* hostArg = nullptr) {
  GenHost plain;
  GenHost& host = hostArg ? *hostArg : plain;
  for (const auto& c : cases) {
    GenRun r = run(d, c.line + "\n", host);
    ASSERT_FALSE(r.result.error) << c.line << ": " << r.result.reason;
    if (c.expected.empty()) {
      EXPECT_TRUE(r.lines.empty()) << c.line << " gave " << testing::PrintToString(r.lines);
    } else {
      EXPECT_THAT(r.lines, ElementsAre(c.expected)) << c.line;
    }
  }
}

// Coordinates are padded to two characters and not cut when longer: 5 prints with a leading space
// and 100 prints in full. The expected box lies one cell outside the area on each side, 5,2,20,60
// around 6,3,19,59.
TEST(Tags, BrowseWindowMarkers) {
  GenWindow w = tableWindow("CUSTOMER", 1);
  w.area = {6, 3, 19, 59, "        ", "", ""};
  // An empty separator is still a value: FOOTSEP prints an empty quoted literal and the line
  // stays.
  w.footSep = "";
  w.freeze = 2;
  w.filter = "CUSTNO = '1000'";
  w.relations = {{"CUSTNO", "ORDERS", "ORDCUST"}, {"ITEMNO", "ITEMS", "ITEMNO"}};
  GenDesign d = design({w});
  expectLines(d, {
                     {"<BOXTOP>,<BOXLEFT>,<BOXBOTTOM>,<BOXRIGHT>", " 5, 2,20,60"},
                     {"<BOXTYPE>", "\"\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3\""},
                     {"<OUTLINECOLOR> <INSIDECOLOR>", "\"W+/BG\" \"W+/BG\""},
                     {"<BROWSETOP>,<BROWSELEFT>,<BROWSEBOTTOM>,<BROWSERIGHT>", " 6, 3,19,59"},
                     {"<COLORSPEC>", "\"W+/BG,N/W\""},
                     {"<HEADSEP>|<COLSEP>|<FOOTSEP>", "\"\xC4\xC2\xC4\"|\" \xB3 \"|\"\""},
                     {"<FREEZE>", " 2"},
                     {"<DBFFILE> <ALIAS> <PREFIX>", "CUSTOMER CUSTOMER CUST"},
                     {"<FILTER>", "CUSTNO = '1000'"},
                     {"<RELATIONS>", "CUSTNO INTO ORDERS, ITEMNO INTO ITEMS"},
                     {"<BROWSECNT>", "1"},
                 });
  // The prefix is CUST for the source CUSTOMER and ABC for ABC.DBF, so a file extension does not
  // get into it.
  d.windows[0].source = "ABC.DBF";
  // Freezing no columns and having just a blank relation both count as no value. The x in front of
  // these markers shows that the whole line goes, fixed text included.
  d.windows[0].freeze = 0;
  d.windows[0].relations = {{}};
  d.windows[0].box.nRight = 100;
  expectLines(d, {{"<PREFIX>", "ABC"}, {"x <FREEZE>", ""}, {"x <RELATIONS>", ""}, {"<BOXRIGHT>", "100"}});
}

TEST(Tags, RelationsSkipEmptyTriplesWithoutDanglingComma) {
  GenWindow w = tableWindow("CUST", 1);
  // The blank triple comes last, where a comma written without looking at the next entry would be
  // left hanging after ORDERS.
  w.relations = {{"CUSTNO", "ORDERS", "X"}, {"", "", ""}};
  expectLines(design({w}), {{"SET RELATION TO <RELATIONS>", "SET RELATION TO CUSTNO INTO ORDERS"}});
}

// The order number that makes the relation's index the child's controlling one.
TEST(Tags, RelationOrderIsTheIndexPositionInTheChildsList) {
  GenWindow w = tableWindow("CUST", 1);
  // ORDNO is second in the index list of ORDERS, hence 2, and CITY is first in that of CITIES,
  // hence 1. NOTOPEN has no table in the design, and its relation gives no line.
  w.relations = {{"CUSTNO", "ORDERS", "ORDNO"}, {"CITY", "CITIES", "CITY"}, {"ID", "NOTOPEN", "ID"}};
  GenDesign d = design({w}, {{{"ORDERS", {"ORDCUST", "ORDNO"}}, {}}, {{"CITIES", {"CITY"}}, {}}});
  EXPECT_THAT(run(d, "<ALLRELATIONS>\n<RELINTO> <RELORDER>\n<ENDRELATIONS>\n").lines,
              ElementsAre("ORDERS 2", "CITIES 1"));
}

// The fields of the window's table, for a FIELD declaration in generated code.
TEST(Tags, FieldsListTheWindowsTableFields) {
  // ORDERS is the first window but the second table, so its fields have to be found by table name
  // and not by position. The array window adds no line to the output.
  GenDesign d = design({tableWindow("ORDERS", 1), arrayWindow(2, {{"Code", "Char", Value::str("AB")}})},
                       {{{"CUSTOMER", {}}, {"CUSTNO", "NAME"}}, {{"ORDERS", {}}, {"ORDNO", "CUSTNO", "TOTAL"}}});
  EXPECT_THAT(run(d, "<ALLBROWSE>\nFIELD <FIELDS> IN <ALIAS>\n<ENDBROWSE>\n").lines,
              ElementsAre("FIELD ORDNO, CUSTNO, TOTAL IN ORDERS"));
}

// Markers this system added to the language stay free for a template's own
// variables: a template that defines one gets its own value.
TEST(Tags, AddedMarkersGiveWayToTheTemplatesOwnVariables) {
  GenWindow w = tableWindow("CUST", 1);
  w.relations = {{"CUSTNO", "ORDERS", "ORDNO"}};
  GenDesign d = design({w}, {{{"CUST", {}}, {"NAME"}}, {{"ORDERS", {"ORDNO"}}, {}}});
  // The first line comes before the definitions and still shows the built-in values, 1 and NAME.
  // After the definition lines the template's own texts win, inside the nested loops too.
  EXPECT_THAT(run(d, "<BROWSENO>|<FIELDS>\n$BROWSENO first window\n$FIELDS mine\n$RELORDER own\n"
                     "<ALLBROWSE>\n<ALLRELATIONS>\n<BROWSENO> <FIELDS> <RELORDER>\n<ENDRELATIONS>\n<ENDBROWSE>\n")
                  .lines,
              ElementsAre("1|NAME", "first window mine own"));
  // Built-in markers of the documented language cannot be redefined.
  EXPECT_THAT(run(d, "$ALIAS mine\n<ALLBROWSE>\n<ALIAS>\n<ENDBROWSE>\n").lines, ElementsAre("CUST"));
}

// An array window has no file and no alias, so those lines are dropped, but it still has a prefix,
// the fixed text Arr.
TEST(Tags, ArrayWindowMarkers) {
  GenDesign d = design({arrayWindow(1, {{"Code", "Char", Value::str("AB")}})});
  expectLines(d, {{"x <DBFFILE>", ""}, {"x <ALIAS>", ""}, {"<PREFIX>", "Arr"}});
}

TEST(Tags, ColumnMarkers) {
  // Built without a heading, which prints as NIL. The computed column below has an empty heading
  // instead, which prints as an empty literal.
  GenColumn plain = column("NAME");
  GenColumn rich = column("CUST->NAME", "Name");
  rich.footing = "Total";
  rich.record.cPicture = "@!";
  rich.colSep = "";
  rich.headSep = "\xCD";
  rich.width = 12;
  rich.defColor[0] = 3;
  rich.defColor[1] = 4;
  rich.hasColorBlock = true;
  rich.record.aColorPair = {5, 6};
  GenColumn computed = column("PRICE", "");
  // With no width set, ABSWIDTH falls back to this display width, 9. COLWIDTH has no such fallback
  // and gives a line just for the column whose width is 12.
  computed.displayWidth = 9;
  computed.hasColorBlock = true;  // colour action yielding its default pair
  GenWindow w = tableWindow("CUST", 1, {plain, rich, computed});
  GenDesign d = design({w});
  // The loop gives one output line for each column that has a value for the marker, so an expected
  // list shorter than three means that some columns were dropped.
  auto line = [](const std::string& markers) { return "<ALLCOLUMNS>\n" + markers + "\n<ENDCOLUMNS>\n"; };
  struct Case {
    std::string markers;
    std::vector<std::string> lines;
  };
  // The two colour markers read different fields: COLCOLOR shows defColor, here 3 and 4, and
  // COLORBLOCK shows aColorPair, here 5 and 6.
  const std::vector<Case> cases = {
      {"<CONTENTS>", {"NAME", "CUST->NAME", "PRICE"}},
      {"<FIELD> <FLDALIAS>", {"NAME CUST", "NAME CUST", "PRICE CUST"}},
      {"<HEADING>", {"NIL", "\"Name\"", "\"\""}},
      {"<FOOTING>", {"\"Total\""}},
      {"<PICTURE>", {"@!"}},
      {"<COLHEADSEP>", {"\"\xCD\""}},
      {"<COLFOOTSEP>", {}},
      {"<COLCOLSEP>", {"\"\""}},
      {"<COLWIDTH>", {"12"}},
      {"<ABSWIDTH>", {" 0", "12", " 9"}},
      {"<COLCOLOR>", {"{ 3, 4}"}},
      {"<COLORBLOCK>", {"{ 5, 6}"}},
      {"<ARRAYPOS>", {" 0", " 0", " 0"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(d, line(c.markers)).lines, c.lines) << c.markers;
  }
}

TEST(Tags, ArrayColumnMarkersOutsideTheArrayBlock) {
  GenColumn c = column(kv::model::arrayColumnContents(1, 2), "Qty");
  // Array columns count from 1, so 2 means the second definition, Qty.
  c.record.nArrayCol = 2;
  GenDesign d = design({arrayWindow(1, {{"Code", "Char", Value::str("AB")}, {"Qty", "Num", Value::integer(0)}})});
  d.windows[0].columns = {c};
  EXPECT_THAT(run(d, "<ALLCOLUMNS>\n<ARRAYPOS> <ARRAYNAME> <FLDALIAS>\n<ENDCOLUMNS>\n").lines,
              ElementsAre(" 2 Qty <Array>"));
}

// The number is right-aligned in its width of 12, eight spaces before 12.5. A date is written as a
// call to DATE() and not as its value, and the memo element gives no sample, so five elements
// yield four lines.
TEST(Tags, ArraySamples) {
  GenDesign d = design({arrayWindow(1, {{"A", "Char", Value::str("x")},
                                        {"B", "Num", Value::num(12.5, 12, 1)},
                                        {"C", "Date", Value::date(2449433)},
                                        {"D", "Log", Value::logical(true)},
                                        {"E", "Memo", Value::str("")}})});
  EXPECT_THAT(run(d, "<ALLARRAY>\n<ARRAYSAMPLE>\n<ENDARRAY>\n").lines,
              ElementsAre("\"x\"", "        12.5", "DATE()", ".T."));
}

TEST(Tags, KeyMarkersAndActionRescan) {
  GenDesign d = design({tableWindow("CUST", 1)});
  // The action texts hold markers themselves. They are scanned again after being put in place:
  // without a definition BROWSE and EDIT stay as written, and with one they become the template's
  // text, even inside Edit(...).
  d.actionKeys = {{5, "Up-arrow", "<BROWSE>:up()"}, {13, "Enter", "<EDIT>"}, {-1, "F2", "Edit(<BROWSE>)"}};
  const std::string block = "<ALLKEYS>\n<INKEY>|<KEY>|<ACTION>\n<ENDKEYS>\n";
  EXPECT_THAT(run(d, block).lines, ElementsAre("5|Up-arrow|<BROWSE>:up()", "13|Enter|<EDIT>", "-1|F2|Edit(<BROWSE>)"));
  EXPECT_THAT(run(d, "$BROWSE oB\n$EDIT DoEdit(oB)\n" + block).lines,
              ElementsAre("5|Up-arrow|oB:up()", "13|Enter|DoEdit(oB)", "-1|F2|Edit(oB)"));
}

TEST(Tags, ActionThatExpandsItselfIsAnError) {
  GenDesign d = design({tableWindow("CUST", 1)});
  // Putting this action in place brings the same marker back, so expansion could go on without
  // end. The run has to stop with an error; the line written earlier stays in the output and the
  // text after the loop is not reached.
  d.actionKeys = {{5, "Up", "x<ACTION>"}};
  GenRun r = run(d, "before\n<ALLKEYS>\n<ACTION>\n<ENDKEYS>\nafter\n");
  EXPECT_TRUE(r.result.error);
  EXPECT_THAT(r.lines, ElementsAre("before"));
}

TEST(Tags, DesignWideMarkers) {
  GenDesign d = design({tableWindow("CUST", 1)});
  ScriptedHost host;
  // A fixed day makes the expected date independent of the clock. The day of the month takes two
  // places, so the 5th is printed after two spaces.
  host.day = *julianFromCivil(1994, 3, 21);
  expectLines(d, {{"x <MAXROW>", ""}, {"<DATE>", "March 21, 1994"}}, &host);
  GenRun r = run(d, "<FILENAME>\n", host, "CUST.PRG");
  EXPECT_THAT(r.lines, ElementsAre("CUST.PRG"));
  host.day = *julianFromCivil(1994, 3, 5);
  // Until the design has a screen height, MAXROW has no value and its line is dropped.
  d.screenRows = 50;
  expectLines(d, {{"<MAXROW>", "50"}, {"<DATE>", "March  5, 1994"}}, &host);
}

// Text in angle brackets that names no marker is copied through unchanged. Names match by exact
// case and spacing, and an unclosed bracket keeps even its trailing blanks. A variable defined
// without text is known but empty, so its line is dropped.
TEST(Tags, UnknownMarkersAndVariables) {
  GenDesign d = design({tableWindow("CUST", 1)});
  expectLines(d, {
                     {"<BROWSE>:up()", "<BROWSE>:up()"},
                     {"<browsecnt> <BROWSE CNT>", "<browsecnt> <BROWSE CNT>"},
                     {"a <unclosed  ", "a <unclosed  "},
                     {"$BROWSECNT 7\n<BROWSECNT>", "1"},  // built-in markers cannot be redefined
                     {"$EMPTY\nx<EMPTY>", ""},
                 });
}

// The delimiter depends on the text: double quotes by default, single quotes if it holds a double
// one, square brackets if it holds both kinds. When a closing bracket rules that out too, the text
// is split at the double quote and joined with +.
TEST(Tags, QuotedValuesStayValidSource) {
  GenColumn c = column("NAME", "Say \"hi\"");
  GenColumn both = column("NAME", "it's \"x\"");
  GenColumn all = column("NAME", "a\"b'c]d");
  GenDesign d = design({tableWindow("CUST", 1, {c, both, all})});
  EXPECT_THAT(run(d, "<ALLCOLUMNS>\n<HEADING>\n<ENDCOLUMNS>\n").lines,
              ElementsAre("'Say \"hi\"'", "[it's \"x\"]", "(\"a\" + '\"' + \"b'c]d\")"));
}

}  // namespace
}  // namespace kv::codegen
