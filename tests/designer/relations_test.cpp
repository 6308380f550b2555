// Relations: the relation screen, setting relations on the open tables, and
// windows on child tables following the window they hang on.
#include "designer/browsesetup.h"
#include "fixture.h"
#include "sources/relations.h"

namespace {

using namespace kvtest;
using kv::Value;
using kv::model::RelationList;
using kv::model::RelationTriple;
using kv::model::TableEntry;
constexpr int Enter = 13, Esc = 27, Down = 24, Del = 7, Right = 4, Tab = 9;

class Relations : public DesignerTest {
 protected:
  // CLIENT (index CLINO, key written in lower case) with SALES and LINES to relate.
  void SetUp() override {
    DesignerTest::SetUp();
    makeTable("CLIENT.DBF", {{"CUSTNO", 'C', 4, 0}, {"NAME", 'C', 10, 0}, {"CREDIT", 'N', 6, 0}},
              {{Value::str("C1"), Value::str("Ann"), Value::num(10, 6, 0)},
               {Value::str("C2"), Value::str("Bob"), Value::num(20, 6, 0)}});
    makeIndex("CLIENT.DBF", "CLINO.NTX", "custno");
    makeIndex("CLIENT.DBF", "CLINAME.NTX", "NAME");
    makeTable("SALES.DBF", {{"ORDNO", 'C', 4, 0}, {"CUSTNO", 'C', 4, 0}, {"TOTAL", 'N', 6, 0}},
              {{Value::str("S1"), Value::str("C2"), Value::num(5, 6, 0)},
               {Value::str("S2"), Value::str("C1"), Value::num(20, 6, 0)}});
    makeIndex("SALES.DBF", "SALENO.NTX", "ORDNO");
    makeIndex("SALES.DBF", "SALECUST.NTX", "CUSTNO");
    makeIndex("SALES.DBF", "SALETOT.NTX", "TOTAL");
    makeTable("LINES.DBF", {{"ORDNO", 'C', 4, 0}, {"PART", 'C', 6, 0}});
    run(305, {}, "CLIENT.DBF", "CLINO");
  }
  RelationList& relations() { return design().aRelations[0]; }
  static RelationTriple toSales(const std::string& key = "CLIENT->CUSTNO", const std::string& index = "SALECUST") {
    return {key, "SALES", index};
  }
  // Opens SALES with the listed indexes as a window would have it, then goes
  // back to CLIENT.
  void openSales(const std::vector<std::string>& indexes) {
    kv::DBUSEAREA(true, "", dir() + "SALES.DBF");
    for (const auto& ix : indexes) kv::DBSETINDEX(dir() + ix);
    design().aTables.push_back({"SALES", indexes});
    kv::DBSELECTAR("CLIENT");
  }
  int orderOf(const std::string& alias) {
    kv::AreaScope keep(kv::SELECT());
    kv::DBSELECTAR(alias);
    return kv::INDEXORD();
  }
};

// Keys that pick the field CUSTNO, the child SALES and the index SALECUST.
const std::initializer_list<int> kCustnoIntoSales = {Enter, 'S', Enter, 'S', Enter};

TEST_F(Relations, AWindowWithoutRelationsShowsTheFieldsAtOnceAndEscChangesNothing) {
  run(508, {Esc});
  EXPECT_TRUE(term().wasShown("CLIENT.DBF"));
  EXPECT_EQ(relations().size(), 1u);
  EXPECT_EQ(relations()[0].cKeyExpr, "");
  EXPECT_EQ(design().aTables.size(), 1u);
  EXPECT_EQ(kv::DBRELATION(1), "");
}

TEST_F(Relations, ARelationOpensItsChildAndListsItInTheTables) {
  std::vector<int> keys(kCustnoIntoSales);
  keys.push_back(Esc);
  term().pushKeys({});
  for (int k : keys) term().pushKey(k);
  kv::designer::KESTROVANE(508);
  EXPECT_EQ(term().keysLeft(), 0u) << screen();
  // The screen's three columns start at columns 3, 31 and 42.
  EXPECT_TRUE(term().wasShownAt(6, 3, "SET RELATION TO"));
  EXPECT_TRUE(term().wasShownAt(6, 31, "INTO"));
  EXPECT_TRUE(term().wasShownAt(6, 42, "INDEX"));
  EXPECT_TRUE(term().wasShownAt(8, 3, "CLIENT->CUSTNO"));
  EXPECT_TRUE(term().wasShownAt(8, 31, "SALES    \xB3 SALECUST"));
  // custno is the index key: no warning.
  EXPECT_FALSE(term().wasShown("Warning: Expression does not match index key"));

  ASSERT_EQ(relations().size(), 1u);
  EXPECT_EQ(relations()[0].cKeyExpr, "CLIENT->CUSTNO");
  EXPECT_EQ(relations()[0].cChildTable, "SALES");
  EXPECT_EQ(relations()[0].cChildIndex, "SALECUST");
  ASSERT_EQ(design().aTables.size(), 2u);
  EXPECT_EQ(design().aTables[1].cTable, "SALES");
  EXPECT_EQ(design().aTables[1].aIndexes, std::vector<std::string>{"SALECUST"});
  EXPECT_EQ(kv::ALIAS(), "CLIENT");
  EXPECT_EQ(kv::DBRELATION(1), "CLIENT->CUSTNO");
  kv::DBSELECTAR("SALES");
  EXPECT_EQ(kv::FIELDGET(1).text(), "S2  ");  // the sale of C1, the current client
}

TEST_F(Relations, AKeyThatIsNotTheIndexKeyIsStoredOnlyAfterContinue) {
  // Abort: the triple stays as it was.
  relations() = {toSales()};
  ASSERT_TRUE(kv::sources::SETRELATIO(relations(), design().aTables));
  run(508, {Enter, Enter, 'S', Enter, 'S', Down, Enter, Right, Enter, Esc});
  EXPECT_TRUE(term().wasShown("Warning: Expression does not match index key"));
  EXPECT_EQ(relations()[0].cChildIndex, "SALECUST");
  // Continue: stored.
  run(508, {Enter, Enter, 'S', Enter, 'S', Down, Enter, Enter, Esc});
  EXPECT_EQ(relations()[0].cChildIndex, "SALENO");
  EXPECT_EQ(design().aTables[1].aIndexes, (std::vector<std::string>{"SALENO", "SALECUST"}));
  EXPECT_EQ(orderOf("SALES"), 1);
}

TEST_F(Relations, ANamedIndexOfAnOpenChildBecomesItsOrderOrGoesFirst) {
  openSales({"SALENO", "SALECUST"});
  ASSERT_TRUE(kv::sources::SETRELATIO({toSales()}, design().aTables));
  EXPECT_EQ(orderOf("SALES"), 2);
  EXPECT_EQ(design().aTables[1].aIndexes, (std::vector<std::string>{"SALENO", "SALECUST"}));

  ASSERT_TRUE(kv::sources::SETRELATIO({toSales("CLIENT->CREDIT", "SALETOT")}, design().aTables));
  EXPECT_EQ(design().aTables[1].aIndexes, (std::vector<std::string>{"SALETOT", "SALENO", "SALECUST"}));
  EXPECT_EQ(orderOf("SALES"), 1);
  kv::DBSELECTAR("SALES");
  EXPECT_EQ(kv::INDEXKEY(1), "TOTAL");
  EXPECT_EQ(kv::INDEXKEY(2), "ORDNO");
  EXPECT_EQ(kv::INDEXKEY(3), "CUSTNO");
  kv::DBSELECTAR("CLIENT");
  EXPECT_EQ(kv::DBRELATION(1), "CLIENT->CREDIT");
  EXPECT_EQ(kv::DBRELATION(2), "");
  EXPECT_EQ(design().aTables.size(), 2u);
}

TEST_F(Relations, DelOnTheSecondOfThreeMakesTheThirdCurrent) {
  RelationList list = {toSales("A->ONE"), toSales("A->TWO"), toSales("A->THREE")};
  term().pushKeys({Down, Del});
  EXPECT_THROW(kv::sources::RELATIONS(5, 1, design().aTables, list), con::KeysExhausted);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].cKeyExpr, "A->THREE");
  // The current row is the second, painted in the highlighted colour.
  EXPECT_NE(term().text(9).find("A->THREE"), std::string::npos) << screen();
  EXPECT_EQ(term().attr(9, 3), *con::parseColor("N/W")) << screen();
  EXPECT_EQ(term().attr(8, 3), *con::parseColor("W+/B"));
}

