/*
 * Pins down the format of the variable file: each value is a five-character, right-aligned length
 * followed by that many bytes of text. The first WRITEMEM or READMEM with a path opens the file
 * and keeps it in the handle, later calls continue from there, and the name "CLOSE" ends the
 * sequence. The file does not record types, so the reader converts the text by the type letter it
 * is given.
 */
#include "persist/varfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/date.h"
#include "platform/expr/expr.h"

namespace {

using kv::Value;
using kv::persist::READMEM;
using kv::persist::WRITEMEM;

class VarFile : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::expr::resetEvaluator();
    // The process id keeps test processes that run at the same time off each other's file.
    path_ = (std::filesystem::temp_directory_path() / ("kv-varfile-" + std::to_string(::getpid()))).string();
  }
  void TearDown() override { std::filesystem::remove(path_); }

  // The bytes WRITEMEM puts into a new file for one value.
  std::string written(const Value& v) {
    int h = kv::persist::kNoHandle;
    EXPECT_TRUE(WRITEMEM(h, v, path_));
    EXPECT_TRUE(WRITEMEM(h, Value(), "CLOSE"));
    return contents();
  }
  std::string contents() {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The temporary stream is destroyed at the end of the statement, so the bytes are in the file
  // before anything reads it.
  void put(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  // Opens the file afresh on every call, so one put can be read several times under different
  // types.
  Value readFirst(char type) {
    int h = kv::persist::kNoHandle;
    Value v = READMEM(h, type, path_);
    READMEM(h, 0, "CLOSE");
    return v;
  }
  std::string path_;
};

Value date(int y, int m, int d) { return Value::date(*kv::julianFromCivil(y, m, d)); }

TEST_F(VarFile, RecordsAreByteForByte) {
  struct Case {
    Value value;
    std::string bytes;
  } cases[] = {
      {Value::integer(25), "   10        25"},
      {Value::num(1.5, 10, 2), "   10      1.50"},
      {Value::num(-3, 10, 0), "   10        -3"},
      {Value::str("ABC"), "    3ABC"},
      {Value(true), "    11"},
      {Value(false), "    10"},
      {Value(), "    3NIL"},
      {Value::str(""), "    0"},
      {date(1996, 3, 7), "    803/07/96"},
      {Value::date(0), "    8  /  /  "},
      {Value::str(std::string("a\r\n\x1A\0z", 6)), std::string("    6a\r\n\x1A\0z", 11)},
      // Too wide for its own width: written in full instead of as stars.
      {Value::num(123456789012.0, 10, 0), "   12123456789012"},
  };
  for (const auto& c : cases) EXPECT_EQ(written(c.value), c.bytes) << c.bytes;
}

TEST_F(VarFile, ReadingConvertsByExpectedType) {
  // Text that does not fit the expected type gives 0 or false instead of an error. The text NIL
  // comes back as nil under every type, even 'C'.
  put("   10        25");
  EXPECT_EQ(readFirst('N').toDouble(), 25);
  put("    3ABC");
  EXPECT_EQ(readFirst(0).text(), "ABC");
  EXPECT_EQ(readFirst('N').toDouble(), 0);
  EXPECT_FALSE(readFirst('L').logicalValue());
  put("    11");
  EXPECT_TRUE(readFirst('L').logicalValue());
  put("    10");
  EXPECT_FALSE(readFirst('L').logicalValue());
  put("    803/07/96");
  EXPECT_EQ(readFirst('D').dateValue(), date(1996, 3, 7).dateValue());
  put("    0");
  EXPECT_EQ(readFirst('C').text(), "");
  put("    3NIL");
  for (char type : {'N', 'C', 'D', 'L', '\0'}) EXPECT_TRUE(readFirst(type).isNil()) << type;
}

// Width and decimals are recovered from the text alone: "     12.25" has ten characters, two of
// them after the point.
TEST_F(VarFile, NumbersKeepTheirFormThroughAFile) {
  const Value n = Value::num(12.25, 10, 2);
  written(n);
  Value back = readFirst('N');
  EXPECT_EQ(back.toDouble(), 12.25);
  EXPECT_EQ(back.number().decimals, 2);
  EXPECT_EQ(back.number().width, 10);
}

TEST_F(VarFile, SeveralValuesFollowEachOtherAndShortReadsArePadded) {
  int h = kv::persist::kNoHandle;
  ASSERT_TRUE(WRITEMEM(h, Value::integer(7), path_));
  ASSERT_TRUE(WRITEMEM(h, Value::str("xy")));
  ASSERT_TRUE(WRITEMEM(h, Value(), "CLOSE"));
  EXPECT_EQ(contents(), "   10         7    2xy");
  Value first = READMEM(h, 'N', path_);
  EXPECT_EQ(first.toDouble(), 7);
  EXPECT_EQ(READMEM(h, 'C').text(), "xy");
  // Past the end: five blanks, not converted even when a number is expected.
  EXPECT_EQ(READMEM(h, 'N').text(), "     ");
  EXPECT_TRUE(READMEM(h, 0, "CLOSE").logicalValue());

  // A length field cut short is padded to five characters and handed back as text. Below, 6 bytes
  // are announced and 3 exist, so the result is padded to six.
  put("   1");
  EXPECT_EQ(readFirst('N').text(), "   1 ");
  put("    6abc");
  EXPECT_EQ(readFirst('N').text(), "abc   ");
}

TEST_F(VarFile, FailuresAnswerFalseOrReadAsEmpty) {
  int h = kv::persist::kNoHandle;
  EXPECT_FALSE(WRITEMEM(h, Value::str("x"), "/nonexistent-dir/x.mem"));
  // The failed open leaves the handle unset, which is why the following write and close fail too.
  EXPECT_EQ(h, kv::persist::kNoHandle);
  EXPECT_FALSE(WRITEMEM(h, Value::str("x")));
  EXPECT_FALSE(WRITEMEM(h, Value(), "CLOSE"));
  EXPECT_EQ(READMEM(h, 'C', "/nonexistent-dir/x.mem").text(), "     ");

  // A value the length field cannot announce is refused, and nothing is written.
  EXPECT_FALSE(WRITEMEM(h, Value::str(std::string(100000, 'x')), path_));
  // Needs no path: the refused call above had already opened the file. The size check below shows
  // that it wrote nothing.
  EXPECT_TRUE(WRITEMEM(h, Value::str(std::string(99999, 'x'))));
  EXPECT_TRUE(WRITEMEM(h, Value(), "CLOSE"));
  EXPECT_EQ(contents().substr(0, 5), "99999");
  EXPECT_EQ(contents().size(), 5u + 99999u);
  EXPECT_EQ(readFirst('C').text().size(), 99999u);

  EXPECT_FALSE(kv::persist::valueRecord(Value::array()).has_value());
  EXPECT_FALSE(kv::persist::valueRecord(Value::num(INFINITY, 10, 0)).has_value());
}

}  // namespace
