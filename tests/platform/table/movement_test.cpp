// Record movement, seeks, locate and relations as callers of the engine see them.
#include "table_fixture.h"

using namespace kv;

namespace {

// Drives the engine through its public calls and checks where each one leaves the current record,
// the EOF and BOF flags and FOUND. Most tests start from makeNames, whose five records have a
// duplicate name and an order by name that differs from the record order. Position past the end is
// the phantom, one beyond the last record, so record 6 in these tables. Work areas are global
// state: the tests that loop reset them between rounds, and those with several tables select the
// right area before each call.
class MovementTest : public kvtest::TableTest {
 protected:
  // NAMES.DBF: NAME C(5), AGE N(3); records 1..5 = DORA, ADAM, CARL, ADAM, BERT.
  void makeNames(bool indexed, const char* alias = "NAMES") {
    // The alias also names the files, so several copies can be open together. The ages are 10 to
    // 50 in record order, and by name the records run 2, 4, 5, 3, 1.
    std::string f = path(std::string(alias) + ".DBF");
    DBCREATE(f, {{"NAME", 'C', 5, 0}, {"AGE", 'N', 3, 0}});
    DBUSEAREA(true, "", f, alias, false, false);
    const char* names[] = {"DORA", "ADAM", "CARL", "ADAM", "BERT"};
    for (int i = 0; i < 5; ++i) {
      DBAPPEND();
      FIELDPUT(1, Value::str(names[i]));
      FIELDPUT(2, Value::integer(10 * (i + 1)));
    }
    if (indexed) DBCREATEIND(path(std::string(alias) + ".NTX"), "NAME", kvtest::fieldKey("NAME"));
  }
  std::vector<long> order() {
    std::vector<long> out;
    for (DBGOTOP(); !DBEOF(); DBSKIP(1)) out.push_back(RECNO());
    return out;
  }
};

struct State {
  long recno;
  bool eof, bof;
};
// EXPECT and not ASSERT, so that one wrong move reports all three values.
void expectState(State s, const char* where) {
  EXPECT_EQ(RECNO(), s.recno) << where;
  EXPECT_EQ(DBEOF(), s.eof) << where;
  EXPECT_EQ(BOF(), s.bof) << where;
}

TEST_F(MovementTest, EndsBehaveAlikeWithAndWithoutIndex) {
  for (bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "indexed" : "natural");
    // Closes the table of the previous round, so that the same file and alias can be created
    // again.
    resetTables();
    setKeyCompiler(kvtest::fieldKey);
    makeNames(indexed);
    // By name the first record is ADAM at 2 and the last is DORA at 1; without an index they are 1
    // and 5.
    long first = indexed ? 2 : 1, last = indexed ? 1 : 5;
    DBGOTOP();
    expectState({first, false, false}, "top");
    // Moving before the first record keeps the position and sets BOF only; there is no phantom at
    // this end.
    DBSKIP(-1);
    expectState({first, false, true}, "before first stays on first");
    DBSKIP(1);
    EXPECT_FALSE(BOF());
    EXPECT_EQ(RECNO(), indexed ? 4 : 2) << "equal keys in record order";
    DBGOBOTTOM();
    expectState({last, false, false}, "bottom");
    DBSKIP(1);
    expectState({6, true, false}, "phantom");
    EXPECT_EQ(FIELDGET(1).text(), "     ");
    EXPECT_EQ(FIELDGET(2).toDouble(), 0);
    EXPECT_FALSE(DELETED());
    DBSKIP(1);
    expectState({6, true, false}, "stays on phantom");
    DBSKIP(-1);
    expectState({last, false, false}, "back from phantom");
    // A skip that is longer than the table stops at its end, so the count left over is lost: ten
    // forward and ten back finish on the first record and not where they started.
    DBSKIP(10);
    expectState({6, true, false}, "long skip stops at phantom");
    DBSKIP(-10);
    expectState({first, false, true}, "long skip back stops on first");
    DBGOTO(0);
    expectState({6, true, false}, "goto 0");
    DBGOTO(3);
    expectState({3, false, false}, "goto 3");
    // From record 3, CARL, the next name is DORA at 1, while in record order it is 4.
    DBSKIP(1);
    EXPECT_EQ(RECNO(), indexed ? 1 : 4) << "skip after goto follows the order";
  }
}

