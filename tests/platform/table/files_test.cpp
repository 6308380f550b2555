// Fields, memos, file lookup, untouched files, changes by other programs, and
// the clear refusal of damaged files.
#include "platform/date.h"
#include "table_fixture.h"

using namespace kv;
using kvtest::readBytes;
using kvtest::writeBytes;

namespace {

// Drives the table functions over real DBF, DBT and NTX files and checks both the values read back
// and the raw bytes on disk. The functions act on the currently selected work area, so the order
// of opening, selecting and closing matters, and tests close everything before they read or patch
// a file's bytes. The damage tests take the bytes of a good file, alter a few, reopen it, and
// expect an error that names the file and the fault while the file stays unchanged.
class FilesTest : public kvtest::TableTest {
 protected:
  std::string makeAll() {
    std::string f = path("ALL.DBF");
    // A length of 300 does not fit in a single byte, so NAME also covers long character fields.
    // The memo field brings a companion ALL.DBT. The table is created but not opened.
    DBCREATE(f, {{"NAME", 'C', 300, 0}, {"AMOUNT", 'N', 10, 2}, {"JOINED", 'D', 8, 0}, {"ACTIVE", 'L', 1, 0},
                 {"NOTES", 'M', 10, 0}});
    return f;
  }
};

TEST_F(FilesTest, FieldsRoundTripThroughTheFile) {
  std::string f = makeAll();
  DBUSEAREA(true, "", f, "", false, false);
  // With its two 0x1A end bytes the text takes 4082 bytes, which fits in eight 512-byte blocks
  // (4096). The newline must come back unchanged.
  std::string longText(4080, 'x');
  longText[1000] = '\n';
  DBAPPEND();
  FIELDPUT(1, Value::str("Zoe"));
  FIELDPUT(2, Value::num(-12.345, 10, 3));
  FIELDPUT(3, Value::date(*julianFromCivil(2024, 5, 17)));
  FIELDPUT(4, Value::logical(true));
  FIELDPUT(5, Value::str(longText));
  DBAPPEND();
  FIELDPUT(5, Value::str("second"));
  DBAPPEND();  // left blank
  // A character value is refused by a numeric field, and the record stays blank, as the reads of
  // record 3 confirm.
  EXPECT_THROW(FIELDPUT(2, Value::str("x")), RuntimeError);
  DBCLOSEALL();

  DBUSEAREA(true, "", f, "", true, true);
  // Field names are matched without regard to case or surrounding spaces.
  EXPECT_EQ(FIELDPOS(" amount "), 2);
  EXPECT_EQ(FIELDNAME(5), "NOTES");
  const FieldInfo* name = fieldInfo(1);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->len, 300);
  DBGOTO(1);
  EXPECT_EQ(FIELDGET(1).text(), "Zoe" + std::string(297, ' '));
  // Stored with the field's two decimals, not the value's three, and right-aligned: four spaces
  // plus six characters fill the width of 10.
  EXPECT_EQ(fieldRaw(2), "    -12.35");
  Value amount = FIELDGET(2);
  EXPECT_DOUBLE_EQ(amount.toDouble(), -12.35);
  EXPECT_EQ(amount.number().width, 10);
  EXPECT_EQ(amount.number().decimals, 2);
  EXPECT_EQ(dtosFromJulian(FIELDGET(3).dateValue().day), "20240517");
  EXPECT_TRUE(FIELDGET(4).logicalValue());
  Value memo = FIELDGET(5);
  EXPECT_TRUE(memo.isMemo());
  EXPECT_EQ(memo.text(), longText);
  DBGOTO(2);
  EXPECT_EQ(FIELDGET(5).text(), "second");
  DBGOTO(3);
  // Blank fields read as the empty value of their type, and a memo field without a memo holds ten
  // spaces instead of a block number.
  EXPECT_EQ(FIELDGET(2).toDouble(), 0);
  EXPECT_TRUE(FIELDGET(3).dateValue().empty());
  EXPECT_FALSE(FIELDGET(4).logicalValue());
  EXPECT_EQ(FIELDGET(5).text(), "");
  EXPECT_EQ(fieldRaw(5), std::string(10, ' '));
  EXPECT_THROW(FIELDPUT(1, Value::str("no")), RuntimeError) << "read-only";

  // Memo blocks: the first text at block 1 spans 8 blocks, the next starts at 9.
  std::string dbt = readBytes(path("ALL.DBT"));
  EXPECT_EQ(dbt.substr(512, 3), "xxx");
  EXPECT_EQ(dbt.substr(512 + 4080, 2), "\x1A\x1A");
  EXPECT_EQ(dbt.substr(9 * 512, 8), "second\x1A\x1A");
  // The first header byte is the low byte of the next free block: "second" takes only block 9, so
  // 10 follows.
  EXPECT_EQ(uint8_t(dbt[0]), 10);
}