TEST_F(Relations, DownPastTheLastRelationAddsOneAndEscTakesItBack) {
  relations() = {toSales()};
  term().clearLog();
  run(508, {Down, Esc, Esc});
  EXPECT_TRUE(term().wasShown("CLIENT.DBF"));  // the new relation's field list
  ASSERT_EQ(relations().size(), 1u);
  EXPECT_EQ(relations()[0].cKeyExpr, "CLIENT->CUSTNO");
  EXPECT_EQ(kv::DBRELATION(1), "CLIENT->CUSTNO");
}

TEST_F(Relations, DeletingTheOnlyRelationClearsItFromTheTables) {
  relations() = {toSales()};
  ASSERT_TRUE(kv::sources::SETRELATIO(relations(), design().aTables));
  run(508, {Del, Esc});
  EXPECT_EQ(relations()[0].cKeyExpr, "");
  EXPECT_EQ(kv::DBRELATION(1), "");
}

// Bad relations are refused with an alert naming what is wrong; the design and
// the relations set stay as they were.
TEST_F(Relations, BadRelationsAreRefusedThroughTheScreen) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    const char* alert;
  } cases[] = {
      {"index of another table", {Enter, 'S', Enter, 'C', Enter, Enter}, "Unable to open index CLINAME"},
      {"key of the wrong type", {Down, Down, Enter, 'S', Enter, 'S', Enter, Enter}, "CLIENT->CREDIT gives type N"},
      // CLINO's key custno fits SALES too, but its entries lead to CLIENT's records.
      {"index of another table, same key", {Enter, 'S', Enter, 'C', Down, Enter, Enter},
       "Its entries do not lead to the records of table SALES"},
  };
  for (const Case& c : cases) {
    term().clearLog();
    term().pushKeys({});
    for (int k : c.keys) term().pushKey(k);
    kv::designer::KESTROVANE(508);
    EXPECT_EQ(term().keysLeft(), 0u) << c.what << "\n" << screen();
    EXPECT_TRUE(term().wasShown(c.alert)) << c.what;
    EXPECT_EQ(relations()[0].cKeyExpr, "") << c.what;
    EXPECT_EQ(design().aTables.size(), 1u) << c.what;
  }
}