TEST_F(MovementTest, SkipZeroRereadsTheRecordAndKeepsTheFlags) {
  makeNames(false);
  DBGOTOP();
  DBSKIP(-1);
  ASSERT_TRUE(BOF());
  // Another program changes record 1 behind our back.
  std::string f = path("NAMES.DBF");
  std::string b = kvtest::readBytes(f);
  // Bytes 8 and 9 hold the header length, low byte first. Record 1 starts there with its deletion
  // mark, so its name begins one byte later. Four bytes are replaced by four, which leaves the
  // file size and the fifth letter as they were.
  int hl = uint8_t(b[8]) | uint8_t(b[9]) << 8;
  b.replace(size_t(hl + 1), 4, "ZED ");
  kvtest::writeBytes(f, b);
  resetTables();
  setKeyCompiler(kvtest::fieldKey);
  DBUSEAREA(true, "", f, "", true, false);
  setChangeCheckInterval(100000);  // only the forced check of DBSKIP(0) may notice
  DBGOTO(1);
  // This read has the engine fetch the old content first; otherwise the check after DBSKIP(0)
  // would pass without any rereading.
  EXPECT_EQ(FIELDGET(1).text(), "ZED  ");
  b.replace(size_t(hl + 1), 4, "YVES");
  kvtest::writeBytes(f, b);
  DBSKIP(0);
  EXPECT_EQ(FIELDGET(1).text(), "YVES ");
  EXPECT_EQ(RECNO(), 1);
}

TEST_F(MovementTest, EmptyTableStandsOnThePhantom) {
  for (bool indexed : {false, true}) {
    resetTables();
    setKeyCompiler(kvtest::fieldKey);
    std::string f = path("EMPTY.DBF");
    DBCREATE(f, {{"NAME", 'C', 5, 0}});
    DBUSEAREA(true, "", f, "", false, false);
    if (indexed) DBCREATEIND(path("EMPTY.NTX"), "NAME", kvtest::fieldKey("NAME"));
    // The plus sign turns each lambda into a plain function pointer. Without it the four would
    // have different types and could not share one list.
    for (auto move : {+[] { DBGOTOP(); }, +[] { DBGOBOTTOM(); }, +[] { DBSKIP(-1); }, +[] { DBSKIP(1); }}) {
      move();
      // With no records the phantom is number 1, that is the record count plus one.
      EXPECT_EQ(RECNO(), 1);
      EXPECT_TRUE(DBEOF());
    }
    DBGOTOP();
    EXPECT_TRUE(BOF());
    if (indexed) {
      EXPECT_FALSE(DBSEEK(Value::str("A")));
      EXPECT_TRUE(DBEOF());
    }
  }
}

TEST_F(MovementTest, SeekMatchesPrefixesAndReportsFound) {
  makeNames(true);
  struct Case {
    const char* key;
    bool soft, found;
    long recno;
    bool eof;
  } cases[] = {
      {"ADAM", false, true, 2, false},  {"AD", false, true, 2, false},   {"ADAM ", false, true, 2, false},
      {"BE", false, true, 5, false},    {"BZ", false, false, 6, true},   {"BZ", true, false, 3, false},
      {"ZZZ", true, false, 6, true},    {"", false, true, 2, false},     {"ADAMS", false, false, 6, true},
  };
  for (const auto& c : cases) {
    // Starting each case from the same record keeps the position left by the previous seek from
    // passing for a result.
    DBGOTO(3);
    EXPECT_EQ(DBSEEK(Value::str(c.key), c.soft), c.found) << c.key;
    EXPECT_EQ(FOUND(), c.found) << c.key;
    EXPECT_EQ(RECNO(), c.recno) << c.key;
    EXPECT_EQ(DBEOF(), c.eof) << c.key;
  }
  DBSEEK(Value::str("ADAM"));
  DBSKIP(1);
  EXPECT_FALSE(FOUND()) << "any other move clears FOUND";
  EXPECT_EQ(RECNO(), 4);
  // Order 0 is the plain record order, which has no keys to search, so a seek there is an error.
  DBSETORDER(0);
  EXPECT_THROW(DBSEEK(Value::str("A")), RuntimeError);
}