TEST_F(FilesTest, FieldBlocksReadAndWriteTheirArea) {
  std::string f = makeAll();
  DBUSEAREA(true, "", f, "", false, false);
  DBAPPEND();
  int area = SELECT();
  // Moves to another area, so the block has to reach its own area by itself and then restore this
  // selection.
  DBSELECTAR(5);
  Value b = FIELDWBLOC("name", area);
  ASSERT_TRUE(b.isBlock());
  Value arg = Value::str("Ann");
  // Called with an argument the block writes the field; called without one, as below, it reads it.
  b.call(std::span<const Value>(&arg, 1));
  EXPECT_EQ(b.call().text().substr(0, 4), "Ann ");
  EXPECT_EQ(SELECT(), 5);
  EXPECT_TRUE(FIELDWBLOC("NOSUCH", area).isNil());
}

TEST_F(FilesTest, TableThatNobodyWritesStaysByteForByte) {
  std::string f = makeAll();
  DBUSEAREA(true, "", f, "", false, false);
  DBAPPEND();
  FIELDPUT(5, Value::str("memo"));
  DBCLOSEALL();
  // Age the header date so that a rewrite would show.
  std::string before = readBytes(f);
  // Bytes 1 to 3 hold the year since 1900, the month and the day, here 2 January 1990.
  before[1] = 90, before[2] = 1, before[3] = 2;
  writeBytes(f, before);
  std::string memoBefore = readBytes(path("ALL.DBT"));
  // Opened writable, so only the lack of any change keeps the bytes as they are. Building the
  // index reads the table but must not mark it as changed.
  DBUSEAREA(true, "", f, "", true, false);
  DBCREATEIND(path("ALL.NTX"), "AMOUNT", kvtest::fieldKey("AMOUNT"));
  for (DBGOTOP(); !DBEOF(); DBSKIP(1)) FIELDGET(5);
  DBSKIP(-1);
  DBSKIP(0);
  DBCLOSEALL();
  EXPECT_EQ(readBytes(f), before);
  EXPECT_EQ(readBytes(path("ALL.DBT")), memoBefore);
}

TEST_F(FilesTest, NamesResolveExactlyThenIgnoringCase) {
  std::string f = path("cust.dbf");
  DBCREATE(f, {{"ID", 'C', 3, 0}});
  // The missing extension is filled in and the case ignored, so this opens cust.dbf.
  DBUSEAREA(true, "", path("CUST"), "", false, false);
  EXPECT_EQ(ALIAS(), "CUST");
  DBAPPEND();
  FIELDPUT(1, Value::str("abc"));
  DBCREATEIND(path("Cust.Ntx"), "id", kvtest::fieldKey("ID"));
  DBCLOSEALL();
  DBUSEAREA(true, "", path("Cust.DBF"), "", false, false);
  DBSETINDEX(path("CUST.NTX"));
  // The key expression comes back from the index file spelled as it was given, in lower case.
  EXPECT_EQ(INDEXKEY(1), "id");
  EXPECT_TRUE(DBSEEK(Value::str("abc")));
  EXPECT_NE(errorOf([&] { DBUSEAREA(true, "", path("MISSING"), "", false, false); }).find("MISSING.DBF"),
            std::string::npos);
}

TEST_F(FilesTest, SharedTablesNoticeChangesByOtherPrograms) {
  std::string f = path("NAMES.DBF");
  DBCREATE(f, {{"NAME", 'C', 4, 0}});
  DBUSEAREA(true, "", f, "", false, false);
  for (const char* n : {"BOB", "AMY"}) DBAPPEND(), FIELDPUT(1, Value::str(n));
  DBCREATEIND(path("NAMES.NTX"), "NAME", kvtest::fieldKey("NAME"));
  int writer = SELECT();
  // A second area on the same file plays the other program: one area writes, this one must notice.
  DBUSEAREA(true, "", f, "READER", true, true);
  DBSETINDEX(path("NAMES.NTX"));
  EXPECT_EQ(LASTREC(), 2);
  // Another program appends a record and rebuilds the index.
  DBSELECTAR(writer);
  // The index has to be detached first, because an append is refused while one is open.
  DBCLEARIND();
  DBAPPEND();
  FIELDPUT(1, Value::str("ABE"));
  DBCREATEIND(path("NAMES.NTX"), "NAME", kvtest::fieldKey("NAME"));
  DBSELECTAR("READER");
  // ABE sorts before AMY, so the new record comes first only if both the table and the rebuilt
  // index are read afresh.
  DBGOTOP();
  EXPECT_EQ(LASTREC(), 3);
  EXPECT_EQ(FIELDGET(1).text(), "ABE ");
}