TEST_F(Relations, ARelationBackToItsOwnParentIsACycle) {
  openSales({"SALECUST"});
  kv::DBSELECTAR("SALES");
  ASSERT_TRUE(kv::sources::SETRELATIO({{"SALES->CUSTNO", "CLIENT", "CLINO"}}, design().aTables));
  kv::DBSELECTAR("CLIENT");
  run(508, {Enter, 'S', Enter, 'S', Enter, Enter});
  EXPECT_TRUE(term().wasShown("Relation cycle: SALES already leads back to CLIENT"));
  EXPECT_EQ(relations()[0].cKeyExpr, "");
  EXPECT_EQ(kv::DBRELATION(1), "");
}

TEST_F(Relations, SetRelationRefusesTriplesThatCannotBeSet) {
  struct Case {
    RelationTriple triple;
    const char* alert;
  } cases[] = {
      {{"CLIENT->CUSTNO", "CLIENT", "CLINO"}, "A table cannot be related to itself: CLIENT"},
      {{"CLIENT->", "SALES", "SALECUST"}, "Relation key CLIENT-> cannot be evaluated"},
      {{"CLIENT->CUSTNO", "NOSUCH", "SALECUST"}, "Unable to open table NOSUCH"},
      {{"CLIENT->CUSTNO", "../SALES", "SALECUST"}, "Not a plain file name: ../SALES"},
  };
  for (const Case& c : cases) {
    term().clearLog();
    term().pushKeys({Enter});
    EXPECT_FALSE(kv::sources::SETRELATIO({toSales(), c.triple}, design().aTables)) << c.alert;
    EXPECT_TRUE(term().wasShown(c.alert)) << c.alert;
    EXPECT_EQ(design().aTables.size(), 1u) << c.alert;
    EXPECT_EQ(kv::ALIAS(), "CLIENT");
    EXPECT_EQ(kv::SELECT("SALES"), 0) << c.alert;
  }
}

