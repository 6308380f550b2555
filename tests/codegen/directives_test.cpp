// Condition markers, condition names and directive lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "codegen/engine.h"
#include "gen_fixtures.h"

namespace kv::codegen {
namespace {

using namespace kv::codegen::fixtures;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Windows: 1 CUST with a filter, 2 an array window, 3 ORDERS with nothing special.
GenDesign threeWindows() {
  // The layers follow the list order, so window 1 is also the bottom-most one. Each window has one
  // trait of its own, which lets a condition single it out.
  GenWindow cust = tableWindow("CUST", 1, {column("CUST->NAME"), column("UPPER(CITY)")});
  cust.filter = "NAME = 'A'";
  // Only the second CUST column has a picture, so a test on the current column can tell the two
  // apart.
  cust.columns[1].record.cPicture = "@!";
  GenWindow arr = arrayWindow(2, {{"Code", "Char", Value::str("AB")}});
  GenWindow ord = tableWindow("ORDERS", 3, {column("ORDNO")});
  ord.freeze = 1;
  return design({cust, arr, ord}, {{{"CUST", {}}, {"NAME", "CITY"}}, {{"ORDERS", {}}, {"ORDNO"}}});
}

TEST(Conditions, ConditionNamesOutsideAndInsideBrowses) {
  GenDesign d = threeWindows();
  struct Case {
    std::string condition;
    // Outside a browse block the condition holds if some window meets it: <FREEZE> is true there
    // although only window 3 has frozen columns.
    bool outside;
    std::vector<std::string> inside;  // aliases of the windows for which it holds
  };
  const std::vector<Case> cases = {
      {"<FILTER>", true, {"CUST"}},
      {"<ARRAY>", true, {"Arr"}},
      {"<FREEZE>", true, {"ORDE"}},
      {"<ARRAY><OR><FILTER>", true, {"CUST", "Arr"}},
      {"<MULTIBRO>", true, {"CUST", "Arr", "ORDE"}},
      {"<RELATION>", false, {}},
      {"<PICTURE>", true, {"CUST", "Arr", "ORDE"}},
      {"<NOSUCH>", false, {}},
  };
  for (const auto& c : cases) {
    // "yes" is written at most once, so one line or none tells how the condition came out.
    std::string cond = "<IF>" + c.condition;
    GenRun out = run(d, cond + "\nyes\n<ENDIF>\n");
    EXPECT_EQ(out.lines.size(), c.outside ? 1u : 0u) << c.condition;
    // The prefix is written on each pass where the condition holds, so the lines name the matching
    // windows. ORDERS shows as its first four letters, "ORDE".
    GenRun in = run(d, "<ALLBROWSE>\n" + cond + "\n<PREFIX>\n<ENDIF>\n<ENDBROWSE>\n");
    EXPECT_EQ(in.lines, c.inside) << c.condition;
    EXPECT_FALSE(in.result.error) << c.condition;
  }
  // Only CUST gets a relation, yet the condition then holds in all three windows: <RELATION> looks
  // at the whole design, not at the current window.
  d.windows[0].relations = {{"CUST->NAME", "ORDERS", "ORDNAME"}};
  EXPECT_THAT(run(d, "<ALLBROWSE>\n<IF><RELATION>\n<PREFIX>\n<ENDIF>\n<ENDBROWSE>\n").lines,
              ElementsAre("CUST", "Arr", "ORDE"));
}

TEST(Conditions, ColumnConditions) {
  GenDesign d = threeWindows();
  // The blank in the column's name has to match the underscore in the table's field name for the
  // column to count as a field. UPPER(CITY) contains a field name but is an expression.
  d.windows[0].columns.push_back(column("CUST->FIRST NAME"));
  d.tables[0].fieldNames.push_back("FIRST_NAME");
  GenRun r = run(d,
              "<ALLCOLUMNS>\n"
              "<IF><FIELD>\n"
              "field <CONTENTS>\n"
              "<ELSE>\n"
              "expr <CONTENTS>\n"
              "<ENDIF>\n"
              "<IF><PICTURE>\n"
              "pic <PICTURE>\n"
              "<ENDIF>\n"
              "<ENDCOLUMNS>\n");
  // ORDNO is absent because a column block outside a browse block walks only the bottom-most
  // window.
  EXPECT_THAT(r.lines, ElementsAre("field CUST->NAME", "expr UPPER(CITY)", "pic @!", "field CUST->FIRST NAME"));
}

TEST(Conditions, IfKeyAndOrChains) {
  GenDesign d = threeWindows();
  struct Case {
    std::string templ;
    std::vector<std::string> lines;
  };
  // The chain of three is false, false, true and so holds. A condition may follow its <IF> on a
  // later line. In the nested case the inner <ELSE> belongs to an <IF> inside a false region and
  // must not switch output on; only the outer <ELSE> does. Text sharing a line with <IF> is
  // dropped even when the condition holds.
  const std::vector<Case> cases = {
      {"<IFKEY><EDIT>\nedit\n<ENDIF>\n", {"edit"}},
      {"<IFKEY><DELETE>\ndelete\n<ENDIF>\n", {}},
      {"<IFKEY><DELETE><OR><QUIT>\nquit\n<ENDIF>\n", {"quit"}},
      {"<IF><RELATION><OR><NOSUCH><OR><ARRAY>\nchain\n<ENDIF>\n", {"chain"}},
      {"<IF>\n<ARRAY>\non a later line\n<ENDIF>\n", {"on a later line"}},
      {"<IF><RELATION>\nno\n<ELSE>\nyes\n<ENDIF>\nafter\n", {"yes", "after"}},
      {"<IF><RELATION>\n<IF><ARRAY>\nno\n<ELSE>\nno\n<ENDIF>\nno\n<ELSE>\nyes\n<ENDIF>\n", {"yes"}},
      {"text <IF><ARRAY> dropped\nkept\n<ENDIF>\n", {"kept"}},
  };
  for (const auto& c : cases) {
    GenRun r = run(d, c.templ);
    EXPECT_FALSE(r.result.error) << c.templ;
    EXPECT_EQ(r.lines, c.lines) << c.templ;
  }
}

TEST(Conditions, ElseWithoutIfFails) {
  // The stray <ELSE> ends the run, so "b" is not reached, while the line before it stays written.
  GenRun r = run(threeWindows(), "a\n<ELSE>\nb\n");
  EXPECT_TRUE(r.result.error);
  EXPECT_THAT(r.lines, ElementsAre("a"));
}

TEST(Conditions, FalseRegionOpensNoBlock) {
  // A closing marker inside a false region has no effect, so nothing repeats.
  GenRun r = run(threeWindows(), "<ALLDBF>\nUSE <DBF>\n<IF><RELATION>\n<ENDDBF>\n<ENDIF>\nend\n");
  EXPECT_THAT(r.lines, ElementsAre("USE CUST", "end"));
}

TEST(Directives, DefinitionsReplaceInPlace) {
  GenDesign d = threeWindows();
  // With a single key left, each key block writes exactly one line.
  d.actionKeys.resize(1);
  // A definition works from its line onward, so the first block keeps oB. The second line shows
  // that a tab may separate name and value and that blanks after the value are cut.
  GenRun r = run(d,
              "$BROWSE oB\n<ALLKEYS>\n<ACTION>\n<ENDKEYS>\n"
              "$BROWSE\toBrowse  \n<ALLKEYS>\n<ACTION>\n<ENDKEYS>\n");
  EXPECT_THAT(r.lines, ElementsAre("oB:up()", "oBrowse:up()"));
}

TEST(Directives, AcceptAsksPerWindowButTheFirstAnswerStays) {
  ScriptedHost host;
  // One answer per window, the last being Esc. The host is asked on every pass, but neither
  // "second" nor Esc replaces the first answer, whose trailing blanks are cut.
  host.answers = {std::string("first   "), std::string("second"), std::nullopt};
  GenRun r = run(threeWindows(), "<ALLBROWSE>\n$ACCEPT \"Variable name\" TO cVar\n<cVar>!\n<ENDBROWSE>\n", host);
  EXPECT_THAT(host.prompts, ElementsAre("Variable name", "Variable name", "Variable name"));
  EXPECT_THAT(r.lines, ElementsAre("first!", "first!", "first!"));
}

TEST(Directives, EscInAcceptGivesEmptyValue) {
  // The answer queue is empty, so the host reports Esc. The variable then exists with an empty
  // value, and a line whose marker yields nothing is dropped together with its text. Esc is not an
  // error.
  ScriptedHost host;
  GenRun r = run(threeWindows(), "$ACCEPT \"Name\" TO cName\nx <cName>\ny\n", host);
  EXPECT_THAT(r.lines, ElementsAre("y"));
  EXPECT_FALSE(r.result.error);
}

TEST(Directives, NameComesAfterTheFirstCapitalTo) {
  ScriptedHost host;
  host.answers = {std::string("v")};
  // Everything after the first " TO " is the name, here the text from "it" to the end of the line.
  // <cName> is therefore undefined and stays as written.
  GenRun r = run(threeWindows(), "$ACCEPT \"Go TO it\" TO cName\n<it\" TO cName>|<cName>\n", host);
  EXPECT_THAT(r.lines, ElementsAre("v|<cName>"));
}

TEST(Directives, LaterDefinitionReplacesTheFirstAnswer) {
  ScriptedHost host;
  host.answers = {std::string("a"), std::string("b")};
  // A second $ACCEPT for X leaves the first answer in place, but a plain definition line overrides
  // it.
  GenRun r = run(threeWindows(), "$ACCEPT \"1\" TO X\n$ACCEPT \"2\" TO X\n<X>\n$X c\n<X>\n", host);
  EXPECT_THAT(r.lines, ElementsAre("a", "c"));
}

TEST(Directives, AskYnAndMsg) {
  ScriptedHost host;
  // One yes and one no, taken in the order of the questions.
  host.yesNo = {true, false};
  GenRun r = run(threeWindows(),
              "$ASKYN \"Add help?\" TO lHelp\n$ASKYN \"Add print?\" TO lPrint\n$MSG \"Working\"\n"
              "<IF><lHelp>\nhelp <lHelp>\n<ENDIF>\n<IF><lPrint>\nprint\n<ENDIF>\n",
              host);
  EXPECT_THAT(host.prompts, ElementsAre("Add help?", "Add print?"));
  EXPECT_THAT(host.messages, ElementsAre("Working"));
  // A yes/no answer works only as a condition: <lHelp> in running text is not replaced.
  EXPECT_THAT(r.lines, ElementsAre("help <lHelp>"));
}

TEST(Directives, IgnoredInsideAFalseRegion) {
  ScriptedHost host;
  // Nothing in the false region may reach the host or define a name, so <B> is still unknown
  // afterwards and comes out as text.
  GenRun r = run(threeWindows(), "<IF><RELATION>\n$ACCEPT \"q\" TO A\n$MSG \"m\"\n$B 1\n<ENDIF>\n<B>\n", host);
  EXPECT_THAT(host.prompts, IsEmpty());
  EXPECT_THAT(host.messages, IsEmpty());
  EXPECT_THAT(r.lines, ElementsAre("<B>"));
}

TEST(Directives, MalformedDirectiveLines) {
  struct Case {
    std::string line;
    bool error;
  };
  // Only a missing variable name is an error. Missing or unclosed quotes just leave the text
  // empty.
  const std::vector<Case> cases = {
      {"$ACCEPT \"no name\"", true},
      {"$ASKYN \"q\" TO   ", true},
      {"$ACCEPT no quotes TO x", false},
      {"$MSG", false},
      {"$MSG \"unclosed", false},
      {"$", false},
  };
  for (const auto& c : cases) {
    // A fresh host for each case keeps prompts and messages from one line out of the next.
    ScriptedHost host;
    GenRun r = run(threeWindows(), "a\n" + c.line + "\nb\n", host);
    EXPECT_EQ(r.result.error, c.error) << c.line;
    // An error ends the run at the bad line, so "b" appears only where the line is tolerated.
    const std::vector<std::string> expected = c.error ? std::vector<std::string>{"a"} : std::vector<std::string>{"a", "b"};
    EXPECT_EQ(r.lines, expected) << c.line;
  }
  ScriptedHost host;
  // The tolerated lines still act: each reaches the host with an empty text instead of being
  // skipped.
  run(threeWindows(), "$MSG \"unclosed\n$ACCEPT no quotes TO x\n", host);
  EXPECT_THAT(host.messages, ElementsAre(""));
  EXPECT_THAT(host.prompts, ElementsAre(""));
}

}  // namespace
}  // namespace kv::codegen
