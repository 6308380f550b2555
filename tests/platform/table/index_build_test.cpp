// Index builds order every kind of key like a plain sort by (key, record):
// short and long character keys, keys that tie on their first bytes, bytes
// above 0x7F, numeric keys, expressions, and UNIQUE keeping the first record.
#include <algorithm>
#include <cstring>
#include <map>
#include <random>

#include "table_fixture.h"

using namespace kv;

namespace {

class IndexBuildTest : public kvtest::TableTest {
 protected:
  static constexpr int kRecords = 3000;
  std::vector<std::map<std::string, std::string>> rows;  // field name -> stored text
  std::vector<double> amounts;

  void SetUp() override {
    TableTest::SetUp();
    std::mt19937 rng(11);
    auto pick = [&](const char* set) { return set[rng() % std::strlen(set)]; };
    DBCREATE(path("KEYS.DBF"),
             {{"A", 'C', 1, 0}, {"B", 'C', 8, 0}, {"C", 'C', 20, 0}, {"D", 'C', 12, 0}, {"AMT", 'N', 7, 2}});
    DBUSEAREA(true, "", path("KEYS.DBF"), "", false, false);
    for (int i = 0; i < kRecords; ++i) {
      std::map<std::string, std::string> r;
      r["A"] = std::string(1, pick("CAB"));
      char b[16];
      std::snprintf(b, sizeof b, "K%07d", int(rng() % 2000));
      r["B"] = b;
      // Ties on the first 16 bytes, told apart only by the last four.
      r["C"] = std::string(1, pick("AB")) + pick("AB") + pick("AB") + std::string(13, 'X') + pick("abc") +
               pick("abc") + pick("abc") + pick("abc");
      // Every one of the first eight bytes takes 200 values (0x28..0xEF).
      r["D"] = std::string(8, char(40 + i % 200)) + pick("cab") + pick("cab") + pick("cab") + pick("cab");
      double amt = double(int(rng() % 20001) - 10000) / 100;
      amounts.push_back(amt);
      DBAPPEND();
      for (int f = 1; f <= 4; ++f) FIELDPUT(f, Value::str(r[FIELDNAME(f)]));
      FIELDPUT(5, Value::num(amt, 7, 2));
      rows.push_back(r);
    }
    DBCLOSEALL();
  }

  // Records in index order after building on keyText.
  std::vector<long> built(const std::string& keyText, bool unique) {
    DBUSEAREA(true, "", path("KEYS.DBF"), "", false, false);
    DBCREATEIND(path("K.NTX"), keyText, kvtest::fieldKey(keyText), unique);
    std::vector<long> out;
    for (DBGOTOP(); !DBEOF(); DBSKIP(1)) out.push_back(RECNO());
    DBCLOSEALL();
    return out;
  }

  // The expected order: records sorted by less(), equal keys by record.
  template <class Less, class Equal>
  static std::vector<long> expected(Less less, Equal equal, bool unique) {
    std::vector<long> recs(kRecords);
    for (int i = 0; i < kRecords; ++i) recs[size_t(i)] = i + 1;
    std::stable_sort(recs.begin(), recs.end(), less);
    if (unique) recs.erase(std::unique(recs.begin(), recs.end(), equal), recs.end());
    return recs;
  }
};

TEST_F(IndexBuildTest, CharacterKeysAndExpressionsSortByUnsignedBytesThenRecord) {
  for (const char* keyText : {"A", "b", "C", "D", "KEYS->D", "A + B"}) {
    auto keyOf = [&](long rec) {
      const auto& r = rows[size_t(rec - 1)];
      std::string t = keyText;
      if (t == "A + B") return r.at("A") + r.at("B");
      if (t.find("->") != std::string::npos) t = t.substr(t.find("->") + 2);
      t[0] = char(std::toupper(t[0]));
      return r.at(t);
    };
    auto less = [&](long x, long y) {
      std::string a = keyOf(x), b = keyOf(y);
      return std::memcmp(a.data(), b.data(), a.size()) < 0;
    };
    auto equal = [&](long x, long y) { return keyOf(x) == keyOf(y); };
    for (bool unique : {false, true})
      EXPECT_EQ(built(keyText, unique), expected(less, equal, unique)) << keyText << (unique ? " unique" : "");
  }
}

TEST_F(IndexBuildTest, NumericKeysSortByValueNegativesFirst) {
  auto less = [&](long x, long y) { return amounts[size_t(x - 1)] < amounts[size_t(y - 1)]; };
  auto equal = [&](long x, long y) { return amounts[size_t(x - 1)] == amounts[size_t(y - 1)]; };
  for (bool unique : {false, true}) EXPECT_EQ(built("AMT", unique), expected(less, equal, unique));
}

}  // namespace
