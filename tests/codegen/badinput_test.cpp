// Damaged and hostile templates end cleanly: a result or a generation error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "codegen/engine.h"
#include "gen_fixtures.h"

namespace kv::codegen {
namespace {

using namespace kv::codegen::fixtures;
using ::testing::ElementsAre;

// One window over one two-field table is enough for the block markers to have something to walk: a
// table block makes one pass here and a column block two.
GenDesign small() {
  return design({tableWindow("CUST", 1, {column("NAME"), column("CITY")})}, {{{"CUST", {}}, {"NAME", "CITY"}}});
}

TEST(BadTemplates, UnbalancedBlocks) {
  // An empty reason is a substring of everything, so rows without a reason check only the error
  // flag and the lines.
  struct Case {
    std::string templ;
    bool error;
    std::vector<std::string> lines;
    std::string reason = "";
  };
  std::string manyIfs;
  // Each line opens one more <IF> and none closes, so the depth reaches 100000, the count that the
  // expected reason names.
  for (int i = 0; i < 100000; ++i) manyIfs += "<IF><MULTIBRO>\n";
  const std::vector<Case> cases = {
      {"a\n<ENDDBF>\nb\n", true, {"a"}},
      {"<ALLDBF>\n<ALLKEYS>\nx\n<ENDDBF>\n<ENDKEYS>\n", true, {"x"}},  // crossed blocks would loop
      {"<OR><ARRAY>\nx\n", true, {}},
      {"<ALLDBF><ENDDBF>\nsame line\n", false, {"same line"}},
      {"<ALLKEYS>\nx\n<ENDKEYS> <ALLKEYS>\n", true, {"x"}},  // would reopen its own block forever
      // A template that ends inside an open block or condition is an error; the
      // lines it wrote on the way stay written.
      {"<ALLCOLUMNS>\n<CONTENTS>\n", true, {"NAME"}, "line 2: the template ends inside <ALLCOLUMNS> without <ENDCOLUMNS>"},
      {"<ALLBROWSE>\n", true, {}, "line 1: the template ends inside <ALLBROWSE> without <ENDBROWSE>"},
      {"<ALLDBF>\n<ALLBROWSE>\n<ENDBROWSE>\n", true, {}, "the template ends inside <ALLDBF> without <ENDDBF>"},
      {"<IF><ARRAY>\nx\n", true, {}, "line 2: the template ends inside 1 <IF> without <ENDIF>"},
      {"<IF>\n", true, {}, "line 1: the template ends after <IF> or <IFKEY> without its condition"},
      {manyIfs, true, {}, "the template ends inside 100000 <IF> without <ENDIF>"},
      {"<ALLDBF>\n<IF><ARRAY>\n", true, {}, "the template ends inside <ALLDBF>"},
      {"<ALLDBF>\n<EXIT>\n", false, {}},  // <EXIT> ends the run on purpose
  };
  // The label is cut to 40 characters because the manyIfs template is about 1.5 million characters
  // long.
  for (const auto& c : cases) {
    GenRun r = run(small(), c.templ);
    EXPECT_EQ(r.result.error, c.error) << c.templ.substr(0, 40);
    EXPECT_EQ(r.lines, c.lines) << c.templ.substr(0, 40);
    EXPECT_THAT(r.result.reason, ::testing::HasSubstr(c.reason)) << c.templ.substr(0, 40);
  }
}

TEST(BadTemplates, ManyDefinitionsEachKeepTheirValue) {
  std::string t;
  for (int i = 0; i < 100000; ++i) t += "$V" + std::to_string(i) + " v" + std::to_string(i) + "\n";
  // The later definition of V7 wins, and V7 must not be confused with V70 or V700. V100000 was
  // never defined, so its marker comes out as written.
  t += "$V7 again\n<V0> <V7> <V99999> <V100000>\n";
  GenRun r = run(small(), t);
  EXPECT_FALSE(r.result.error) << r.result.reason;
  EXPECT_THAT(r.lines, ElementsAre("v0 again v99999 <V100000>"));
}

TEST(BadTemplates, NestedArrayBlocksEnd) {
  // The inner block used to leave no element current, so the outer one started
  // over with the inner one for ever.
  GenDesign d = design({arrayWindow(1, {{"A", "Char", kv::Value::str("a")}, {"B", "Char", kv::Value::str("b")}})});
  // The inner block walks both elements during the outer block's first pass and leaves the outer
  // one nothing to repeat, so "out" comes once.
  GenRun r = run(d, "<ALLARRAY>\n<ALLARRAY>\nin <ARRAYNAME>\n<ENDARRAY>\nout\n<ENDARRAY>\nend\n");
  EXPECT_FALSE(r.result.error) << r.result.reason;
  EXPECT_THAT(r.lines, ElementsAre("in A", "in B", "out", "end"));
}

TEST(BadTemplates, NestedBlocksOfOneKindEnd) {
  GenDesign d = small();
  // The second table gives the inner block a second pass. The outer block then ends as well, so
  // ORD never gets an "A" line.
  d.tables.push_back({{"ORD", {}}, {}});
  GenRun r = run(d, "<ALLDBF>\nA <DBF>\n<ALLDBF>\nB <DBF>\n<ENDDBF>\n<ENDDBF>\nend\n");
  EXPECT_FALSE(r.result.error);
  EXPECT_THAT(r.lines, ElementsAre("A CUST", "B CUST", "B ORD", "end"));
}

TEST(BadTemplates, HugeLinesAndManyMarkers) {
  std::string many;
  // Each marker becomes the four letters CUST, so 1000 of them make a line of 4000 characters.
  for (int i = 0; i < 1000; ++i) many += "<DBFFILE>";
  std::string longLine(100000, 'x');
  // A lone "<" with no ">" after it starts no marker, so the line must come out unchanged.
  longLine[50000] = '<';
  GenRun r = run(small(), many + "\n" + longLine + "\n");
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0].size(), 4000u);
  EXPECT_EQ(r.lines[1], longLine);
}

TEST(BadTemplates, NulBytesPassThrough) {
  using namespace std::string_literals;
  // The s suffix keeps the whole length; a plain literal would end at the first NUL. The value of
  // V is a single NUL byte, which still counts as a value, so its line is written.
  const std::string t = "a\0b <DBFFILE>\n<X\0Y>\n$V \0\n<V>\n"s;
  GenRun r = run(small(), t);
  EXPECT_FALSE(r.result.error);
  EXPECT_THAT(r.lines, ElementsAre("a\0b CUST"s, "<X\0Y>"s, "\0"s));
}

TEST(BadTemplates, EmptyDesign) {
  GenDesign d = design({});
  // Blocks make no pass and a line whose markers are all empty is dropped. A count of 0 is a
  // value, so that line stays.
  GenRun r = run(d,
              "<ALLBROWSE>\n<DBFFILE>\n<ALLCOLUMNS>\n<HEADING>\n<ENDCOLUMNS>\n<ENDBROWSE>\n"
              "<BOXTOP><PREFIX>\n<IF><FILTER>\nno\n<ENDIF>\ncount <BROWSECNT>\n");
  EXPECT_FALSE(r.result.error);
  EXPECT_THAT(r.lines, ElementsAre("count 0"));
}

}  // namespace
}  // namespace kv::codegen
