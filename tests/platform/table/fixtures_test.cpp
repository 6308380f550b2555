// Files written by real xBase programs: what they hold must read back as those
// programs wrote it, and what the engine cannot take must be refused cleanly.
#include "platform/date.h"
#include "platform/table/codec.h"
#include "table_fixture.h"

using namespace kv;

namespace {

// Opens tables and indexes produced by other programs and compares what the engine reads with
// values known in advance. SetUp skips a test when the files are absent and installs realKey,
// which turns the key text of an index into a function over the current record. The tests share
// the engine's work areas, so a table has to be opened before its index and the index before a
// walk or a seek. expectOrderedWalk then checks whichever index controls the selected area. The
// last test covers files that must be refused by name.
class FixturesTest : public kvtest::TableTest {
 protected:
  void SetUp() override {
    kvtest::TableTest::SetUp();
    if (!haveFixtures()) GTEST_SKIP() << "no real fixtures";
    setKeyCompiler(realKey);
  }
  // The key expressions of the real indexes, plus plain fields.
  static KeyFn realKey(const std::string& text) {
    // The match is on the exact text, spaces included, since no expression is parsed here. STR
    // right-aligns in three characters, so an age of 30 gives the key " 30", which is the form a
    // seek on this index has to use.
    if (text == "STR(IDADE,3)")
      return [] { return Value::str(table::formatNumber(FIELDGET(FIELDPOS("IDADE")).toDouble(), 3, 0)); };
    if (text == "DTOS(DT_NASC)") return [] { return Value::str(dtosFromJulian(FIELDGET(FIELDPOS("DT_NASC")).dateValue().day)); };
    if (text == "IF(CASADO,\"S\",\"N\")")
      return [] { return Value::str(FIELDGET(FIELDPOS("CASADO")).logicalValue() ? "S" : "N"); };
    if (text == "NOME + STR(IDADE,3) + IF(CASADO,\"S\",\"N\")")
      return [] {
        // text() of a character field keeps its trailing blanks, which makes the three parts start
        // at the same offset in every key; trimmed names would shift the age and break the order.
        return Value::str(FIELDGET(FIELDPOS("NOME")).text() +
                          table::formatNumber(FIELDGET(FIELDPOS("IDADE")).toDouble(), 3, 0) +
                          (FIELDGET(FIELDPOS("CASADO")).logicalValue() ? "S" : "N"));
      };
    return kvtest::fieldKey(text);
  }
  // Walks the controlling index and checks that keys ascend and every record appears once.
  void expectOrderedWalk(const KeyFn& key, long records) {
    // Record numbers start at 1, so slot 0 stays unused and the extra slot holds the last record.
    std::vector<bool> seen(size_t(records) + 1);
    std::string prev;
    long n = 0;
    for (DBGOTOP(); !DBEOF(); DBSKIP(1), ++n) {
      std::string k = key().text();
      // Equal neighbours are allowed because several records may share a key. A failed ASSERT
      // leaves only this helper, not the calling test.
      ASSERT_LE(prev, k) << "at record " << RECNO();
      ASSERT_FALSE(seen[size_t(RECNO())]) << RECNO();
      seen[size_t(RECNO())] = true;
      prev = k;
    }
    // No record was seen twice, so a count equal to the number of records proves that none was
    // left out.
    EXPECT_EQ(n, records);
  }
};

TEST_F(FixturesTest, CharacterIndexWithAliasPrefix) {
  DBUSEAREA(true, "", fixture("DBD-XBase/ntx-char.dbf"), "NTX_CHAR", true, false);
  DBSETINDEX(fixture("DBD-XBase/ntx-char.ntx"));
  // The key text carries the alias in lower case, as stored in the index file, while the walk
  // below computes the same key from the plain field.
  EXPECT_EQ(INDEXKEY(0), "ntx_char->v1");
  EXPECT_EQ(LASTREC(), 68);
  EXPECT_EQ(fieldInfo(1)->len, 78);
  expectOrderedWalk(kvtest::fieldKey("V1"), 68);
  // Every record is found again by its own key, backwards walk mirrors forwards.
  for (long r = 1; r <= 68; ++r) {
    DBGOTO(r);
    Value v = FIELDGET(1);
    // With duplicate keys the seek may stop on another record than r, so the field text is
    // compared and not the record number.
    ASSERT_TRUE(DBSEEK(v)) << r;
    EXPECT_EQ(FIELDGET(1).text(), v.text());
  }
  std::vector<long> fwd, back;
  for (DBGOTOP(); !DBEOF(); DBSKIP(1)) fwd.push_back(RECNO());
  // Skipping back from the first record sets BOF without moving, which ends the loop after record
  // one has been taken once. Inserting at the front turns the backward walk into forward order.
  for (DBGOBOTTOM(); !BOF(); DBSKIP(-1)) back.insert(back.begin(), RECNO());
  EXPECT_EQ(fwd, back);
}

TEST_F(FixturesTest, RuntimeBuiltIndexesOverExpressions) {
  DBUSEAREA(true, "", fixture("pydbfntx/PESSOAS.dbf"), "", true, true);
  EXPECT_EQ(LASTREC(), 1000);
  EXPECT_EQ(tableInfo().lastUpdate.substr(0, 4), "2026") << "year byte 0x7E = 1900 + 126";
  for (const char* ix : {"IDADE_IDX.ntx", "NASC_IDX.ntx", "CASADO_IDX.ntx", "NOME_IDX.ntx"}) {
    SCOPED_TRACE(ix);
    // Each index has to be the only open one, so that INDEXKEY(0) and the walk refer to it and not
    // to the index of the previous round.
    DBCLEARIND();
    DBSETINDEX(fixture(std::string("pydbfntx/") + ix));
    expectOrderedWalk(realKey(INDEXKEY(0)), 1000);
  }
  DBCLEARIND();
  DBSETINDEX(fixture("pydbfntx/IDADE_IDX.ntx"));
  ASSERT_TRUE(DBSEEK(Value::str(" 30")));
  EXPECT_EQ(FIELDGET(FIELDPOS("IDADE")).toDouble(), 30);
  // The seek must land on the first of all records aged 30. Had it stopped on a later duplicate,
  // the record before it would also be 30 and the next check would fail.
  DBSKIP(-1);
  EXPECT_LT(FIELDGET(FIELDPOS("IDADE")).toDouble(), 30);
}

TEST_F(FixturesTest, EmptyClipperIndexesOverNumericKeys) {
  for (const char* t : {"CLIENTE", "LIVROS", "VENDAS"}) {
    SCOPED_TRACE(t);
    DBCLOSEALL();
    std::string dir = fixture("software-msdos-clipper-5-Livraria/");
    DBUSEAREA(true, "", dir + t, "", true, false);
    // Table and index are opened by the same name without an extension, so the engine has to
    // supply a different one for each.
    DBSETINDEX(dir + t);
    EXPECT_EQ(LASTREC(), 0);
    EXPECT_TRUE(DBEOF() && BOF());
    EXPECT_FALSE(DBSEEK(Value::integer(1)));
    // These headers end in two bytes after the field descriptors, so a table of five fields has 32
    // + 160 + 2 = 194 bytes before its first record.
    EXPECT_EQ(tableInfo().headerLen, int(32 + 32 * FCOUNT() + 2));
  }
  // The last table of the loop is still open here, so this looks at the first field of VENDAS.
  EXPECT_EQ(FIELDNAME(1).substr(0, 3), "COD") << "names end at the first NUL";
}

TEST_F(FixturesTest, MemosDeletedRecordsAndLogicals) {
  DBUSEAREA(true, "", fixture("DBD-XBase/test.dbf"), "", true, false);
  ASSERT_EQ(LASTREC(), 3);
  const char* memos[] = {"This is a memo for record no one", "This is a memo for record 2",
                         "This is a memo for record 3"};
  bool deleted[] = {false, true, false};
  bool logical[] = {false, true, false};
  const char* dates[] = {"19960813", "19960814", "19960102"};
  for (long r = 1; r <= 3; ++r) {
    // DBGOTO reaches record 2 although it is marked deleted; its fields and memo stay readable.
    DBGOTO(r);
    EXPECT_EQ(FIELDGET(3).text(), memos[r - 1]);
    EXPECT_EQ(DELETED(), deleted[r - 1]);
    EXPECT_EQ(FIELDGET(4).logicalValue(), logical[r - 1]);
    EXPECT_EQ(dtosFromJulian(FIELDGET(5).dateValue().day), dates[r - 1]);
  }
}

TEST_F(FixturesTest, ForeignFilesAreRefusedOrReadByTheirHeader) {
  DBUSEAREA(true, "", fixture("DBD-XBase/rooms.dbf"), "", true, true);
  EXPECT_EQ(FCOUNT(), 2) << "terminator 0x0A: the header length decides";
  EXPECT_GT(LASTREC(), 0);
  // The file is opened by a lower-case name, but the message has to give it in capitals.
  EXPECT_NE(errorOf([&] { DBUSEAREA(true, "", fixture("DBD-XBase/types.dbf"), "", true, true); }).find("TYPES.DBF"),
            std::string::npos);
  EXPECT_NE(errorOf([&] { DBUSEAREA(true, "", fixture("DBD-XBase/afox5.dbf"), "", true, true); }).find("AFOX5.DBF"),
            std::string::npos);
  // The table itself opens normally; only the index beside it is refused, so the error comes from
  // DBSETINDEX.
  DBUSEAREA(true, "", fixture("DBD-XBase/ndx-char.dbf"), "", true, true);
  EXPECT_NE(errorOf([&] { DBSETINDEX(fixture("DBD-XBase/ndx-char.ndx")); }).find("not an NTX index"),
            std::string::npos);
}

}  // namespace
