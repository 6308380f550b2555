// The Clipper source checker: each check catches its fault in a small snippet;
// then the golden programs and the bundled templates over further designs pass it.
#include "prgcheck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "codegen/engine.h"
#include "codegen/textfile.h"
#include "gen_fixtures.h"
#include "platform/date.h"

namespace kv::prgcheck {
namespace {

using namespace kv::codegen;
using namespace kv::codegen::fixtures;

// Binary mode keeps the CR bytes, which the line-end checks depend on. A file that cannot be
// opened gives an empty string rather than an error, so callers have to test for that.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A small well-formed program the fault cases below are variations of.
const char* const kGood =
    "// header comment\n"
    "#include \"inkey.ch\"\n"
    "#define LIMIT 10\n"
    "PROCEDURE Main()\n"
    "   LOCAL oB := TBrowseDB(1, 1, 10, 40), oCol, nKey, i, a := {1, , \"x\"}\n"
    "   MEMVAR aArray\n"
    "   PRIVATE aArray := ARRAY(2)\n"
    "   * a star comment\n"
    "   oCol := TBColumnNew([Name], {|| CUST->NAME })   && comment\n"
    "   oCol:colorBlock := {|x, y| IIF(x > 0, {3, 4}, {1, 2}) }\n"
    "   oB:addColumn(oCol); oB:freeze := 1\n"
    "   /* a block\n"
    "      comment */\n"
    "   FOR i := 1 TO LIMIT STEP 2\n"
    "      IF i == 3 .AND. !EOF()\n"
    "         LOOP\n"
    "      ELSEIF i > 5\n"
    "         EXIT\n"
    "      ELSE\n"
    "         aArray[1] := \"it's\" + 'a \"b\"'\n"
    "      ENDIF\n"
    "   NEXT\n"
    "   DO WHILE .T.\n"
    "      nKey := INKEY(0)\n"
    "      DO CASE\n"
    "      CASE nKey == K_ESC\n"
    "         EXIT\n"
    "      CASE nKey == -1 .OR. ;\n"
    "           nKey == 13\n"
    "         Helper(@nKey)\n"
    "      OTHERWISE\n"
    "         oB:up()\n"
    "      ENDCASE\n"
    "   ENDDO\n"
    "   BEGIN SEQUENCE\n"
    "      USE CUST NEW SHARED\n"
    "      SET INDEX TO CUSTNO\n"
    "      CUST->(DBSETORDER(1))\n"
    "   RECOVER\n"
    "      CLOSE DATABASES\n"
    "   END\n"
    "   @ ROW(), COL() SAY \"x\"\n"
    "   RETURN\n"
    "STATIC FUNCTION Helper(nKey)\n"
    "   nKey++\n"
    "   RETURN nKey * 2\n";

// Guards against false alarms: the program mixes the constructs that the fault cases break, among
// them nested control structures, both bracket uses, a continued CASE and an aliased call. A new
// check that rejects valid code should show up here first.
TEST(PrgCheck, WellFormedProgramPasses) {
  auto found = checkProgram(kGood);
  EXPECT_TRUE(found.empty()) << describe(found);
}

// Each case is a short program with a fault on a known line. The findings are searched for a
// match, so a snippet may raise further findings without failing the test.
TEST(PrgCheck, EachCheckCatchesItsFault) {
  struct Case {
    const char* source;
    int line;
    const char* message;  // a part of the finding's text
  };
  const std::vector<Case> cases = {
      // Lexing: strings, comments, continuations.
      {"PROCEDURE Main()\n x := \"open\n RETURN\n", 2, "string opened by \" is not closed"},
      {"PROCEDURE Main()\n x := [open\n RETURN\n", 2, "string opened by [ is not closed"},
      {"PROCEDURE Main()\n /* never\n closed\n", 2, "/* comment is not closed"},
      {"PROCEDURE Main()\n x := 1 + ;\n", 2, "ends in ';'"},
      // Control structures.
      {"PROCEDURE Main()\n IF .T.\n x := 1\n RETURN\n", 2, "IF is still open at the end of the file"},
      {"PROCEDURE A()\n DO WHILE .T.\n ENDDO\n FOR i := 1 TO 3\nPROCEDURE B()\n RETURN\n", 4,
       "FOR is still open at PROCEDURE B"},
      {"PROCEDURE Main()\n IF .T.\n ENDDO\n", 3, "ENDDO without DO WHILE, inside the IF opened on line 2"},
      {"PROCEDURE Main()\n DO CASE\n CASE x == 1\n ENDIF\n", 4, "ENDIF without IF"},
      {"PROCEDURE Main()\n IF .T.\n ELSE\n ELSE\n ENDIF\n", 4, "ELSE after ELSE"},
      {"PROCEDURE Main()\n IF .T.\n ELSE\n ELSEIF x\n ENDIF\n", 4, "ELSEIF after ELSE"},
      {"PROCEDURE Main()\n DO CASE\n OTHERWISE\n CASE x\n ENDCASE\n", 4, "CASE after OTHERWISE"},
      {"PROCEDURE Main()\n CASE x == 1\n", 2, "CASE without DO CASE"},
      {"PROCEDURE Main()\n NEXT\n", 2, "NEXT without FOR"},
      {"PROCEDURE Main()\n BEGIN SEQUENCE\n RECOVER\n RECOVER\n END\n", 4, "a second RECOVER"},
      {"PROCEDURE Main()\n EXIT\n", 2, "EXIT outside DO WHILE and FOR"},
      {"PROCEDURE Main()\n END\n", 2, "END without an open control structure"},
      {"PROCEDURE Main()\n DO CASE\n CASE\n ENDCASE\n", 3, "CASE without a condition"},
      {"PROCEDURE Main()\n IF\n ENDIF\n", 2, "IF without a condition"},
      {"PROCEDURE Main()\n FOR i := 1\n NEXT\n", 2, "FOR needs TO"},
      {"PROCEDURE Main()\n RETURN 1\n", 2, "RETURN with a value in PROCEDURE Main"},
      // Routines and calls.
      {"PROCEDURE Main()\n RETURN\nSTATIC PROCEDURE main()\n RETURN\n", 3, "routine main is defined twice"},
      {"FUNCTION FollowParent1()\n RETURN 1\nFUNCTION FollowParent2()\n RETURN 2\n", 3, "names count to ten"},
      {"PROCEDURE Main()\n Build2()\n RETURN\nFUNCTION Build1()\n RETURN 1\n", 2,
       "Build2() is neither defined in the file nor a runtime function"},
      {"PROCEDURE Main()\n x := STRZERO(1, 3)\n", 2, "STRZERO() is neither defined"},
      {"PROCEDURE Main()\n LOCATE FOR Missing(x)\n", 2, "Missing() is neither defined"},
      {"PROCEDURE Main()\n oB:stabilise()\n", 2, "':stabilise' is not a TBrowse or TBColumn member"},
      {"PROCEDURE Main()\n oCol:colour := 1\n", 2, "':colour' is not a TBrowse"},
      {"x := 1\nPROCEDURE Main()\n RETURN\n", 1, "statement outside any FUNCTION or PROCEDURE"},
      // Brackets, blocks and expressions.
      {"PROCEDURE Main()\n x := f(1, (2)\n", 2, "'(' is not closed in its statement"},
      {"PROCEDURE Main()\n x := a[1)\n", 2, "')' closes '['"},
      {"PROCEDURE Main()\n x := 1 + ;\n   2)\n", 3, "')' without an opening bracket"},
      {"PROCEDURE Main()\n b := {|n ArrSkip(n) }\n", 2, "code block parameters are not closed by '|'"},
      {"PROCEDURE Main()\n b := {|| a | b }\n", 2, "expected '}' before '|'"},
      {"PROCEDURE Main()\n DO CASE\n CASE nKey == \n ENDCASE\n", 3, "a value is missing after '=='"},
      {"PROCEDURE Main()\n oCol:width := **\n", 2, "'**' where a number belongs"},
      {"PROCEDURE Main()\n x := aArray[**]\n", 2, "'**' where a number belongs"},
      {"PROCEDURE Main()\n x := f(1 2)\n", 2, "expected ')'"},
      {"PROCEDURE Main()\n x := 1 2\n", 2, "unexpected '2' after a complete expression"},
      {"PROCEDURE Main()\n oB := TBrowseNew(<BROWSETOP>, 1, 2, 3)\n", 2, "marker <BROWSETOP> left unexpanded"},
      {"PROCEDURE Main()\n   <ACTION>\n", 2, "marker <ACTION> left unexpanded"},
      // Declarations.
      {"PROCEDURE Main()\n x := 1\n LOCAL y\n", 3, "LOCAL after executable statements"},
      {"PROCEDURE Main()\n PRIVATE p\n MEMVAR q\n", 3, "MEMVAR after executable statements"},
      {"PROCEDURE Main()\n LOCAL a, b, A\n", 2, "A is declared twice in Main"},
      {"FUNCTION F(nA)\n LOCAL nA\n RETURN nA\n", 2, "nA is declared twice"},
      // inkey.ch names.
      {"PROCEDURE Main()\n IF nKey == K_ESC\n ENDIF\n", 2, "K_ESC is used without #include \"inkey.ch\""},
      {"#include \"inkey.ch\"\nPROCEDURE Main()\n x := K_ESCAPE\n", 3, "K_ESCAPE is not defined by inkey.ch"},
      {"#include \"inkey.ch\"\nPROCEDURE Main()\n x := k_esc\n", 3, "case-sensitive, write K_ESC"},
      {"#inclde \"inkey.ch\"\nPROCEDURE Main()\n", 1, "unknown preprocessor directive #INCLDE"},
  };
  for (const auto& c : cases) {
    auto found = checkProgram(c.source);
    bool hit = false;
    // Line and text must match in the same finding; the right message on a wrong line does not
    // count. Keep the message part specific enough that a different finding on that line cannot
    // satisfy it.
    for (const auto& f : found) hit = hit || (f.line == c.line && f.message.find(c.message) != std::string::npos);
    // EXPECT rather than ASSERT, so one failing case does not hide the ones after it.
    EXPECT_TRUE(hit) << "expected line " << c.line << ": " << c.message << "\nin:\n"
                     << c.source << "found:\n" << describe(found);
  }
}

TEST(PrgCheck, LineEndsMustBeCrLfWhenAsked) {
  const std::string good = "PROCEDURE Main()\r\n   RETURN\r\n";
  // The braces fill Options in member order, so true sets requireCrLf. A member added in front of
  // it would change what this call means.
  EXPECT_TRUE(checkProgram(good, {true}).empty());
  struct Case {
    std::string text;
    int line;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"PROCEDURE Main()\r\n   RETURN\n", 2, "LF without CR"},
      {"PROCEDURE Main()\r   RETURN\r\n", 1, "CR not followed by LF"},
      {"PROCEDURE Main()\r\n   RETURN", 2, "the last line has no CR LF"},
  };
  for (const auto& c : cases) {
    auto found = checkProgram(c.text, {true});
    // Has to be an ASSERT, since the lines below read found[0], which does not exist in an empty
    // vector.
    ASSERT_FALSE(found.empty()) << c.message;
    // Only the first finding is compared, so the line-end fault must be reported ahead of anything
    // else found in the text.
    EXPECT_EQ(found[0].line, c.line) << c.message;
    EXPECT_NE(found[0].message.find(c.message), std::string::npos) << describe(found);
  }
}

// Generates through a written file, so that the line ends are the ones the
// generator writes, and returns the file's bytes.
std::string generateToFile(const std::string& templ, const GenDesign& d, ScriptedHost& host) {
  // The template is read from the source tree, so the test runs against the bundled one and not a
  // copy.
  const std::string text = readFile(std::string(KV_SOURCE_DIR) + "/assets/templates/" + templ);
  const std::string path = std::string(KV_BUILD_DIR) + "/prgcheck_out.prg";
  // Removes what an interrupted run may have left, so that the bytes read back below come from
  // this call. The name is the same for every call, so two calls must not run at the same time.
  std::remove(path.c_str());
  MemoryLineSource src(text);
  int h = fileOpen(path, 1.0);
  // Google Test allows ASSERT only in functions returning void, so the failure is recorded with
  // EXPECT and the function returns by hand. The empty string then stops the caller at its own
  // ASSERT.
  EXPECT_GE(h, 0) << path;
  if (h < 0) return {};
  FileLineSink sink(h);
  GenResult r = generate(d, src, sink, host, "OUT.PRG");
  // The handle is closed before the file is read back, and also when generate reported an error,
  // since that is checked only afterwards.
  fileClose(h);
  EXPECT_FALSE(r.error) << templ << ": " << r.reason;
  std::string bytes = readFile(path);
  std::remove(path.c_str());
  return bytes;
}

// Builds a column through the fixture's column() and adds the picture, which that call is not
// given. Passing std::nullopt as heading is different from passing an empty string: it means there
// is no heading at all.
GenColumn col(const std::string& contents, std::optional<std::string> heading, const std::string& picture = "") {
  GenColumn c = column(contents, std::move(heading));
  c.record.cPicture = picture;
  return c;
}

// Each entry gives a table with its index names, then its field names. The designs below refer to
// these by name, so renaming an index or a field here has to be followed there.
const std::vector<GenTable> kTables = {
    {{"CUSTOMER", {"CUSTNO", "CUSTNAME"}}, {"CUSTNO", "NAME", "CITY", "CREDIT", "NOTES"}},
    {{"ORDERS", {"ORDCUST", "ORDNO"}}, {"ORDNO", "CUSTNO", "ORDDATE", "TOTAL"}},
    {{"ITEMS", {"ITEMORD"}}, {"ORDNO", "ITEMNO", "QTY"}},
};

// Three windows: relations into two tables, a filter, frozen columns, pictures,
// colour actions, headings and footings holding every kind of quote, an array
// window with odd samples, and action keys with odd names, codes and actions.
GenDesign threeWindows() {
  GenWindow cust = tableWindow("CUSTOMER", 2,
                               {col("CUSTOMER->CUSTNO", "No."), col("CUSTOMER->NAME", "He said \"hi\""),
                                col("CUSTOMER->CREDIT", "it's \"x\" [y]", "@E 999,999.99"),
                                col("TRIM(CUSTOMER->CITY) + \", \" + NAME", std::nullopt), col("\"<memo>\"", "NOTES")});
  cust.freeze = 2;
  // ORDCUST is an index of ORDERS in kTables, but NOSUCH is not one of ITEMS, whose only index is
  // ITEMORD. The generated program has to stay well formed with the unknown name as well.
  cust.relations = {{"CUSTOMER->CUSTNO", "ORDERS", "ORDCUST"}, {"CUSTOMER->CUSTNO", "ITEMS", "NOSUCH"}};
  // Colour numbers count from 1 into the pairs of colorSpec set below: 3 is GR+/B and 4 is N/GR,
  // the last of the four.
  cust.columns[1].defColor[0] = 3;
  cust.columns[1].defColor[1] = 4;
  cust.columns[2].footing = "Sum 'of' \"credit\"";
  cust.columns[2].colSep = "";
  cust.columns[2].headSep = "\xCD";
  cust.colorSpec = "W+/B,N/W,GR+/B,N/GR";

  GenWindow ord = tableWindow("ORDERS", 1, {col("ORDERS->ORDNO", "Order"), col("ORDDATE", "Date", "@D"),
                                            col("ORDERS->TOTAL", "Total", "999,999.99")});
  // The filter holds double quotes and a logical operator, so it breaks the output if it is put
  // into a quoted string without regard to them.
  ord.filter = "CUSTNO = \"C00010\" .AND. TOTAL > 0";
  ord.columns[2].hasColorBlock = true;
  ord.columns[2].record.aColorPair = {3, 2};
  ord.columns[2].width = 12;
  ord.box.cFrame = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";

  // The samples cover the four value types. One text holds both kinds of quote, the number is
  // negative with a decimal, and the third column has an empty name.
  GenWindow arr = arrayWindow(3, {{"Say \"x\"", "Char", Value::str("it's \"q\"")},
                                  {"Amount", "Num", Value::num(-12.5, 8, 1)},
                                  {"", "Date", Value::date(2449433)},
                                  {"Ok", "Log", Value::logical(false)}});
  // cc counts from 1 as Clipper arrays do, while arrayDefs counts from 0: cc 3 takes its heading
  // from arrayDefs[2], the one with the empty name. The 3 passed to arrayColumnContents matches
  // the first argument of arrayWindow above.
  for (int cc = 1; cc <= 4; ++cc) {
    GenColumn c = col(kv::model::arrayColumnContents(3, cc), arr.arrayDefs[size_t(cc - 1)].cName);
    c.record.nArrayCol = cc;
    arr.columns.push_back(c);
  }
  arr.freeze = 1;

  GenDesign d = design({cust, ord, arr}, kTables);
  // Appended behind the keys design() has already set up. <BROWSE> and <EDIT> are markers the
  // generator must replace; one left in the code would be reported by the lexer.
  d.actionKeys.push_back({-39, "Alt-F10", "<BROWSE>:refreshAll()"});
  d.actionKeys.push_back({500, "", "<BROWSE>:goTop()"});
  // The lower-case <name> is not a marker to the lexer, which looks for capitals after '<'.
  // Together with the quotes it tests how a key name is written out.
  d.actionKeys.push_back({284, "Alt-Enter \"odd\" <name>", "<EDIT>"});
  // An action may be empty; the program must still nest correctly around it.
  d.actionKeys.push_back({10, "Ctrl-Enter", ""});
  d.actionKeys.push_back({-47, "Alt-F12", "<BROWSE>:colorRect({1, 1, 1, 1}, {2, 1})"});
  d.screenRows = 50;
  return d;
}

// One array window and no table; the keys without an Esc entry.
GenDesign oneArrayWindow() {
  GenWindow arr = arrayWindow(1, {{"Code", "Char", Value::str("AB")}, {"Qty", "Num", Value::integer(0)}});
  for (int cc = 1; cc <= 2; ++cc) {
    GenColumn c = col(kv::model::arrayColumnContents(1, cc), arr.arrayDefs[size_t(cc - 1)].cName);
    c.record.nArrayCol = cc;
    arr.columns.push_back(c);
  }
  GenDesign d = design({arr});
  // Drops the last key, so this relies on the order in which design() adds them and on there being
  // at least one; pop_back on an empty vector is undefined.
  d.actionKeys.pop_back();
  return d;
}

// One table window as a new window shows it, with no index.
GenDesign oneTableWindow() {
  GenWindow w = tableWindow("ITEMS", 1, {col("ITEMS->ORDNO", "ORDNO"), col("ITEMS->QTY", "QTY")});
  // The empty braces after ITEMS are its index list, so the templates have no index name to write.
  return design({w}, {{{"ITEMS", {}}, {"ORDNO", "ITEMNO", "QTY"}}});
}

// Numbers wider than two places, as a design file may hold them.
GenDesign wideNumbers() {
  GenDesign d = oneTableWindow();
  // Three-digit values in three places. The freeze of 150 exceeds the two columns on purpose of
  // the width only: the checker looks at structure, not at whether a number makes sense.
  d.windows[0].columns[0].width = 120;
  // Only the first colour is changed. The second stays as the fixture made it, which is the 2 in
  // the expected {100, 2} of the test below.
  d.windows[0].columns[1].defColor[0] = 100;
  d.windows[0].freeze = 150;
  d.screenRows = 43;
  return d;
}

// Runs each design through SINGLE.BRO once and through MULTI.BRO with both answers, which makes 4
// x 3 = 12 generated programs.
TEST(PrgCheck, TemplatesOverFurtherDesignsPass) {
  const std::vector<std::pair<const char*, GenDesign>> designs = {{"three windows", threeWindows()},
                                                                  {"one array window", oneArrayWindow()},
                                                                  {"one table", oneTableWindow()},
                                                                  {"wide numbers", wideNumbers()}};
  for (const auto& [what, d] : designs) {
    for (const char* templ : {"SINGLE.BRO", "MULTI.BRO"}) {
      for (bool confirm : {false, true}) {
        // A new host for each run, so no scripted answer is left over from, or used up by, the run
        // before.
        ScriptedHost host;
        // The title carries quotes, a ';' and a comment end, which would break a string, split a
        // line or close a block comment early if written out carelessly.
        host.answers = {std::string("Title with \"quotes\" and ; */")};
        host.yesNo = {confirm};
        const std::string out = generateToFile(templ, d, host);
        ASSERT_FALSE(out.empty()) << what << " " << templ;
        // CR LF is required here because the bytes come from a file the generator wrote.
        auto found = checkProgram(out, {true});
        EXPECT_TRUE(found.empty()) << what << " through " << templ << (confirm ? " (confirm)" : "") << ":\n"
                                   << describe(found) << "\n" << out;
        // what is a char pointer; wrapping it in a string_view compares the text instead of the
        // addresses.
        if (std::string_view(what) == "wide numbers") {
          // The CR LF in each expected text pins the end of the number, so a value cut short or
          // followed by anything else does not match. A structural check alone would accept a
          // shortened number.
          for (const char* line : {"   oCol:width := 120\r\n", "   oCol:defColor := {100, 2}\r\n", "   oB:freeze := 150\r\n"})
            EXPECT_NE(out.find(line), std::string::npos) << line;
        }
        // Leaves only the confirm loop; a second pass would repeat the same output.
        if (std::string_view(templ) == "SINGLE.BRO") break;  // asks nothing
      }
    }
  }
}

TEST(PrgCheck, GoldenProgramsPass) {
  for (const char* name : {"single_customer.prg", "single_demo.prg", "multi_demo.prg", "single_columns.prg",
                           "single_chain.prg", "multi_chain.prg"}) {
    const std::string text = readFile(std::string(KV_TEST_DATA) + "/codegen/" + name);
    // Without this a missing file would be read as empty text and might pass unnoticed.
    ASSERT_FALSE(text.empty()) << name;
    // Called with default options, so the line ends of the stored files are not checked.
    auto found = checkProgram(text);
    EXPECT_TRUE(found.empty()) << name << ":\n" << describe(found);
  }
}

}  // namespace
}  // namespace kv::prgcheck