TEST_F(FilesTest, DamagedTablesGiveOneClearError) {
  std::string good = makeAll();
  DBUSEAREA(true, "", good, "", false, false);
  DBAPPEND();
  FIELDPUT(5, Value::str("text"));
  DBCLOSEALL();
  const std::string base = readBytes(good);
  // Replaces bytes one for one, so the file's size and all other offsets stay as they were.
  auto patched = [&](size_t off, std::string bytes) {
    std::string b = base;
    b.replace(off, bytes.size(), bytes);
    return b;
  };
  // Offsets follow the DBF layout: record count at 4, header length at 8, record length at 10,
  // then a 32-byte descriptor per field from 32 on, with the field's length at its byte 16. So 32
  // + 32 + 16 is the length of AMOUNT and 32 + 64 + 16 that of JOINED. Strings containing zero
  // bytes are given an explicit size, as they would otherwise end at the first zero.
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"truncated header", base.substr(0, 20), "truncated header"},
      {"header past the file", patched(8, std::string("\xFF\x7F", 2)), "header length"},
      {"record length", patched(10, std::string("\x05\x00", 2)), "record length 5 disagrees"},
      {"count past the file", patched(4, std::string("\x09\x00\x00\x00", 4)), "record count 9 larger than the file holds (1)"},
      {"zero length", patched(32 + 32 + 16, std::string("\x00", 1)), "has length 0"},
      {"date length", patched(32 + 64 + 16, std::string("\x09", 1)), "has length 9"},
      {"foreign version", patched(0, "\x30"), "version byte 0x30"},
  };
  for (const auto& c : cases) {
    writeBytes(good, c.bytes);
    std::string err = errorOf([&] { DBUSEAREA(true, "", good, "", false, false); });
    EXPECT_NE(err.find("ALL.DBF"), std::string::npos) << c.what << ": " << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
    EXPECT_EQ(readBytes(good), c.bytes) << c.what << ": nothing written";
    // A refused open leaves no table in the current area.
    EXPECT_EQ(ALIAS(), "");
    DBCLOSEALL();
  }
  // Memo faults show when the memo is read.
  writeBytes(good, base);
  std::string memo = readBytes(path("ALL.DBT"));
  // Cuts the file inside its first 512-byte block, so the memo at block 1 is gone too.
  writeBytes(path("ALL.DBT"), memo.substr(0, 500));
  DBUSEAREA(true, "", good, "", false, false);
  EXPECT_NE(errorOf([] { DBGOTO(1); FIELDGET(5); }).find("ALL.DBT"), std::string::npos);
  DBCLOSEALL();
  std::filesystem::remove(path("ALL.DBT"));
  // Opening must succeed without the memo file; only reading the memo field fails.
  DBUSEAREA(true, "", good, "", false, false);
  DBGOTO(1);
  EXPECT_NE(errorOf([] { FIELDGET(5); }).find("ALL.DBT: memo file missing"), std::string::npos);
  EXPECT_EQ(FIELDGET(2).toDouble(), 0) << "other fields still read";
}

