// Bytes on disk: tables, memos and indexes as written, compared with the
// documented layouts, and numeric field and key encodings.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "platform/date.h"
#include "platform/table/codec.h"
#include "platform/table/ntx.h"
#include "table_fixture.h"

using namespace kv;
using kvtest::readBytes;

namespace {

// Writes small tables and indexes through the engine, reads the files back as raw bytes and
// compares them with layouts spelled out by hand. The index tests go on to walk or seek the same
// index, so that a file with the right bytes must also work. The Codec tests need no table: they
// feed numbers straight to the functions that make field texts and index keys, and check both
// directions. File offsets are read with u16 and u32, low byte first.
class FormatTest : public kvtest::TableTest {
 protected:
  // The configuration table: EXT C(6), PATHNAME C(50) with three records.
  std::string makeConfig() {
    // The table stays open and selected when this returns, so a caller can index it at once; a
    // caller that reads the file's bytes closes it first.
    std::string f = path("KESTROV.CFG");
    DBCREATE(f, {{"EXT", 'C', 6, 0}, {"PATHNAME", 'C', 50, 0}});
    DBUSEAREA(true, "", f, "CONFIG", false, false);
    const char* rows[][2] = {{"KV_DBF", "C:\\DATA\\"}, {"KV_NTX", "C:\\NTX\\"}, {"KV_BRO", ""}};
    for (auto& r : rows) {
      DBAPPEND();
      FIELDPUT(1, Value::str(r[0]));
      FIELDPUT(2, Value::str(r[1]));
    }
    return f;
  }
};

uint32_t u32(const std::string& s, size_t off) {
  // The casts to uint8_t keep bytes above 0x7F from turning negative. The top byte is widened to
  // uint32_t before the shift, because shifting it by 24 as an int could overflow.
  return uint8_t(s[off]) | uint8_t(s[off + 1]) << 8 | uint8_t(s[off + 2]) << 16 | uint32_t(uint8_t(s[off + 3])) << 24;
}
uint16_t u16(const std::string& s, size_t off) { return uint16_t(uint8_t(s[off]) | uint8_t(s[off + 1]) << 8); }

TEST_F(FormatTest, ConfigurationTableMatchesTheDocumentedBytes) {
  std::string f = makeConfig();
  DBCLOSEALL();
  std::string b = readBytes(f);
  // 97 header bytes, three records of 57 and one end mark: 97 + 171 + 1 = 269.
  ASSERT_EQ(b.size(), 269u);
  Civil today = civilFromJulian(julianToday());
  // After the date come the record count 3, the header length 0x61 = 32 + 2 * 32 + 1 = 97 and the
  // record length 0x39 = 1 + 6 + 50 = 57. The explicit length 8 is needed because the literal
  // contains NUL bytes and would otherwise end at the first one.
  std::string head = "\x03" + std::string(1, char(today.year % 100)) + char(today.month) + char(today.day) +
                     std::string("\x03\x00\x00\x00\x61\x00\x39\x00", 8) + std::string(20, '\0');
  EXPECT_EQ(b.substr(0, 32), head);
  // A descriptor takes 32 bytes: the name filled with NULs to 11, the type, four zero bytes, the
  // length, and 15 more in which the decimals are zero.
  std::string d1 = std::string("EXT") + std::string(8, '\0') + "C" + std::string(4, '\0') + "\x06" + std::string(15, '\0');
  std::string d2 = std::string("PATHNAME") + std::string(3, '\0') + "C" + std::string(4, '\0') + "\x32" +
                   std::string(15, '\0');
  EXPECT_EQ(b.substr(32, 32), d1);
  EXPECT_EQ(b.substr(64, 32), d2);
  EXPECT_EQ(b[96], '\x0D');
  // The leading blank is the mark of a record that is not deleted. Records start at 97, 97 + 57 =
  // 0x9A and 0xD3, and the end mark follows at 0x10C.
  EXPECT_EQ(b.substr(97, 57), " KV_DBFC:\\DATA\\" + std::string(42, ' '));
  EXPECT_EQ(b.substr(0x9A, 7), " KV_NTX");
  EXPECT_EQ(b.substr(0xD3, 57), " KV_BRO" + std::string(50, ' '));
  EXPECT_EQ(b[0x10C], '\x1A');
}

TEST_F(FormatTest, IndexOnExtMatchesTheDocumentedBytes) {
  makeConfig();
  DBCREATEIND(path("EXT.NTX"), "EXT", kvtest::fieldKey("EXT"));
  std::string b = readBytes(path("EXT.NTX"));
  // One page of 1024 bytes for the header and one for the root, which is also the only leaf.
  ASSERT_EQ(b.size(), 2048u);
  // The root offset is 0x400. An item takes 14 bytes, made of a 4-byte child page, a 4-byte record
  // number and the 6-byte key. A page holds at most 0x3E = 62 keys and half of that is 0x1F = 31;
  // the key text follows with its NUL.
  std::string head("\x06\x00\x01\x00\x00\x04\x00\x00\x00\x00\x00\x00\x0E\x00\x06\x00"
                   "\x00\x00\x3E\x00\x1F\x00\x45\x58\x54\x00",
                   26);
  EXPECT_EQ(b.substr(0, 26), head);
  EXPECT_EQ(b.substr(26, 1024 - 26), std::string(1024 - 26, '\0'));
  std::string page = b.substr(1024);
  EXPECT_EQ(u16(page, 0), 3);
  // All 63 offsets are filled in, one more than the 62 keys a page can hold, though only three are
  // in use. The count and the offsets take 2 + 2 * 63 = 128 bytes, which is why items begin at
  // 0x80.
  for (int i = 0; i <= 62; ++i) ASSERT_EQ(u16(page, 2 + 2 * i), 0x80 + 14 * i) << "slot " << i;
  // Items lie in key order, so the record numbers read 3, 1, 2. The child page is zero because
  // this is a leaf.
  std::string items = std::string("\0\0\0\0\x03\0\0\0KV_BRO", 14) + std::string("\0\0\0\0\x01\0\0\0KV_DBF", 14) +
                      std::string("\0\0\0\0\x02\0\0\0KV_NTX", 14);
  EXPECT_EQ(page.substr(0x80, 42), items);
  EXPECT_EQ(page.substr(0x80 + 42), std::string(1024 - 0x80 - 42, '\0'));

  EXPECT_TRUE(DBSEEK(Value::str("KV_D")));
  EXPECT_EQ(RECNO(), 1);
  EXPECT_FALSE(DBSEEK(Value::str("KV_E")));
  EXPECT_TRUE(DBEOF());
}

// Layout of a fresh index with two and three levels (K = 4 gives 70 keys a page).
TEST_F(FormatTest, BuiltIndexHasTheRuntimeShape) {
  // Keys in the root count as entries too: 112 = 56 + 55 + 1 and 71 = 35 + 35 + 1. With 70 records
  // everything still fits in one page, so there is no separate leaf and the root holds all the
  // keys.
  struct Case {
    int records;
    std::vector<int> leaves;  // keys per leaf in file order (two-level cases)
    int rootKeys;
  } cases[] = {{112, {56, 55}, 1}, {70, {}, 70}, {71, {35, 35}, 1}};
  for (const auto& c : cases) {
    resetTables();
    setKeyCompiler(kvtest::fieldKey);
    std::string f = path("T" + std::to_string(c.records) + ".DBF");
    DBCREATE(f, {{"K", 'C', 4, 0}});
    DBUSEAREA(true, "", f, "", false, false);
    for (int i = 0; i < c.records; ++i) {
      DBAPPEND();
      char k[16];
      // 37 shares no factor with 112, 70 or 71, so each key occurs exactly once but arrives out of
      // order: 0000, 0037, 0074 and so on for 112 records.
      std::snprintf(k, sizeof k, "%04d", (i * 37) % c.records);
      FIELDPUT(1, Value::str(k));
    }
    DBCREATEIND(path("K.NTX"), "K", kvtest::fieldKey("K"));
    std::string b = readBytes(path("K.NTX"));
    EXPECT_EQ(u16(b, 18), 70);
    ASSERT_EQ(b.size(), size_t(1024 * (1 + c.leaves.size() + (c.leaves.empty() ? 1 : 1))));
    uint32_t root = u32(b, 4);
    EXPECT_EQ(root, b.size() - 1024) << "root is written last";
    EXPECT_EQ(u16(b, root), c.rootKeys);
    // Page 0 is the header, so leaf i starts at 1024 * (i + 1).
    for (size_t i = 0; i < c.leaves.size(); ++i) EXPECT_EQ(u16(b, 1024 * (i + 1)), c.leaves[i]);
    // Every key comes back in order with its record.
    int seen = 0;
    std::string prev;
    for (DBGOTOP(); !DBEOF(); DBSKIP(1)) {
      std::string k = FIELDGET(1).text();
      EXPECT_LE(prev, k);
      prev = k;
      ++seen;
    }
    EXPECT_EQ(seen, c.records);
  }
}

TEST_F(FormatTest, ThreeLevelIndexSplitsLikeTheRuntime) {
  // K = 46 gives 16 keys a page: 1330 keys make a root of 4, 5 inner pages of 15, 80 leaves.
  std::string f = path("BIG.DBF");
  DBCREATE(f, {{"K", 'C', 46, 0}});
  DBUSEAREA(true, "", f, "", false, false);
  for (int i = 0; i < 1330; ++i) {
    DBAPPEND();
    // 7919 shares no factor with 1330, so this gives each number from 100000 to 101329 once, in
    // scattered order. All have six digits, which makes text order and number order the same.
    FIELDPUT(1, Value::str(std::to_string(100000 + (i * 7919) % 1330)));
  }
  DBCREATEIND(path("BIG.NTX"), "K", kvtest::fieldKey("K"));
  std::string b = readBytes(path("BIG.NTX"));
  // Header, 80 leaves, 5 inner pages and the root make 87 pages. Each inner page of 15 keys has 16
  // children, and 5 * 16 = 80.
  EXPECT_EQ(b.size(), 1024u * 87);
  uint32_t root = u32(b, 4);
  EXPECT_EQ(u16(b, root), 4);
  int inner = 0, leaves = 0;
  for (size_t off = 1024; off < b.size(); off += 1024) {
    if (off == root) continue;
    // The word at off + 2 is the offset of the page's first item, and that item begins with its
    // child page. A zero there means there is nothing below, so the page is a leaf.
    bool leaf = u32(b, off + u16(b, off + 2)) == 0;
    leaf ? ++leaves : ++inner;
    if (!leaf) {
      EXPECT_EQ(u16(b, off), 15);
    }
  }
  EXPECT_EQ(inner, 5);
  EXPECT_EQ(leaves, 80);
  long n = 0;
  // Walking backwards has to climb from leaves to inner pages and down again, so a wrong link
  // between levels would change the count.
  for (DBGOBOTTOM(); !BOF(); DBSKIP(-1)) ++n;
  EXPECT_EQ(n, 1330);
}

TEST(Codec, NumericKeysSortLikeNumbers) {
  struct Case {
    double v;
    int k, dec;
    const char* bytes;
  } cases[] = {{42, 5, 0, "00042"},   {0, 5, 0, "00000"},   {-5, 5, 0, ",,,,'"},   {-42, 5, 0, ",,,(*"},
               {-1234, 5, 0, ",+*)("}, {3.5, 6, 2, "003.50"}, {-0.5, 6, 2, ",,,.',"}, {-1.25, 6, 2, ",,+.*'"}};
  // A negative number is written as its digits with each one replaced by a character below '0',
  // falling as the digit rises: '0' becomes ',' and '5' becomes an apostrophe. So -42 is 00042
  // turned into ",,,(*", which sorts before -5 and before every positive key. The decimal point
  // stays.
  for (const auto& c : cases) EXPECT_EQ(table::keyBytes(Value::num(c.v, c.k, c.dec), c.k, c.dec), c.bytes) << c.v;
}

TEST(Codec, NumberFieldsRoundTrip) {
  struct Case {
    double v;
    int len, dec;
    const char* text;
  } cases[] = {{12.5, 8, 2, "   12.50"}, {-3, 8, 2, "   -3.00"}, {0, 8, 2, "    0.00"},  {-0.01, 7, 2, "  -0.01"},
               {2.675, 6, 2, "  2.68"},   {123456, 5, 0, "*****"},  {-0.001, 6, 2, "  0.00"}, {7, 3, 0, "  7"},
               {543174785652894, 18, 0, "   543174785652894"}, {-459906738524877, 17, 0, " -459906738524877"}};
  // A number too wide for its field becomes all stars, as 123456 does in five places. A value that
  // rounds to zero loses its sign, so -0.001 gives 0.00 while -0.01 keeps its minus.
  for (const auto& c : cases) EXPECT_EQ(table::formatNumber(c.v, c.len, c.dec), c.text) << c.v;
  struct Read {
    const char* text;
    double v;
  } reads[] = {{"   12.50", 12.5}, {"     ", 0}, {"*****", 0}, {"  -3.25", -3.25}, {"  1.5x9", 1.5}};
  for (const auto& r : reads) EXPECT_DOUBLE_EQ(table::parseNumber(r.text), r.v) << r.text;
}

// What the runtime reads from the bytes of an N field: blanks, one sign, digits,
// one '.', digits, and nothing after the first other byte. The evaluator reads
// fields through the same codec, so a field's name and FIELDGET() agree.
TEST(Codec, StoredNumbersReadAsTheRuntimeReadsThem) {
  struct Case {
    const char* bytes;
    double v;
  } cases[] = {{" 12,50", 12},      {"  12.50", 12.5},   {"  -0.07", -0.07},  {"   0.10", 0.1},
               {"  +3.5", 3.5},     {"  -.5", -0.5},     {"  12.", 12},       {"1 2", 1},
               {"  - 12", 0},       {"*******", 0},      {"      ", 0},       {"  .", 0},
               {"-", 0},            {"  1.5x9", 1.5},    {"12345678901234.56", 12345678901234.56}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(table::parseNumber(c.bytes), c.v) << "'" << c.bytes << "'";
    // The value keeps the width of the field and the decimals passed in, whatever the bytes
    // contain: " 12,50" reads as 12 but still has width 6 and 2 decimals.
    Value v = table::decodeField(c.bytes, 'N', int(std::string(c.bytes).size()), 2);
    EXPECT_DOUBLE_EQ(v.toDouble(), c.v) << "'" << c.bytes << "'";
    EXPECT_EQ(v.number().width, int(std::string(c.bytes).size()));
    EXPECT_EQ(v.number().decimals, 2);
  }
}

// Stored numbers and STR() round through one routine: half away from zero on
// the decimal number the double stands for.
TEST(Codec, OneRoundingForStoredAndShownNumbers) {
  struct Case {
    double v;
    int dec;
    const char* text;
  } cases[] = {{2.345, 2, "2.35"}, {1.005, 2, "1.01"}, {-2.5, 0, "-3"},   {0.125, 2, "0.13"},
               {-0.004, 2, "0.00"}, {1234567.125, 2, "1234567.13"}, {123.456, 0, "123"},
               {9.995, 2, "10.00"}, {0, 3, "0.000"}};
  for (const auto& c : cases) {
    // The double nearest to 1.005 lies slightly below it, so rounding the binary value would give
    // 1.00; the expected text is 1.01. A carry may add a digit, as 9.995 becomes 10.00.
    EXPECT_EQ(table::fixedText(c.v, c.dec), c.text) << c.v;
    std::string stored = table::formatNumber(c.v, 20, c.dec);
    EXPECT_EQ(stored.substr(stored.find_first_not_of(' ')), c.text) << c.v;
  }
}

// Stored numbers said to be shown as stored are what formatting their value
// gives; formatted values of up to 15 digits are recognised as such.
TEST(Codec, FormattedNumbersAreRecognisedExactly) {
  struct Case {
    const char* text;
    int dec;
    bool formatted;
  } cases[] = {{"   12.50", 2, true},  {"    0.00", 2, true},  {"   -0.01", 2, true},  {"  7", 0, true},
               {"   -0.00", 2, false}, {"  -0", 0, false},     {"  012.50", 2, false}, {"   12.5 ", 2, false},
               {"     .50", 2, false}, {"        ", 2, false}, {"   12.5", 2, false},  {"******", 0, false},
               {"   +1.00", 2, false}, {"1234567890123456", 0, false}, {" 123456789012345", 0, true}};
  for (const auto& c : cases) {
    // A text that formatting would never produce has to be turned down, such as "-0.00", a leading
    // zero in "012.50" or a trailing blank. Sixteen digits are turned down as well, since a double
    // cannot hold every such number exactly.
    EXPECT_EQ(table::isFormattedNumber(c.text, c.dec), c.formatted) << c.text;
    if (c.formatted) {
      EXPECT_EQ(table::formatNumber(table::parseNumber(c.text), int(std::strlen(c.text)), c.dec), c.text);
    }
  }
  std::mt19937_64 rng(17);
  for (int i = 0; i < 20000; ++i) {
    // Decimals run from 0 to at most len - 2, which leaves room for the point and one digit before
    // it. The fixed seed keeps a failure repeatable.
    int len = int(rng() % 19) + 1, dec = len > 2 ? int(rng() % std::min(len - 1, 10)) : 0;
    double v = double(int64_t(rng() % 2000000001) - 1000000000) / std::pow(10.0, double(rng() % 12));
    std::string text = table::formatNumber(v, len, dec);
    size_t digits = size_t(std::count_if(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; }));
    bool formatted = table::isFormattedNumber(text, dec);
    if (formatted) {
      EXPECT_EQ(table::formatNumber(table::parseNumber(text), len, dec), text);
    }
    // Together with the check above this covers both directions: whatever is recognised must
    // format back to itself, and whatever has at most 15 digits must be recognised. For longer
    // texts either answer passes as long as it is true.
    if (text[0] != '*' && digits <= 15) {
      EXPECT_TRUE(formatted) << "'" << text << "' dec " << dec;
    }
  }
}

TEST(Codec, MaxItemsFollowsTheRuntimeFormula) {
  std::pair<int, int> cases[] = {{4, 70}, {5, 66}, {6, 62}, {8, 54}, {20, 32}, {78, 10}, {1, 90}};
  // The limit is lower than the space alone would give. A key of 4 bytes costs 12 for its item and
  // 2 for its offset, so 72 would fit beside the count and the spare offset, yet the limit is 70.
  // All the expected limits are even.
  for (auto [k, m] : cases) EXPECT_EQ(table::ntxMaxItems(k), m) << k;
}

}  // namespace