// A child window without a filter shows the related record on its first row,
// current, wherever its cursor stood before.
TEST_F(Relations, AChildWindowShowsTheRelatedRecordFirst) {
  run(305, {'S', Enter, 'S', Enter});  // SALES by CUSTNO: S2 (C1), then S1 (C2)
  auto& d = design();
  for (int b = 0; b < 2; ++b) {
    d.aBoxes[size_t(b)] = {b * 10, 0, b * 10 + 8, 79, kv::model::kSingleFrame, "W+/B", "W+/B", b + 1};
    d.aAreas[size_t(b)] = {b * 10 + 1, 1, b * 10 + 7, 78, std::string(8, ' '), "W+/B", "W+/B"};
    kv::designer::BROCONFIG(*d.aBrowses[size_t(b)], &d.aBoxes[size_t(b)], &d.aAreas[size_t(b)], true);
  }
  run(Down);  // SALES cursor on its second row
  ASSERT_EQ(d.aBrowses[1]->rowPos(), 2);
  run(Tab);   // CLIENT, on C1
  d.aRelations[0] = {toSales()};
  ASSERT_TRUE(kv::sources::SETRELATIO(d.aRelations[0], d.aTables));
  run(Down);  // C2: its sale S1
  EXPECT_EQ(d.aBrowses[1]->rowPos(), 1);
  EXPECT_NE(term().text(13).find("S1"), std::string::npos) << screen();
  EXPECT_EQ(term().text(14).find("S2"), std::string::npos) << screen();
  kv::DBSELECTAR("SALES");
  EXPECT_EQ(kv::FIELDGET(1).text(), "S1  ");
}

// customer -> orders -> items on the demo tables: each child window keeps to the
// children of its parent's current record, on every movement of the parent.
class DemoChain : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    const std::string demo = std::string(KV_BUILD_DIR) + "/demo/";
    for (const char* k : {"KV_DBF", "KV_NTX"}) kv::persist::setStoredPath(k, demo);
    const std::pair<const char*, const char*> windows[] = {
        {"CUSTOMER.DBF", "CUSTNO"}, {"ORDERS.DBF", "ORDCUST"}, {"ITEMS.DBF", "ITEMORD"}};
    for (int b = 0; b < 3; ++b) {
      run(305, {}, windows[b].first, windows[b].second);
      // Side by side bands, so every window can be read on the screen.
      auto& d = design();
      d.aBoxes[b] = {b * 8, 0, b * 8 + 7, 79, kv::model::kSingleFrame, "W+/B", "W+/B", b + 1};
      d.aAreas[b] = {b * 8 + 1, 1, b * 8 + 6, 78, std::string(8, ' '), "W+/B", "W+/B"};
      kv::designer::BROCONFIG(*d.aBrowses[b], &d.aBoxes[b], &d.aAreas[b], true);
    }
    setFilter("ORDNO = ORDERS->ORDNO");  // ITEMS: the items of the order
    run(Tab);                            // to CUSTOMER
    run(508, {Enter, 'O', Enter, 'O', Enter, Esc});
    run(Tab);  // to ORDERS
    run(508, {Enter, 'I', Enter, 'I', Enter, Esc});
    setFilter("CUSTNO = CUSTOMER->CUSTNO");  // the orders of the customer
    run(Tab);                                // to ITEMS
    run(Tab);                                // to CUSTOMER
  }
  void setFilter(const std::string& text) {
    for (char c : text) term().pushKey(c);
    term().pushKey(Enter);
    kv::designer::KESTROVANE(501);
  }
  // The screen text of window b's data rows.
  std::string shownIn(int b) {
    std::string all;
    for (int r = b * 8 + 3; r <= b * 8 + 6; ++r) all += term().text(r) + "\n";
    return all;
  }
  static bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }
};

TEST_F(DemoChain, ChildWindowsFollowTheirParentsRecord) {
  ASSERT_EQ(design().NBP, 1);
  ASSERT_EQ(design().aTables.size(), 3u);
  EXPECT_TRUE(has(shownIn(1), "O00023")) << screen();
  EXPECT_TRUE(has(shownIn(1), "O00172")) << screen();
  EXPECT_FALSE(has(shownIn(1), "O00014")) << screen();

  run(Down);  // customer C00002: orders O00014 and O00057
  EXPECT_TRUE(has(shownIn(1), "O00014")) << screen();
  EXPECT_FALSE(has(shownIn(1), "O00023")) << screen();
  const std::string items = shownIn(2);
  EXPECT_TRUE(has(items, "O00014")) << screen();
  EXPECT_FALSE(has(items, "O00057")) << screen();

  run(Tab);   // ORDERS
  run(Down);  // O00057: its items, the customer window as it was
  EXPECT_TRUE(has(shownIn(2), "O00057")) << screen();
  EXPECT_FALSE(has(shownIn(2), "O00014")) << screen();
  EXPECT_TRUE(has(shownIn(0), "C00002")) << screen();
  kv::DBSELECTAR("ORDERS");
  EXPECT_EQ(kv::FIELDGET(1).text(), "O00057");
  EXPECT_EQ(term().cursorRow(), 8 + 4);  // the second order's row keeps the highlight
}

}  // namespace
