// Filters of table windows: Filter Set edits and applies the filter, and the
// window then shows exactly the run of records the filter is true on.
#include "fixture.h"
#include "sources/filter.h"

namespace {

using namespace kvtest;
using kv::Value;
constexpr int Enter = 13, Esc = 27;
constexpr int kFirstDataRow = 8, kLastDataRow = 19;

std::vector<int> typed(const std::string& text) {
  std::vector<int> keys(text.begin(), text.end());
  keys.push_back(Enter);
  return keys;
}

class Filter : public DesignerTest {
 protected:
  // ACCTS: CUSTNO and CITY, in natural order scrambled against the CUSTNO index;
  // three records of 1000 and one of 10001 among others.
  void SetUp() override {
    DesignerTest::SetUp();
    const std::pair<const char*, const char*> rows[] = {
        {"1001", "PARIS"}, {"1000", "ROME"}, {"0999", "PARIS"}, {"10001", "OSLO"}, {"1000", "PARIS"},
        {"2000", "LYON"},  {"1000", "BERN"}, {"0001", "KIEL"},  {"9999", "PARIS"}, {"0500", "LYON"}};
    std::vector<std::vector<Value>> values;
    for (auto [no, city] : rows) values.push_back({Value::str(no), Value::str(city)});
    makeTable("ACCTS.DBF", {{"CUSTNO", 'C', 6, 0}, {"CITY", 'C', 8, 0}}, values);
    makeIndex("ACCTS.DBF", "ACCTNO.NTX", "CUSTNO");
    makeIndex("ACCTS.DBF", "ACCTCITY.NTX", "CITY + CUSTNO");
    run(305, {}, "ACCTS.DBF", "ACCTNO");
  }
  kv::browse::TBrowse& B() { return *design().aBrowses[design().NBP - 1]; }
  // Sets the filter through the menu command, typing the whole text.
  void setFilter(const std::string& text, std::initializer_list<int> after = {}) {
    std::vector<int> keys = typed(text);
    keys.insert(keys.end(), after);
    for (int k : keys) term().pushKey(k);
    kv::designer::KESTROVANE(501);
    EXPECT_EQ(term().keysLeft(), 0u) << screen();
  }
  // The CUSTNO column of the window's data rows, blank rows left out.
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    const size_t at = term().text(kFirstDataRow - 2).find("CUSTNO");
    for (int r = kFirstDataRow; r <= kLastDataRow; ++r) {
      std::string cell = term().text(r).substr(at, 6);
      while (!cell.empty() && cell.back() == ' ') cell.pop_back();
      if (!cell.empty()) out.push_back(cell);
    }
    return out;
  }
  std::string current() {
    std::string s = kv::FIELDGET(1).text();
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  using Shown = std::vector<std::string>;
};

TEST_F(Filter, WindowShowsExactlyTheRunAndNoKeyLeavesIt) {
  setFilter("CUSTNO = '1000'");
  EXPECT_TRUE(term().wasShown("Filter Expression"));
  EXPECT_TRUE(term().wasShown("Locating first record in filter. . ."));
  EXPECT_EQ(design().aFilters[0], "CUSTNO = '1000'");
  EXPECT_EQ(shown(), (Shown{"1000", "1000", "1000"})) << screen();
  EXPECT_EQ(kv::RECNO(), 2);

  run(30);  // Ctrl-PgDn: the third of the run
  EXPECT_EQ(kv::RECNO(), 7);
  EXPECT_EQ(term().cursorRow(), kFirstDataRow + 2);
  for (int key : {24, 3, 24}) {
    run(key);
    EXPECT_EQ(kv::RECNO(), 7) << key;
  }
  run(31);  // Ctrl-PgUp: the first
  EXPECT_EQ(kv::RECNO(), 2);
  for (int key : {5, 18}) {
    run(key);
    EXPECT_EQ(kv::RECNO(), 2) << key;
  }
  EXPECT_EQ(shown(), (Shown{"1000", "1000", "1000"})) << screen();
}

TEST_F(Filter, RunsAtTheTablesEndsStopOnItsFirstAndLastRecord) {
  setFilter("CUSTNO < '0999'");  // 0001 and 0500: the first two in index order
  EXPECT_EQ(shown(), (Shown{"0001", "0500"})) << screen();
  run(30);
  EXPECT_EQ(current(), "0500");
  run(31);
  EXPECT_EQ(current(), "0001");
  run(5);
  EXPECT_EQ(current(), "0001");
  EXPECT_FALSE(kv::BOF());

  setFilter("CUSTNO > '3'");  // 9999 is the table's last record in index order
  EXPECT_EQ(shown(), (Shown{"9999"})) << screen();
  run(30);
  run(24);
  EXPECT_EQ(current(), "9999");
  EXPECT_FALSE(kv::DBEOF());
}

TEST_F(Filter, SkipsStopAtTheRunAndReportWhatTheyMoved) {
  kv::expr::Expression e = kv::expr::compile("CUSTNO = '1000'");
  kv::sources::FilterCondition c = [e] { return e.test(); };
  struct Case {
    long asked, moved, recAfter;
  } cases[] = {{5, 1, 7}, {-5, -1, 2}, {1, 1, 7}, {0, 0, 5}, {-1, -1, 2}};
  for (const Case& k : cases) {
    kv::DBGOTO(5);  // the second of the run in index order
    EXPECT_EQ(kv::sources::GONEXT(k.asked, c), k.moved) << k.asked;
    EXPECT_EQ(kv::RECNO(), k.recAfter) << k.asked;
  }
  kv::DBGOTO(5);
  kv::sources::GOBOTTOM(c);
  EXPECT_EQ(kv::RECNO(), 7);
  kv::sources::GOTOP(c);
  EXPECT_EQ(kv::RECNO(), 2);
}

// A key-range filter finds its run by a seek; it must start on the record a
// locate from the table's first record finds, or find none where that does.
TEST_F(Filter, KeyRangeFiltersStartWhereALocateFromTheTopStarts) {
  const char* filters[] = {"CUSTNO = '1000'", "custno == '1000'", "CUSTNO = '100'",          "CUSTNO = '0001'",
                           "CUSTNO = ''",     "CUSTNO = '10001'", "CUSTNO = '1000        '", "CUSTNO = 'Z'",
                           "CUSTNO = '9999'", "CUSTNO = \"1000\"", "CUSTNO = '1000' .OR. .T."};
  for (const char* f : filters) {
    kv::expr::Expression e = kv::expr::compile(f);
    kv::DBLOCATE([&] { return e.test(); });
    const long located = kv::RECNO();
    kv::DBGOTO(1);
    kv::sources::SETFILTER(f, B());
    EXPECT_EQ(kv::RECNO(), located) << f;
  }
}

TEST_F(Filter, AFilterOffTheIndexKeyShowsTheFirstGroupOfMatches) {
  setFilter("CITY = 'PARIS'");  // in CUSTNO order: 0999 PARIS, then 1000 ROME
  EXPECT_EQ(shown(), (Shown{"0999"})) << screen();
  run(24);
  EXPECT_EQ(current(), "0999");
}

TEST_F(Filter, ClearingTheFilterReinstallsTheWindowsOwnMovement) {
  setFilter("CUSTNO = '1000'");
  ASSERT_TRUE(kv::sources::hasFilteredMovement(B()));
  setFilter(" ");
  EXPECT_EQ(design().aFilters[0], "");
  EXPECT_FALSE(kv::sources::hasFilteredMovement(B()));
  run(31);
  EXPECT_EQ(shown().size(), 10u) << screen();
  run(30);
  EXPECT_EQ(current(), "9999");
}

TEST_F(Filter, EscKeepsTheOldFilterAndStartsItsRunAgain) {
  setFilter("CUSTNO = '1000'");
  run(30);
  ASSERT_EQ(kv::RECNO(), 7);
  run(501, {Esc});
  EXPECT_EQ(design().aFilters[0], "CUSTNO = '1000'");
  EXPECT_EQ(kv::RECNO(), 2);
  EXPECT_EQ(shown(), (Shown{"1000", "1000", "1000"})) << screen();
}

TEST_F(Filter, ANewFilterIsProposedFromTheIndexKey) {
  term().pushKeys({Esc});
  kv::designer::KESTROVANE(501);
  EXPECT_TRUE(term().wasShown("CUSTNO = ")) << screen();
  EXPECT_EQ(design().aFilters[0], "");
}

TEST_F(Filter, NoRecordInTheFilterShowsAnEmptyWindow) {
  setFilter("CUSTNO = '5555'");
  EXPECT_EQ(shown(), Shown{}) << screen();
  for (int key : {24, 30, 3, 31, 5}) {
    run(key);
    EXPECT_TRUE(kv::DBEOF()) << key;
    EXPECT_EQ(shown(), Shown{}) << key << "\n" << screen();
  }
}

TEST_F(Filter, WithoutAnIndexTheFilterIsRefused) {
  run(520, {Enter});  // Set Primary Index: "<no index>"
  run(501, {Enter});
  EXPECT_TRUE(term().wasShown("Filter requires an active index"));
  EXPECT_FALSE(term().wasShown("Filter Expression"));
  EXPECT_EQ(design().aFilters[0], "");
}

// Bad filters: an alert says what is wrong and nothing reaches the main loop.
// A text that cannot be evaluated here is kept for the generated program.
TEST_F(Filter, BadFiltersAreReportedAndTheWindowStaysUnfiltered) {
  struct Case {
    const char* text;
    const char* alert;
    const char* kept;
  } cases[] = {
      {"CUSTNO = = '1000'", "Filter expression does not compile", "CUSTNO = '1000'"},
      {"CUSTNO", "CUSTNO gives type C", "CUSTNO = '1000'"},
      {"CUSTNO = cWanted", "Unable to evaluate filter at runtime.", "CUSTNO = cWanted"},
      // Fine on the current record (1000), a zero divisor on 0500 during the locate.
      {"100 / (VAL(CUSTNO) - 500) > 1", "Filter fails at a record: Zero divisor", "100 / (VAL(CUSTNO) - 500) > 1"},
  };
  for (const Case& c : cases) {
    setFilter("CUSTNO = '1000'");
    term().clearLog();
    setFilter(c.text, {Enter});
    EXPECT_TRUE(term().wasShown(c.alert)) << c.text << "\n" << screen();
    EXPECT_EQ(design().aFilters[0], c.kept) << c.text;
  }
  // The last text is kept and the preview unfiltered: every record is reachable.
  EXPECT_FALSE(kv::sources::hasFilteredMovement(B()));
  run(30);
  EXPECT_EQ(current(), "9999");
}

}  // namespace
