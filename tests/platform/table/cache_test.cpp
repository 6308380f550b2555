// Caches and orders: an index read through a page cache far smaller than the
// index gives the same walks and seeks, switching between several open
// indexes keeps the current record, and records read out of file order see
// every change, ours and another program's.
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/table/ntx.h"
#include "table_fixture.h"

using namespace kv;

namespace {

class CacheTest : public kvtest::TableTest {
 protected:
  // 1330 keys of 46 bytes (16 a page): 87 pages on three levels.
  std::vector<std::string> makeDeepIndex() {
    DBCREATE(path("DEEP.DBF"), {{"K", 'C', 46, 0}});
    DBUSEAREA(true, "", path("DEEP.DBF"), "", false, false);
    std::vector<std::string> keys;
    for (int i = 0; i < 1330; ++i) {
      DBAPPEND();
      std::string k = std::to_string(100000 + (i * 7919) % 1330);
      FIELDPUT(1, Value::str(k));
      keys.push_back(k + std::string(46 - k.size(), ' '));
    }
    DBCREATEIND(path("DEEP.NTX"), "K", kvtest::fieldKey("K"));
    DBCLOSEALL();
    std::sort(keys.begin(), keys.end());
    return keys;
  }
};

TEST_F(CacheTest, SmallPageCacheRecyclesAndStaysWithinItsBudget) {
  std::vector<std::string> sorted = makeDeepIndex();
  for (size_t budget : {1, 3, 10, 20, 40}) {
    table::NtxFile ntx;
    ntx.open(path("DEEP.NTX"), false);
    ntx.setCacheLimit(budget);
    table::NtxCursor c;
    std::vector<std::string> forward, backward;
    for (bool on = ntx.first(c); on; on = ntx.next(c)) forward.emplace_back(ntx.key(c));
    EXPECT_EQ(forward, sorted) << budget;
    for (bool on = ntx.last(c); on; on = ntx.prev(c)) backward.emplace_back(ntx.key(c));
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, sorted) << budget;
    // Seeks in scattered order, each followed by a step on from there.
    for (size_t i = 0; i < sorted.size(); i += 37) {
      ASSERT_TRUE(ntx.seek(c, sorted[i].substr(0, 6))) << budget;
      EXPECT_EQ(ntx.key(c), sorted[i]);
      bool on = ntx.next(c);
      EXPECT_EQ(on, i + 1 < sorted.size());
      if (on) {
        EXPECT_EQ(ntx.key(c), sorted[i + 1]);
      }
    }
    EXPECT_LE(ntx.cachedPages(), budget);
  }
}

// Seeks of every length land where a sorted list of the keys says, for key
// sizes below, at and above the 8 bytes compared as one word: keys drawn from
// few letters, so many share their first 8 bytes and differ only after, and
// pages hold runs of equal keys across block and page boundaries.
TEST_F(CacheTest, SeeksOfEveryLengthFindTheFirstKeyNotBelowThem) {
  for (int k : {1, 3, 8, 9, 20}) {
    std::string f = path("S" + std::to_string(k) + ".DBF"), x = path("S" + std::to_string(k) + ".NTX");
    DBCREATE(f, {{"K", 'C', k, 0}});
    DBUSEAREA(true, "", f, "", false, false);
    std::vector<std::string> keys;
    for (int i = 0; i < 700; ++i) {
      std::string key(size_t(k), 'A');
      for (int j = 0, v = i * 7919 % 700; j < k; ++j, v /= 3) key[size_t(k - 1 - j)] = char('A' + v % 3);
      if (k > 9) key.replace(0, 8, "SAMEHEAD");
      DBAPPEND();
      FIELDPUT(1, Value::str(key));
      keys.push_back(key);
    }
    DBCREATEIND(x, "K", kvtest::fieldKey("K"));
    DBCLOSEALL();
    std::sort(keys.begin(), keys.end());

    table::NtxFile ntx;
    ntx.open(x, false);
    table::NtxCursor c;
    for (size_t len = 0; len <= size_t(k) + 1; ++len)
      for (size_t i = 0; i < keys.size(); i += 13)
        for (char last : {'A', 'B', 'D'}) {
          std::string search = keys[i].substr(0, len);
          if (!search.empty()) search.back() = last;
          auto want = std::lower_bound(keys.begin(), keys.end(), search, [&](const std::string& key, const std::string& s) {
            return key.compare(0, std::min(s.size(), key.size()), s) < 0;
          });
          bool on = ntx.seek(c, search);
          ASSERT_EQ(on, want != keys.end()) << k << " '" << search << "'";
          if (on) {
            ASSERT_EQ(ntx.key(c), *want) << k << " '" << search << "'";
          }
        }
  }
}

