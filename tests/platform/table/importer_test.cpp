// The one importer of structure texts and CSV records: what it reads, what it
// refuses (naming the line), and that a refused import leaves the old table.
#include "platform/date.h"
#include "platform/table/importer.h"
#include "table_fixture.h"

using namespace kv;
using kvtest::readBytes;

namespace {

// Feeds structure texts and CSV to the importer and checks the result by opening the finished
// table or by comparing the error text word for word. One field list, kSpecs, holds a column of
// each type and serves all the imports. errorOfImport runs an import under the source name
// data.csv, which is how that name comes to stand at the front of the expected errors. The last
// test imports a good table first, because it has to show that later failures leave its bytes
// alone.
class ImporterTest : public kvtest::TableTest {
 protected:
  const std::vector<FieldSpec> kSpecs =
      table::parseStructure("NAME C 6, AMOUNT N 7 2, JOINED D, ACTIVE L, NOTES M");
  std::string errorOfImport(const std::string& csv) {
    return errorOf([&] { table::importTable(path("T"), kSpecs, csv, "data.csv"); });
  }
};

TEST_F(ImporterTest, StructureTexts) {
  ASSERT_EQ(kSpecs.size(), 5u);
  EXPECT_EQ(kSpecs[1].name, "AMOUNT");
  EXPECT_EQ(kSpecs[1].type, 'N');
  EXPECT_EQ(kSpecs[1].len, 7);
  EXPECT_EQ(kSpecs[1].dec, 2);
  EXPECT_EQ(table::parseStructure(" name c 3 ")[0].type, 'C');
  // Among these are a missing or two-letter type, a length that is missing or not a number, one
  // value too many, and an empty item between two commas.
  for (const char* bad : {"NAME", "NAME CC 3", "NAME C", "NAME C x", "NAME N 5 x", "NAME C 3 0 9", "A C 1,,B C 1"})
    EXPECT_NE(errorOf([&] { table::parseStructure(bad); }), "") << bad;
}

TEST_F(ImporterTest, CsvRecordsCarryTheLineTheyStartOn) {
  auto r = table::parseCsv("a,\"b,\"\"c\"\"\"\r\n\n\"two\nlines\",x\rlast", "t.csv");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].line, 1);
  EXPECT_EQ(r[0].cells, (std::vector<std::string>{"a", "b,\"c\""}));
  EXPECT_EQ(r[1].line, 3);
  EXPECT_EQ(r[1].cells, (std::vector<std::string>{"two\nlines", "x"}));
  EXPECT_EQ(r[2].line, 5);
  EXPECT_EQ(errorOf([] { table::parseCsv("a,b\nc,\"open\nd\n", "t.csv"); }), "t.csv line 2: unclosed quote");
}

TEST_F(ImporterTest, CellsAreReadAsTheirFields) {
  // The first line repeats the field names in lower case and is not stored, hence three records.
  // Both date forms occur, blanks around -3 are ignored, and the last row has fewer values than
  // there are columns.
  table::importTable(path("T"), kSpecs,
                     "name,amount,joined,active,notes\n"
                     "Ann,12.5,1990-12-14,y,\"one\ntwo\"\n"
                     "Bob, -3 ,19990102,F,\n"
                     "Cy,,,\n",
                     "data.csv");
  DBUSEAREA(true, "", path("T.DBF"), "", false, true);
  ASSERT_EQ(LASTREC(), 3);
  EXPECT_EQ(FIELDGET(1).text(), "Ann   ");
  EXPECT_DOUBLE_EQ(FIELDGET(2).toDouble(), 12.5);
  EXPECT_EQ(FIELDGET(3).dateValue().day, *julianFromCivil(1990, 12, 14));
  EXPECT_TRUE(FIELDGET(4).logicalValue());
  EXPECT_EQ(FIELDGET(5).text(), "one\r\ntwo") << "memo lines end in CR LF";
  DBSKIP(1);
  EXPECT_DOUBLE_EQ(FIELDGET(2).toDouble(), -3);
  EXPECT_FALSE(FIELDGET(4).logicalValue());
  DBSKIP(1);
  EXPECT_EQ(FIELDGET(1).text(), "Cy    ");
  EXPECT_EQ(FIELDGET(3).dateValue().day, 0) << "an empty cell leaves the field blank";
}

TEST_F(ImporterTest, RefusedRecordNamesItsLineAndLeavesTheOldTable) {
  table::importTable(path("T"), kSpecs, "Old,1,19900101,T,old memo\n", "old.csv");
  // Taken before the failing imports, so that a change to either the table or its memo file shows
  // up below.
  const std::string oldDbf = readBytes(path("T.DBF")), oldDbt = readBytes(path("T.DBT"));
  struct Case {
    const char* csv;
    const char* error;
  } cases[] = {
      {"New,1\nBad,1,,,,x\n", "data.csv line 2: 6 values for 5 columns"},
      {"New,1\n\nBad,\" 12,50\"\n", "data.csv line 3: AMOUNT: \" 12,50\" is not a number"},
      {"New,abc\n", "data.csv line 1: AMOUNT: \"abc\" is not a number"},
      {"New,12345.6\n", "data.csv line 1: AMOUNT: \"12345.6\" does not fit N 7 2"},
      {"New,1,19901314\n", "data.csv line 1: JOINED: \"19901314\" is not a date (YYYYMMDD or YYYY-MM-DD)"},
      {"New,1,,X\n", "data.csv line 1: ACTIVE: \"X\" is not a logical (T or F)"},
      {"New,1\n\"unclosed\n", "data.csv line 2: unclosed quote"},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOfImport(c.csv), c.error) << c.csv;
  EXPECT_EQ(readBytes(path("T.DBF")), oldDbf);
  EXPECT_EQ(readBytes(path("T.DBT")), oldDbt);
  EXPECT_EQ(entries(), (std::vector<std::string>{"T.DBF", "T.DBT"})) << "no temporary is left";
}

}  // namespace
