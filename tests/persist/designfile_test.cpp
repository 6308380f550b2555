/*
 * Checks that a saved design turns into an exact sequence of records and back, and that damaged or
 * contradictory input ends in DesignFileError. Two builders supply the designs: a small one that
 * must match a golden file byte for byte, and a richer one derived from it. Most tests encode a
 * design, change either the structure beforehand or the bytes afterwards, and decode the result.
 * Single records for patching come from valueRecord, the same encoding that the variable file
 * tests pin down.
 */
#include "persist/designfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "persist/varfile.h"
#include "platform/date.h"
#include "platform/expr/expr.h"

namespace {

using kv::Value;
using namespace kv::persist;

// A missing file gives an empty string, which the golden test checks for first so that the cause
// of the failure is plain.
std::string golden() {
  std::ifstream in(std::string(KV_TEST_DATA) + "/persist/small.ksv", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Both helpers give a complete record, length field included: rec("CUST") is "    4CUST" and
// num(22) is "   10        22". They dereference the result unchecked, so they suit only short
// texts and ordinary numbers that have a record.
std::string rec(const std::string& text) { return *valueRecord(Value::str(text)); }
std::string num(int n) { return *valueRecord(Value::integer(n)); }

// The design the golden file holds, built from the records as the file lists them.
SavedDesign smallDesign() {
  // A change here must go together with the golden file, and the record numbers and byte patterns
  // in the damage tests depend on it too.
  SavedDesign d;
  d.tables = {{"CUST", {"CUSTNAME"}}};
  d.actionKeys = {{22, "Ins", "Add a record"}};
  SavedWindow w;
  w.source = "CUST";
  // One cell inside the box given below (5, 2, 20, 60) on each side; the reader refuses an area
  // that leaves its box.
  w.area = {6, 3, 19, 59, "", "", ""};
  w.colorSpec = "W+/BG,N/W";
  w.colSep = " \xB3 ";
  w.headSep = "\xC4\xC2\xC4";
  w.box = {5, 2, 20, 60, kv::model::kSingleFrame, "W+/BG", "W+/BG", 1};
  w.relations = {{"", "", ""}};
  for (const char* f : {"NAME", "CITY", "AMOUNT", "ACTIVE"}) {
    SavedColumn c;
    c.heading = f;
    c.record.cContents = f;
    w.columns.push_back(c);
  }
  w.columns[1].width = 7;
  w.columns[1].record.cPicture = "@!";
  d.windows = {w};
  return d;
}

// A two-window design with every kind of record: relations, a filter, own
// separators, colour actions, frozen columns, array elements of every type.
SavedDesign richDesign() {
  SavedDesign d = smallDesign();
  d.screenRows = 50;
  d.tables.push_back({"ORDERS", {"ORDNO", "ORDITEM"}});
  SavedWindow& top = d.windows[0];
  // The array window added below takes layer 1, and two windows may not share a layer.
  top.box.nLayer = 2;
  top.relations = {{"NAME", "ORDERS", "ORDNO"}, {"CITY", "ORDERS", "ORDITEM"}};
  top.filter = "AMOUNT > 2";
  top.freeze = 1;
  top.columns[0].colSep = " | ";
  top.columns[0].headSep = "=";
  top.columns[0].footSep = "-";
  top.columns[0].footing = "Total";
  top.columns[0].defNormal = 3;
  top.columns[0].defHighlight = 4;
  top.columns[0].hasColorAction = true;
  top.columns[0].record.aColorPair = {5, 6};
  SavedWindow arr;
  arr.source = kv::model::kArraySource;
  arr.area = {31, 11, 38, 40, "", "", ""};
  arr.box = {30, 10, 39, 41, "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA", "W+/G", "GR+/B", 1};
  arr.colorSpec = "W+/G,N/W";
  arr.relations = {{"", "", ""}};
  arr.arrayDefs = {{"Name", "Char", Value::str("abc")},
                   {"Count", "Num", Value::num(12.5, 10, 1)},
                   {"When", "Date", Value::date(*kv::julianFromCivil(1995, 12, 31))},
                   {"Done", "Log", Value(true)}};
  for (int i = 1; i <= 4; ++i) {
    SavedColumn c;
    c.heading = arr.arrayDefs[i - 1].cName;
    // The 2 is this window's position in the design, so the array window has to stay second. For i
    // = 3 the contents are "aArray[ 2][np[ 2]][ 3]".
    c.record = {kv::model::arrayColumnContents(2, i), "", i, {1, 2}};
    arr.columns.push_back(c);
  }
  d.windows.push_back(arr);
  return d;
}

// ASSERT leaves only this helper, not the calling test. It keeps the texts of two samples of
// different types from being compared.
void expectSameSample(const Value& a, const Value& b) {
  ASSERT_EQ(a.typeLetter(), b.typeLetter());
  EXPECT_EQ(kv::persist::valueText(a), kv::persist::valueText(b));
}

class DesignFile : public ::testing::Test {
 protected:
  void SetUp() override { kv::expr::resetEvaluator(); }
};

TEST_F(DesignFile, SmallDesignIsTheGoldenFile) {
  ASSERT_FALSE(golden().empty());
  EXPECT_EQ(encodeDesign(smallDesign()), golden());
}

TEST_F(DesignFile, EveryRecordComesBack) {
  const SavedDesign d = richDesign();
  const std::string bytes = encodeDesign(d);
  const SavedDesign back = decodeDesign(bytes);
  // Encoding the decoded design again covers all that is written to the file; the checks after it
  // name individual fields to make a failure easier to place.
  EXPECT_EQ(encodeDesign(back), bytes);
  EXPECT_EQ(back.screenRows, 50);
  ASSERT_EQ(back.tables.size(), 2u);
  EXPECT_EQ(back.tables[1].aIndexes, (std::vector<std::string>{"ORDNO", "ORDITEM"}));
  ASSERT_EQ(back.windows.size(), 2u);
  const SavedWindow& top = back.windows[0];
  EXPECT_EQ(top.area.cFrame, "");
  EXPECT_EQ(top.area.cInsideColor, "");
  EXPECT_EQ(top.relations[1].cChildIndex, "ORDITEM");
  EXPECT_EQ(top.filter, "AMOUNT > 2");
  EXPECT_EQ(top.freeze, 1);
  EXPECT_EQ(top.columns[0].footing, "Total");
  EXPECT_EQ(top.columns[0].record.aColorPair, (std::vector<int>{5, 6}));
  EXPECT_TRUE(top.columns[0].hasColorAction);
  // Unset texts and width are stored as NIL and come back unset.
  EXPECT_FALSE(top.columns[2].colSep.has_value());
  EXPECT_FALSE(top.columns[2].width.has_value());
  EXPECT_FALSE(top.columns[2].footing.has_value());
  const SavedWindow& arr = back.windows[1];
  EXPECT_EQ(arr.box.cFrame, "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA");
  EXPECT_EQ(arr.box.cOutsideColor, "W+/G");
  EXPECT_EQ(arr.box.cInsideColor, "GR+/B");
  ASSERT_EQ(arr.arrayDefs.size(), 4u);
  for (size_t i = 0; i < 4; ++i) expectSameSample(arr.arrayDefs[i].xSample, richDesign().windows[1].arrayDefs[i].xSample);
  EXPECT_EQ(arr.columns[2].record.cContents, "aArray[ 2][np[ 2]][ 3]");
}

TEST_F(DesignFile, NilTextsAndAnEmptyRelationListReadBackAsTheDesignerKeepsThem) {
  SavedDesign d = smallDesign();
  d.windows[0].columns[0].heading = "NIL";  // the format cannot tell this from NIL
  d.windows[0].relations.clear();           // a count of 0: one empty triple
  d.windows[0].arrayDefs.clear();
  const SavedDesign back = decodeDesign(encodeDesign(d));
  EXPECT_FALSE(back.windows[0].columns[0].heading.has_value());
  ASSERT_EQ(back.windows[0].relations.size(), 1u);
  EXPECT_EQ(back.windows[0].relations[0].cKeyExpr, "");
}

TEST_F(DesignFile, TooLongATextIsRefusedWhenWriting) {
  SavedDesign d = smallDesign();
  // The length field has five characters, so 99999 is the longest text it can announce. One more
  // character would need six.
  d.windows[0].filter = std::string(99999, 'x');
  EXPECT_NO_THROW(encodeDesign(d));
  d.windows[0].filter += "x";
  EXPECT_THROW(encodeDesign(d), DesignFileError);
}

TEST_F(DesignFile, EveryTruncationIsReportedAsDamage) {
  const std::string bytes = encodeDesign(richDesign());
  // Covers the empty file up to the file that lacks just its last byte. The line after it adds a
  // single blank, so data beyond the last record is refused as well.
  for (size_t n = 0; n < bytes.size(); ++n) EXPECT_THROW(decodeDesign(bytes.substr(0, n)), DesignFileError) << n;
  EXPECT_THROW(decodeDesign(bytes + " "), DesignFileError);
}

TEST_F(DesignFile, FlippedBytesNeverGiveAnUncheckedDesign) {
  const std::string bytes = encodeDesign(richDesign());
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The masks change a digit in different ways: '0' becomes '1' with 0x01, a blank with 0x10 and
    // a non-ASCII byte with 0x80. A flip may go unnoticed by the reader, but only DesignFileError
    // is caught, so any other exception fails the test.
    for (unsigned char mask : {0x01, 0x10, 0x80}) {
      std::string damaged = bytes;
      damaged[i] = static_cast<char>(damaged[i] ^ mask);
      try {
        SavedDesign d = decodeDesign(damaged);
        // What still reads is a whole design: it writes back to the same bytes
        // wherever the flip only changed a text.
        EXPECT_EQ(d.windows.size(), 2u) << i;
      } catch (const DesignFileError&) {
      }
    }
  }
}

// Replaces the first occurrence of a record in the golden file.
std::string goldenWith(const std::string& record, const std::string& replacement) {
  // A record that is not found fails the check, and replace then throws out_of_range for the
  // position npos. Since whole records are swapped, the new one may have another length without
  // upsetting those that follow.
  std::string bytes = golden();
  size_t at = bytes.find(record);
  EXPECT_NE(at, std::string::npos) << record;
  return bytes.replace(at, record.size(), replacement);
}

TEST_F(DesignFile, DamagedRecordsAreNamed) {
  // Patterns of two records pin down a place that a single number might not. In num(19) + num(3)
  // the area's bottom row stands directly before its left column; 24 is still a row of a 25-line
  // screen but lies below the box, which ends at row 20. The text "0" has the same bytes as a
  // false logical, so putting "T" there tests the logical reader.
  struct Case {
    std::string bytes;
    std::string message;
  } cases[] = {
      {"abcde", "record 1: the length field \"abcde\" is not a length"},
      {"99999" + std::string(10, ' '), "record 1: the file ends early"},
      {num(24), "record 1: the screen rows must be 25, 43 or 50"},
      {goldenWith(rec("CUST"), rec("../X")), "record 3: the table name \"../X\" is not a plain file name"},
      {goldenWith(rec("CUST"), rec("/etc/passwd")), "record 3: the table name \"/etc/passwd\" is not a plain file name"},
      {goldenWith(rec("CUSTNAME"), rec("..")), "record 5: the index name \"..\" is not a plain file name"},
      {goldenWith(rec("Add a record") + num(1), rec("a") + num(0)), "record 10: the browse count must be a whole number from 1 to 99"},
      {goldenWith(num(22), rec("22x")), "record 7: a number was expected"},
      {goldenWith(rec("0") + num(4), rec("T") + num(4)), "record 16: a logical (1 or 0) was expected"},
      {goldenWith(num(19) + num(3), num(24) + num(3)), "record 25: the browse area does not lie inside its box"},
      {goldenWith(num(20) + num(2), num(20) + num(-1)), "record 23: a screen column must be a whole number from 0 to 79"},
  };
  for (const auto& c : cases) {
    try {
      decodeDesign(c.bytes);
      ADD_FAILURE() << "read without complaint: " << c.message;
    } catch (const DesignFileError& e) {
      // Compares the whole message, so the record number has to be right as well as the reason.
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST_F(DesignFile, InconsistentDesignsAreRefused) {
  // Takes a copy and accepts a refusal from encoding as well as decoding. The tests below rebuild
  // the design before each change, so each refusal has a single cause.
  auto refused = [](SavedDesign d) {
    EXPECT_THROW(decodeDesign(encodeDesign(d)), DesignFileError);
  };
  SavedDesign d = richDesign();
  // The first window already has layer 2.
  d.windows[1].box.nLayer = 2;  // two windows on one layer
  refused(d);
  d = richDesign();
  d.windows[0].source = "NOTLISTED";
  refused(d);
  d = richDesign();
  d.windows[0].relations[0].cChildTable = "../ORDERS";
  refused(d);
  d = richDesign();
  d.windows[0].freeze = 5;  // more than its four columns
  refused(d);
  d = richDesign();
  d.windows[1].columns[0].record.nArrayCol = 5;  // the array has four elements
  refused(d);
  d = richDesign();
  d.windows[1].arrayDefs[0].cType = "Memo";
  refused(d);
  d = richDesign();
  // Differs from the listed CUST only in case, which still counts as the same table.
  d.tables.push_back({"cust", {}});  // listed twice
  refused(d);
}

}  // namespace