// Pages are read in groups with their neighbours; a damaged page that no
// walk reaches (here one appended after the index) is not reported.
TEST_F(CacheTest, DamagedPagesNoWalkReachesAreNotReported) {
  std::vector<std::string> sorted = makeDeepIndex();
  std::string bytes = kvtest::readBytes(path("DEEP.NTX"));
  std::string garbage(1024, '\xFF');
  kvtest::writeBytes(path("DEEP.NTX"), bytes + garbage);
  table::NtxFile ntx;
  ntx.open(path("DEEP.NTX"), false);
  table::NtxCursor c;
  std::vector<std::string> seen;
  for (bool on = ntx.last(c); on; on = ntx.prev(c)) seen.emplace_back(ntx.key(c));
  std::reverse(seen.begin(), seen.end());
  EXPECT_EQ(seen, sorted);
  EXPECT_LT(ntx.cachedPages(), bytes.size() / 1024);
}

TEST_F(CacheTest, EngineMovesAlikeWithATinyPageCache) {
  std::vector<std::string> sorted = makeDeepIndex();
  for (size_t budget : {size_t(2), size_t(0)}) {
    resetTables();
    setKeyCompiler(kvtest::fieldKey);
    setIndexCachePages(budget);
    DBUSEAREA(true, "", path("DEEP.DBF"), "", true, true);
    DBSETINDEX(path("DEEP.NTX"));
    std::vector<std::string> seen;
    for (DBGOTOP(); !DBEOF(); DBSKIP(1)) seen.push_back(FIELDGET(1).text());
    EXPECT_EQ(seen, sorted) << budget;
    EXPECT_TRUE(DBSEEK(Value::str("100665")));
    DBSKIP(-1);
    EXPECT_EQ(FIELDGET(1).text().substr(0, 6), "100664");
  }
}

class OrderTest : public kvtest::TableTest,
                  public ::testing::WithParamInterface<bool> {};