TEST_F(MovementTest, NumericAndDateKeysSeekByValue) {
  std::string f = path("NUM.DBF");
  DBCREATE(f, {{"AMT", 'N', 6, 2}, {"DAY", 'D', 8, 0}});
  DBUSEAREA(true, "", f, "", false, false);
  double amounts[] = {3.5, -1.25, 0, -0.5, 12};
  for (int i = 0; i < 5; ++i) {
    DBAPPEND();
    FIELDPUT(1, Value::num(amounts[i], 6, 2));
    FIELDPUT(2, Value::date(2460000 + (i * 3) % 5));
  }
  DBCREATEIND(path("AMT.NTX"), "AMT", kvtest::fieldKey("AMT"));
  std::vector<double> seen;
  for (DBGOTOP(); !DBEOF(); DBSKIP(1)) seen.push_back(FIELDGET(1).toDouble());
  EXPECT_EQ(seen, (std::vector<double>{-1.25, -0.5, 0, 3.5, 12}));
  // The sought number has to take the width and decimals of the index key, whatever form it was
  // passed in, or its bytes would not match.
  EXPECT_TRUE(DBSEEK(Value::integer(-0.5)));
  EXPECT_EQ(RECNO(), 4);
  EXPECT_FALSE(DBSEEK(Value::integer(1)));
  // A soft seek for 1 reports not found but stops on the next higher amount, 3.5 in record 1.
  EXPECT_TRUE(DBSEEK(Value::integer(1), true) == false && RECNO() == 1);

  // The new index takes over as the controlling one, so the seek below expects a date and no
  // longer a number.
  DBCREATEIND(path("DAY.NTX"), "DAY", kvtest::fieldKey("DAY"));
  EXPECT_TRUE(DBSEEK(Value::date(2460001)));
  EXPECT_EQ(RECNO(), 3);  // days are +0, +3, +1, +4, +2
}

TEST_F(MovementTest, LocateScansInOrderAndContinues) {
  makeNames(false);
  auto adam = [] { return FIELDGET(1).text() == "ADAM "; };
  // The last append left the table on record 5, yet the first match is record 2, so a scan without
  // limits begins at the top.
  EXPECT_TRUE(DBLOCATE(adam));
  EXPECT_EQ(RECNO(), 2);
  EXPECT_TRUE(DBCONTINUE());
  EXPECT_EQ(RECNO(), 4);
  EXPECT_FALSE(DBCONTINUE());
  EXPECT_TRUE(DBEOF());
  EXPECT_FALSE(FOUND());
  // A while condition stops the scan where it turns false, not at EOF.
  DBGOTO(3);
  // The age reaches 50 on record 5, so the scan ends there with the record still current.
  EXPECT_FALSE(DBLOCATE([] { return false; }, [] { return FIELDGET(2).toDouble() < 50; }));
  EXPECT_EQ(RECNO(), 5);
  EXPECT_FALSE(DBEOF());
  // The last argument restricts the search to that one record: 3 is CARL and fails, 4 is ADAM and
  // matches. Had it meant the first three records, ADAM at 2 would have been found.
  EXPECT_FALSE(DBLOCATE(adam, {}, 0, 3));
  EXPECT_TRUE(DBLOCATE(adam, {}, 0, 4));
  EXPECT_EQ(RECNO(), 4);
}