TEST_F(FilesTest, DamagedIndexesGiveOneClearError) {
  std::string f = path("K.DBF");
  DBCREATE(f, {{"K", 'C', 4, 0}});
  DBUSEAREA(true, "", f, "", false, false);
  // An item takes 12 bytes (child page, record number, 4-byte key) plus a 2-byte offset, so 200
  // keys need far more than one 1024-byte page. The root therefore has child pages, which the
  // child cases below rely on.
  for (int i = 0; i < 200; ++i) DBAPPEND(), FIELDPUT(1, Value::str(std::to_string(1000 + i)));
  DBCREATEIND(path("K.NTX"), "K", kvtest::fieldKey("K"));
  DBCLOSEALL();
  const std::string base = readBytes(path("K.NTX"));
  // The root's file offset is a 32-bit number, but this small index fits in the low two bytes.
  uint32_t root = uint8_t(base[4]) | uint8_t(base[5]) << 8;
  auto put32 = [](std::string& s, size_t off, uint32_t v) {
    // Little-endian, lowest byte first: 0x7FFFFC00 becomes 00 FC FF 7F.
    for (int i = 0; i < 4; ++i) s[off + size_t(i)] = char(v >> (8 * i));
  };
  auto rootChild = [&](uint32_t target) {
    std::string b = base;
    // A page starts with its key count and a table of 16-bit item offsets. The first offset, at
    // root + 2, leads to the first item, which begins with its child page, so writing there
    // redirects the leftmost child.
    size_t slot = root + (uint8_t(b[root + 2]) | uint8_t(b[root + 3]) << 8);
    put32(b, slot, target);
    return b;
  };
  // Each case breaks one rule. 0x7FFFFC00 is a multiple of 1024 and fails only for lying past the
  // end, while 1030 is inside the file but not on a page boundary. The key size case writes item
  // size 264 and key size 256, which agree with each other, so the size itself is refused. F4 01
  // is 500 keys, and FC 03 puts an item at 1020, leaving 4 bytes for its 12.
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"truncated", base.substr(0, 500), "truncated header"},
      {"signature", std::string("\x09\x00", 2) + base.substr(2), "not an NTX index"},
      {"key size", base.substr(0, 12) + std::string("\x08\x01\x00\x01", 4) + base.substr(16), "key size 256 with"},
      {"root outside", [&] { std::string b = base; put32(b, 4, 0x100000); return b; }(), "root page 0x100000 lies outside"},
      {"child outside", rootChild(0x7FFFFC00), "lies outside the file"},
      {"child is itself", rootChild(root), "refers back to itself"},
      {"child not aligned", rootChild(1030), "lies outside the file"},
      {"too many keys", [&] { std::string b = base; b[root] = char(0xF4), b[root + 1] = 1; return b; }(),
       "holds 500 keys, more than a page can"},
      {"item outside", [&] { std::string b = base; b[root + 2] = char(0xFC), b[root + 3] = 3; return b; }(),
       "has an item outside the page"},
  };
  for (const auto& c : cases) {
    writeBytes(path("K.NTX"), c.bytes);
    DBUSEAREA(true, "", f, "", false, false);
    // Header faults show when the index is opened, page faults only once a walk or seek reaches
    // the page, so all three steps run under one errorOf.
    std::string err = errorOf([&] {
      DBSETINDEX(path("K.NTX"));
      for (DBGOTOP(); !DBEOF(); DBSKIP(1)) {
      }
      DBSEEK(Value::str("0"));
    });
    EXPECT_NE(err.find("K.NTX"), std::string::npos) << c.what << ": " << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
    EXPECT_EQ(readBytes(path("K.NTX")), c.bytes) << c.what;
    DBCLOSEALL();
  }
  // The index is intact again, but its key expression cannot be compiled without a key compiler,
  // so opening it must fail.
  setKeyCompiler(nullptr);
  writeBytes(path("K.NTX"), base);
  DBUSEAREA(true, "", f, "", false, false);
  EXPECT_NE(errorOf([&] { DBSETINDEX(path("K.NTX")); }).find("no compiler"), std::string::npos);
}

TEST_F(FilesTest, WritesRefusedWhereTheyWouldCorruptAnIndex) {
  std::string f = path("K.DBF");
  DBCREATE(f, {{"K", 'C', 4, 0}});
  DBUSEAREA(true, "", f, "", false, false);
  DBAPPEND();
  DBCREATEIND(path("K.NTX"), "K", kvtest::fieldKey("K"));
  // The new index is still open, and changing the key field would leave its entry under the old
  // key, so the write is refused with the index named.
  EXPECT_NE(errorOf([] { FIELDPUT(1, Value::str("X")); }).find("K.NTX"), std::string::npos);
  EXPECT_THROW(DBAPPEND(), RuntimeError);
  // The refused append must not have added a record.
  EXPECT_EQ(LASTREC(), 1);
}

TEST_F(FilesTest, CreateRefusesBadStructures) {
  // In turn: no fields, an empty name, a name over ten characters, zero length, four decimals in a
  // width of 5 with no room for a digit before the point, an unknown type, and two names that
  // differ only in case.
  std::vector<std::vector<FieldSpec>> bad = {
      {},
      {{"", 'C', 5, 0}},
      {{"TOOLONGNAME1", 'C', 5, 0}},
      {{"A", 'C', 0, 0}},
      {{"A", 'N', 5, 4}},
      {{"A", 'X', 5, 0}},
      {{"A", 'C', 5, 0}, {"a", 'N', 3, 0}},
  };
  for (const auto& s : bad) EXPECT_THROW(DBCREATE(path("BAD.DBF"), s), RuntimeError);
  // The structure is checked before the file is made, so a refusal leaves nothing on disk.
  EXPECT_FALSE(std::filesystem::exists(path("BAD.DBF")));
}

}  // namespace