TEST_P(OrderTest, SwitchingOrderKeepsTheRecordAndMovesInTheNewOrder) {
  // NAME order: 4 2 5 1 3; CODE order: 3 1 4 2 5; TAG has a run of equal keys.
  struct Row { const char* name; const char* code; const char* tag; } rows[] = {
      {"DAN", "C2", "X"}, {"BEA", "C4", "Y"}, {"EVE", "C1", "X"}, {"ABE", "C3", "X"}, {"CY", "C5", "A"}};
  DBCREATE(path("P.DBF"), {{"NAME", 'C', 4, 0}, {"CODE", 'C', 2, 0}, {"TAG", 'C', 1, 0}});
  DBUSEAREA(true, "", path("P.DBF"), "", false, false);
  for (const Row& r : rows) {
    DBAPPEND();
    FIELDPUT(1, Value::str(r.name)), FIELDPUT(2, Value::str(r.code)), FIELDPUT(3, Value::str(r.tag));
  }
  for (const char* key : {"NAME", "CODE", "TAG"}) DBCREATEIND(path(std::string(key) + ".NTX"), key, kvtest::fieldKey(key));
  DBCLOSEALL();

  setIndexCachePages(1);
  DBUSEAREA(true, "", path("P.DBF"), "", GetParam(), true);
  for (const char* key : {"NAME", "CODE", "TAG"}) DBSETINDEX(path(std::string(key) + ".NTX"));
  EXPECT_EQ(INDEXORD(), 1);
  auto walk = [] {
    std::vector<long> r;
    for (DBGOTOP(); !DBEOF(); DBSKIP(1)) r.push_back(RECNO());
    return r;
  };
  EXPECT_EQ(walk(), (std::vector<long>{4, 2, 5, 1, 3}));
  EXPECT_EQ(DBSETORDER(2), 1);
  EXPECT_EQ(INDEXKEY(0), "CODE");
  EXPECT_EQ(walk(), (std::vector<long>{3, 1, 4, 2, 5}));
  EXPECT_EQ(DBSETORDER(4), 2) << "out of range leaves the order";
  EXPECT_EQ(INDEXORD(), 2);

  struct Step { int order; long from; long skip; long to; } steps[] = {
      {1, 2, 1, 5},   // NAME: BEA -> CY
      {2, 2, 1, 5},   // CODE: C4 -> C5
      {2, 2, -1, 4},  // CODE: C4 -> C3
      {0, 2, 1, 3},   // natural order
      {3, 1, 1, 3},   // TAG run X: 1 3 4 in record order
      {3, 3, 1, 4},
      {3, 3, -1, 1},
      {3, 4, 1, 2},   // last X, then Y
      {1, 1, 1, 3},   // NAME: DAN -> EVE
  };
  for (const Step& s : steps) {
    DBSETORDER(1);
    DBSEEK(Value::str(rows[s.from - 1].name));
    ASSERT_EQ(RECNO(), s.from);
    DBSETORDER(s.order);
    EXPECT_EQ(RECNO(), s.from) << "switching order does not move";
    DBSKIP(s.skip);
    EXPECT_EQ(RECNO(), s.to) << "order " << s.order << " from " << s.from << " skip " << s.skip;
  }
  DBSETORDER(2);
  EXPECT_TRUE(DBSEEK(Value::str("C3")));
  EXPECT_EQ(RECNO(), 4);
  DBSETORDER(0);
  EXPECT_THROW(DBSEEK(Value::str("C3")), RuntimeError);
}

INSTANTIATE_TEST_SUITE_P(ExclusiveAndShared, OrderTest, ::testing::Bool());

TEST_F(CacheTest, RecordsReadOutOfOrderSeeEveryChange) {
  // More records than the record cache holds, over many blocks of the block cache.
  constexpr int kRecords = 1200;
  std::string f = path("R.DBF");
  DBCREATE(f, {{"V", 'C', 1000, 0}});
  DBUSEAREA(true, "", f, "", false, false);
  for (int i = 1; i <= kRecords; ++i) DBAPPEND(), FIELDPUT(1, Value::str("r" + std::to_string(i)));
  DBCLOSEALL();

  DBUSEAREA(true, "", f, "", true, false);
  auto value = [](long rec) {
    DBGOTO(rec);
    std::string v = FIELDGET(1).text();
    return v.substr(0, v.find(' '));
  };
  for (int pass = 0; pass < 2; ++pass)
    for (long i = 0; i < kRecords; ++i) {
      long rec = (i * 7919) % kRecords + 1;
      ASSERT_EQ(value(rec), "r" + std::to_string(rec));
    }
  // Our own write, then another program's in-place change.
  EXPECT_EQ(value(700), "r700");
  FIELDPUT(1, Value::str("ours"));
  value(3);
  EXPECT_EQ(value(700), "ours");
  EXPECT_EQ(value(911), "r911");
  value(3);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // a distinct modification time
  std::string bytes = kvtest::readBytes(f);
  const int headerLen = 32 + 32 + 1, recordLen = 1001;
  bytes.replace(size_t(headerLen + (911 - 1) * recordLen + 1), 6, "theirs");
  kvtest::writeBytes(f, bytes);
  EXPECT_EQ(value(911), "theirs");
  EXPECT_EQ(value(700), "ours");
}

}  // namespace
