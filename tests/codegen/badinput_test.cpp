// Damaged and hostile templates end cleanly: a result or a generation error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "codegen/engine.h"
#include "gen_fixtures.h"

namespace kv::codegen {
namespace {

using namespace kv::codegen::fixtures;
using ::testing::ElementsAre;

GenDesign small() {
  return design({tableWindow("CUST", 1, {column("NAME"), column("CITY")})}, {{{"CUST", {}}, {"NAME", "CITY"}}});
}

TEST(BadTemplates, UnbalancedBlocks) {
  struct Case {
    std::string templ;
    bool error;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"a\n<ENDDBF>\nb\n", true, {"a"}},
      {"<ALLDBF>\n<ALLKEYS>\nx\n<ENDDBF>\n<ENDKEYS>\n", true, {"x"}},  // crossed blocks would loop
      {"<ALLCOLUMNS>\n<CONTENTS>\n", false, {"NAME"}},                  // never closed: one pass
      {"<IF><ARRAY>\nx\n", false, {}},                                  // unclosed condition
      {"<IF>\n", false, {}},                                            // pending condition at the end
      {"<OR><ARRAY>\nx\n", true, {}},
      {"<ALLDBF><ENDDBF>\nsame line\n", false, {"same line"}},
      {"<ALLKEYS>\nx\n<ENDKEYS> <ALLKEYS>\n", true, {"x"}},  // would reopen its own block forever
  };
  for (const auto& c : cases) {
    GenRun r = run(small(), c.templ);
    EXPECT_EQ(r.result.error, c.error) << c.templ;
    EXPECT_EQ(r.lines, c.lines) << c.templ;
  }
}

TEST(BadTemplates, NestedBlocksOfOneKindEnd) {
  GenDesign d = small();
  d.tables.push_back({{"ORD", {}}, {}});
  GenRun r = run(d, "<ALLDBF>\nA <DBF>\n<ALLDBF>\nB <DBF>\n<ENDDBF>\n<ENDDBF>\nend\n");
  EXPECT_FALSE(r.result.error);
  EXPECT_THAT(r.lines, ElementsAre("A CUST", "B CUST", "B ORD", "end"));
}

TEST(BadTemplates, HugeLinesAndManyMarkers) {
  std::string many;
  for (int i = 0; i < 1000; ++i) many += "<DBFFILE>";
  std::string longLine(100000, 'x');
  longLine[50000] = '<';
  GenRun r = run(small(), many + "\n" + longLine + "\n");
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0].size(), 4000u);
  EXPECT_EQ(r.lines[1], longLine);
}

TEST(BadTemplates, NulBytesPassThrough) {
  using namespace std::string_literals;
  const std::string t = "a\0b <DBFFILE>\n<X\0Y>\n$V \0\n<V>\n"s;
  GenRun r = run(small(), t);
  EXPECT_FALSE(r.result.error);
  EXPECT_THAT(r.lines, ElementsAre("a\0b CUST"s, "<X\0Y>"s, "\0"s));
}

TEST(BadTemplates, EmptyDesign) {
  GenDesign d = design({});
  GenRun r = run(d,
              "<ALLBROWSE>\n<DBFFILE>\n<ALLCOLUMNS>\n<HEADING>\n<ENDCOLUMNS>\n<ENDBROWSE>\n"
              "<BOXTOP><PREFIX>\n<IF><FILTER>\nno\n<ENDIF>\ncount <BROWSECNT>\n");
  EXPECT_FALSE(r.result.error);
  EXPECT_THAT(r.lines, ElementsAre("count 0"));
}

}  // namespace
}  // namespace kv::codegen
