// The bundled templates over demo designs, compared with reviewed golden files in
// tests/data/codegen. Set KV_UPDATE_GOLDEN=1 to rewrite them after a template change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "codegen/engine.h"
#include "gen_fixtures.h"
#include "platform/date.h"

namespace kv::codegen {
namespace {

using namespace kv::codegen::fixtures;

// Binary mode keeps line ends and box characters byte for byte. A file that cannot be opened reads
// as an empty string, which checkGolden turns into a failure for a template.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Leaving out the width keeps it unset, which is not the same as a width of 0.
GenColumn col(const std::string& contents, const std::string& heading, const std::string& picture = "",
              std::optional<int> width = std::nullopt) {
  GenColumn c = column(contents, heading);
  c.record.cPicture = picture;
  c.width = width;
  // Sets an empty footing in place of whatever the fixture leaves there; tests that want a footing
  // text assign it afterwards.
  c.footing = "";
  return c;
}

// CUSTOMER ordered by CUSTNO, as a new window shows it.
GenDesign customerDesign() {
  // The contents of the last column are a quoted literal whose text looks like a marker, so the
  // design also carries angle brackets that belong to the data.
  GenWindow w = tableWindow("CUSTOMER", 1,
                            {col("CUSTOMER->CUSTNO", "CUSTNO"), col("CUSTOMER->NAME", "Customer;Name"),
                             col("CUSTOMER->CREDIT", "Credit", "@E 999,999.99"), col("\"<memo>\"", "NOTES")});
  return design({w}, {{{"CUSTOMER", {"CUSTNO"}}, {"CUSTNO", "NAME", "CITY", "STATE", "PHONE", "SINCE", "CREDIT",
                                                  "ACTIVE", "NOTES"}}});
}

// Customers with their orders (a relation), the orders of one customer (a
// filter), and an array window; frozen columns, colours, separators, footings.
GenDesign demoDesign() {
  GenWindow cust = tableWindow("CUSTOMER", 1, {col("CUSTOMER->CUSTNO", "Cust"), col("CUSTOMER->NAME", "Name")});
  // The frame lies one cell outside the area: rows 2 to 12 around 3 to 11, columns 1 to 45 around
  // 2 to 44.
  cust.box = {2, 1, 12, 45, "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA", "W+/B", "W+/B", 1};
  cust.area = {3, 2, 11, 44, "        ", "W+/B", "W+/B"};
  // Four colour pairs, so the default colours 3 and 4 given to the second column below stay within
  // the list.
  cust.colorSpec = "W+/B,N/W,GR+/B,N/GR";
  cust.freeze = 1;
  cust.columns[1].defColor[0] = 3;
  cust.columns[1].defColor[1] = 4;
  cust.relations = {{"CUSTOMER->CUSTNO", "ORDERS", "ORDCUST"}};

  GenWindow ord = tableWindow("ORDERS", 2,
                              {col("ORDERS->ORDNO", "Order"), col("ORDERS->ORDDATE", "Date"),
                               col("ORDERS->TOTAL", "Total", "999,999.99", 10)});
  ord.box = {13, 1, 22, 45, kv::model::kSingleFrame, "W+/G", "W+/G", 2};
  ord.area = {14, 2, 21, 44, "        ", "W+/G", "W+/G"};
  ord.colorSpec = "W+/G,N/W,R/W";
  ord.footSep = "\xC4\xC1\xC4";
  // Compares with a constant, so this window does not follow the current customer, unlike the
  // filters in chainDesign.
  ord.filter = "CUSTNO = 'C00010'";
  ord.columns[2].footing = "in C00010";
  ord.columns[2].colSep = " \xBA ";
  ord.columns[2].hasColorBlock = true;
  // The colour block needs this pair to have something to yield; both numbers lie within the three
  // pairs of the colour list.
  ord.columns[2].record.aColorPair = {3, 2};

  GenWindow arr = arrayWindow(3, {{"Code", "Char", Value::str("AB12")},
                                  {"Qty", "Num", Value::integer(0)},
                                  {"Due", "Date", Value::date(2449433)},
                                  {"Paid", "Log", Value::logical(true)}});
  arr.box = {2, 48, 22, 78, kv::model::kSingleFrame, "W+/RB", "W+/RB", 3};
  arr.area = {3, 49, 21, 77, "        ", "W+/RB", "W+/RB"};
  arr.colorSpec = "W+/RB,N/W";
  // Column numbers count from 1 while arrayDefs counts from 0, hence cc - 1: column 4 takes its
  // heading from arrayDefs[3], Paid. The upper limit has to match the number of definitions above,
  // or the index runs past them.
  for (int cc = 1; cc <= 4; ++cc) {
    GenColumn c = col(kv::model::arrayColumnContents(3, cc), arr.arrayDefs[size_t(cc - 1)].cName);
    c.record.nArrayCol = cc;
    arr.columns.push_back(c);
  }
  arr.columns[0].width = 4;
  // One blank relation, which has to generate the same as none.
  arr.relations = {{}};

  GenDesign d = design({cust, ord, arr},
                       {{{"CUSTOMER", {"CUSTNO", "CUSTNAME"}}, {"CUSTNO", "NAME", "CITY", "STATE", "PHONE", "SINCE",
                                                                "CREDIT", "ACTIVE", "NOTES"}},
                        {{"ORDERS", {"ORDCUST", "ORDNO"}}, {"ORDNO", "CUSTNO", "ORDDATE", "SHIPDATE", "SHIPPED", "TOTAL"}}});
  // Added to the keys the fixture already provides. The action is a marker, so the template has to
  // define EDIT or checkGolden finds it in the output.
  d.actionKeys.push_back({-1, "F2", "<EDIT>"});
  return d;
}

// The demo chain: customers, the orders of the current customer (a relation and
// a filter), the items of the current order; bands one above the other.
GenDesign chainDesign() {
  // Gives window b eight rows over the full width, with the area one cell inside the frame. Window
  // 1 gets rows 8 to 15 and an area of rows 9 to 14; the three bands together cover rows 0 to 23.
  auto band = [](GenWindow& w, int b) {
    const std::string c = b == 0 ? "W+/B" : b == 1 ? "W+/G" : "W+/RB";
    w.box = {b * 8, 0, b * 8 + 7, 79, kv::model::kSingleFrame, c, c, b + 1};
    w.area = {b * 8 + 1, 1, b * 8 + 6, 78, "        ", c, c};
    w.colorSpec = c + ",N/W";
  };
  GenWindow cust = tableWindow("CUSTOMER", 1, {col("CUSTOMER->CUSTNO", "CUSTNO"), col("CUSTOMER->NAME", "NAME")});
  band(cust, 0);
  cust.relations = {{"CUSTOMER->CUSTNO", "ORDERS", "ORDCUST"}};
  GenWindow ord = tableWindow("ORDERS", 2,
                              {col("ORDERS->ORDNO", "ORDNO"), col("ORDERS->CUSTNO", "CUSTNO"),
                               col("ORDERS->TOTAL", "TOTAL")});
  band(ord, 1);
  // The filter names a field of the parent table, so its result changes with the parent's current
  // record. It has to agree with the relation set on the customer window, and the items filter
  // below works the same way one level down.
  ord.filter = "CUSTNO = CUSTOMER->CUSTNO";
  ord.relations = {{"ORDERS->ORDNO", "ITEMS", "ITEMORD"}};
  GenWindow items = tableWindow("ITEMS", 3,
                                {col("ITEMS->ORDNO", "ORDNO"), col("ITEMS->LINENO", "LINENO"),
                                 col("ITEMS->PARTNO", "PARTNO"), col("ITEMS->QTY", "QTY")});
  band(items, 2);
  items.filter = "ORDNO = ORDERS->ORDNO";
  return design({cust, ord, items},
                {{{"CUSTOMER", {"CUSTNO"}}, {"CUSTNO", "NAME", "CITY", "STATE", "PHONE", "SINCE", "CREDIT",
                                             "ACTIVE", "NOTES"}},
                 {{"ORDERS", {"ORDCUST"}}, {"ORDNO", "CUSTNO", "ORDDATE", "SHIPDATE", "SHIPPED", "TOTAL"}},
                 {{"ITEMS", {"ITEMORD"}}, {"ORDNO", "LINENO", "PARTNO", "QTY", "PRICE"}}});
}

// Runs one bundled template over a design and compares the joined output with a stored file. The
// host is passed by reference so that the caller can script the answers before the call and look
// at the recorded prompts after it.
void checkGolden(const std::string& templ, const GenDesign& d, ScriptedHost& host, const std::string& golden) {
  const std::string templPath = std::string(KV_SOURCE_DIR) + "/assets/templates/" + templ;
  const std::string text = readFile(templPath);
  ASSERT_FALSE(text.empty()) << templPath;
  // The day is fixed because a template may print it; with the real date the output would differ
  // from the stored file on another day.
  host.day = *julianFromCivil(1994, 3, 21);
  // The program name comes from the golden name up to its first dot: single_demo.prg gives
  // single_demo.PRG. Renaming a golden file can therefore change the generated text.
  GenRun r = run(d, text, host, golden.substr(0, golden.find('.')) + ".PRG");
  ASSERT_FALSE(r.result.error) << r.result.reason;
  std::string out;
  // Lines are joined with a bare line feed, so the golden files must hold that line end too.
  for (const auto& l : r.lines) out += l + "\n";
  // No marker may survive into generated source.
  for (const char* marker : {"<BROWSE>", "<EDIT>", "<QUIT>", "<ALL", "<END", "<IF"})
    EXPECT_EQ(out.find(marker), std::string::npos) << marker << " left in " << golden;
  const std::string goldenPath = std::string(KV_TEST_DATA) + "/codegen/" + golden;
  // The presence of the variable counts, not its value, so setting it to 0 rewrites the files as
  // well. The return skips the comparison, and a marker left in the output is reported but does
  // not stop the write.
  if (std::getenv("KV_UPDATE_GOLDEN")) {
    std::ofstream(goldenPath, std::ios::binary) << out;
    return;
  }
  EXPECT_EQ(out, readFile(goldenPath)) << "generated source differs from " << goldenPath;
}

TEST(Templates, SingleWindowProgram) {
  ScriptedHost host;
  checkGolden("SINGLE.BRO", customerDesign(), host, "single_customer.prg");
}

TEST(Templates, SingleTemplateOverTheDemoDesign) {
  ScriptedHost host;
  checkGolden("SINGLE.BRO", demoDesign(), host, "single_demo.prg");
}

TEST(Templates, MultiWindowProgram) {
  ScriptedHost host;
  // The answers feed the template's questions: one text for the title and one yes or no. The check
  // after the run pins the wording, number and order of the prompts, so a new question in the
  // template has to be added here.
  host.answers = {std::string("Customers and their orders")};
  host.yesNo = {true};
  checkGolden("MULTI.BRO", demoDesign(), host, "multi_demo.prg");
  EXPECT_EQ(host.prompts, (std::vector<std::string>{"Program title", "Confirm before leaving the program?"}));
}

TEST(Templates, FilteredChainPrograms) {
  ScriptedHost single;
  checkGolden("SINGLE.BRO", chainDesign(), single, "single_chain.prg");
  ScriptedHost multi;
  multi.answers = {std::string("Customers, orders and items")};
  // Answers no where MultiWindowProgram answers yes, so the two golden files cover both outcomes
  // of the question.
  multi.yesNo = {false};
  checkGolden("MULTI.BRO", chainDesign(), multi, "multi_chain.prg");
}

// Rows a user leaves unnamed still generate: an array element without a name
// keeps its place in the row, a key without a name keeps its own CASE.
TEST(Templates, UnnamedArrayElementsAndKeysKeepTheirCode) {
  GenWindow arr = arrayWindow(1, {{"", "Char", Value::str(" ")}, {"Qty", "Num", Value::integer(0)}});
  GenDesign d = design({arr});
  d.actionKeys.push_back({500, "", "Refresh(<BROWSE>)"});
  for (const char* templ : {"SINGLE.BRO", "MULTI.BRO"}) {
    ScriptedHost host;
    GenRun r = run(d, readFile(std::string(KV_SOURCE_DIR) + "/assets/templates/" + templ), host);
    ASSERT_FALSE(r.result.error) << r.result.reason;
    // Counts the generated lines that add an element to a row. Two are expected, one for the
    // unnamed element and one for Qty; losing the first would shift Qty to the wrong place.
    int samples = 0;
    std::string afterCase;
    for (size_t i = 0; i < r.lines.size(); ++i) {
      if (r.lines[i].find("AADD(aRow, ") != std::string::npos) ++samples;
      // Matches the whole line, indentation included. If the template lays out its CASE lines
      // differently, afterCase stays empty and the check below fails.
      if (r.lines[i] == "      CASE nKey == 500") {
        // Steps over comment lines after the CASE to reach the first line of code. That line must
        // be the action, with its BROWSE marker already replaced by oB.
        size_t j = i + 1;
        while (j < r.lines.size() && r.lines[j].find("//") != std::string::npos) ++j;
        if (j < r.lines.size()) afterCase = r.lines[j];
      }
    }
    EXPECT_EQ(samples, 2) << templ;
    EXPECT_EQ(afterCase, "         Refresh(oB)") << templ;
  }
}

}  // namespace
}  // namespace kv::codegen