TEST_F(MovementTest, RelationsPositionTheChildAfterEveryMove) {
  makeNames(true, "KIDS");
  std::string f = path("PARENT.DBF");
  DBCREATE(f, {{"KID", 'C', 5, 0}, {"NO", 'N', 2, 0}});
  DBUSEAREA(true, "", f, "", false, false);
  const char* kids[] = {"CARL", "NOONE", "BERT"};
  for (int i = 0; i < 3; ++i) {
    DBAPPEND();
    FIELDPUT(1, Value::str(kids[i]));
    FIELDPUT(2, Value::integer(5 - i));
  }
  int parent = SELECT();
  int kidArea = SELECT("KIDS");
  // The relation belongs to the area selected now, the parent, and the child is named without
  // regard to case. The key is computed from the parent's fields and looked up in the child's
  // index.
  DBSETRELAT("kids", kvtest::fieldKey("KID"), "KID");
  EXPECT_EQ(DBRELATION(1), "KID");
  EXPECT_EQ(DBRSELECT(1), kidArea);
  // AreaScope selects the child only until the lambda returns, so the parent is current again for
  // the next move.
  auto child = [&] {
    AreaScope s(kidArea);
    return std::make_pair(RECNO(), DBEOF());
  };
  DBGOTOP();
  EXPECT_EQ(child(), std::make_pair(3L, false));
  DBSKIP(1);
  EXPECT_EQ(child(), std::make_pair(6L, true)) << "key not found: child at EOF";
  DBSKIP(1);
  EXPECT_EQ(child(), std::make_pair(5L, false));
  DBSKIP(1);
  EXPECT_TRUE(DBEOF());
  EXPECT_EQ(child(), std::make_pair(6L, true)) << "blank key from the phantom";
  EXPECT_EQ(SELECT(), parent);

  // A numeric key into a child without index goes to that record.
  DBCLEARREL();
  { AreaScope s(kidArea); DBSETORDER(0); }
  DBSETRELAT("KIDS", kvtest::fieldKey("NO"), "NO");
  // Record 2 of the parent holds 4 in NO, and with the child in record order this is taken as a
  // record number.
  DBGOTO(2);
  EXPECT_EQ(child(), std::make_pair(4L, false));

  // A key that fails on a record, or gives a value no index holds, relates to
  // no child record instead of stopping the parent's movement.
  DBCLEARREL();
  { AreaScope s(kidArea); DBSETORDER(1); }
  // The first record gives a proper key, the second throws and the third returns an empty value,
  // so each kind of outcome is met once on the way down.
  DBSETRELAT("KIDS", [] {
    if (RECNO() == 2) throw RuntimeError(1340, "Zero divisor", "/");
    return RECNO() == 3 ? Value() : FIELDGET(1);
  }, "failing key");
  DBGOTOP();
  EXPECT_EQ(child(), std::make_pair(3L, false));
  DBSKIP(1);
  EXPECT_EQ(RECNO(), 2);
  EXPECT_EQ(child(), std::make_pair(6L, true));
  DBSKIP(1);
  EXPECT_EQ(RECNO(), 3);
  EXPECT_EQ(child(), std::make_pair(6L, true));

  // The child cannot lead back to the parent.
  DBSELECTAR("KIDS");
  // The parent's relation to KIDS is still set, so this one would close a circle and moving either
  // table would never end. A table related to itself is refused for the same reason.
  EXPECT_THROW(DBSETRELAT("PARENT", kvtest::fieldKey("NAME"), "NAME"), RuntimeError);
  EXPECT_THROW(DBSETRELAT("KIDS", kvtest::fieldKey("NAME"), "NAME"), RuntimeError);
}

TEST_F(MovementTest, RelationsChain) {
  makeNames(true, "C");
  makeNames(true, "B");
  makeNames(false, "A");
  DBSELECTAR("B");
  DBSETRELAT("C", kvtest::fieldKey("NAME"), "NAME");
  DBSELECTAR("A");
  DBSETRELAT("B", kvtest::fieldKey("NAME"), "NAME");
  // Moving A looks up BERT in B, and that move in turn has to set off B's own relation and
  // position C.
  DBGOTO(5);  // BERT
  DBSELECTAR("C");
  EXPECT_EQ(RECNO(), 5);
  EXPECT_EQ(FIELDGET(1).text(), "BERT ");
}

TEST_F(MovementTest, WorkAreasAndAliases) {
  makeNames(false, "ONE");
  makeNames(true, "TWO");
  EXPECT_EQ(SELECT(), 2);
  EXPECT_EQ(SELECT("one"), 1);
  EXPECT_EQ(SELECT("NOPE"), 0);
  EXPECT_EQ(ALIAS(), "TWO");
  EXPECT_EQ(ALIAS(1), "ONE");
  EXPECT_EQ(INDEXORD(), 1);
  EXPECT_EQ(INDEXKEY(0), "NAME");
  EXPECT_EQ(INDEXKEY(2), "");
  // Aliases are compared without regard to case, so "two" clashes with the open TWO.
  EXPECT_THROW(DBUSEAREA(true, "", path("ONE.DBF"), "two", false, false), RuntimeError);
  DBSELECTAR(1);
  // Closing empties the area but leaves it selected; the queries that follow answer with an empty
  // text or zero instead of failing.
  DBCLOSEARE();
  EXPECT_EQ(ALIAS(), "");
  EXPECT_EQ(RECNO(), 0);
  EXPECT_EQ(FCOUNT(), 0);
  DBUSEAREA(true, "", path("ONE.DBF"), "", true, true);
  EXPECT_EQ(SELECT(), 1) << "lowest free area";
  EXPECT_EQ(ALIAS(), "ONE");
  DBCLOSEALL();
  EXPECT_EQ(SELECT(), 1);
  EXPECT_EQ(SELECT("TWO"), 0);
}

}  // namespace
