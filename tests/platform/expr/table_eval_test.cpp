/*
 * Evaluates expressions against real table files, so that the evaluator, its link to the table
 * engine and the engine's own reading of records are tested together. The fixture creates two
 * tables in a scratch directory, opens them in areas 1 and 2 and leaves CUST current on its first
 * record. Tests then move the record pointer or switch areas with the kv:: calls and check that
 * expressions follow. Open tables and evaluator state are shared by the whole process, which is
 * why both are reset before and after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "expr_test_util.h"
#include "platform/date.h"
#include "platform/expr/memvars.h"
#include "platform/table/table.h"
#include "support/scratch_dir.h"

namespace {

using kv::Value;
using kvtest::expectShown;
using kvtest::raised;
namespace ex = kv::expr;
namespace fs = std::filesystem;

// Two small tables: CUST (three customers) and ORDERS (two orders).
class TableEval : public ::testing::Test {
 protected:
  // The order matters: resetEvaluator() drops the installed data source, so the link to the tables
  // can only be made after it. CUST is opened first and gets area 1, ORDERS gets area 2, and tests
  // rely on these numbers, as in (2)->QTY.
  void SetUp() override {
    kv::resetTables();
    ex::resetEvaluator();
    ex::installIntoTableEngine();
    std::string cust = (dir_ / "CUST.DBF").string();
    // addCustomer() fills these fields by position, so their order here and the FIELDPUT numbers
    // there must change together.
    kv::DBCREATE(cust, {{"CUSTNO", 'C', 6, 0}, {"NAME", 'C', 20, 0}, {"AMOUNT", 'N', 10, 2},
                        {"JOINED", 'D', 8, 0}, {"ACTIVE", 'L', 1, 0}, {"NOTES", 'M', 10, 0}});
    kv::DBUSEAREA(true, "", cust, "CUST", false, false);
    addCustomer("1000", "Alpha", 10.5, "19901214", true, "first");
    addCustomer("1001", "Beta", -3.25, "20000101", false, "");
    addCustomer("2000", "Gamma", 0, "", true, "third");
    std::string orders = (dir_ / "ORDERS.DBF").string();
    kv::DBCREATE(orders, {{"CUSTNO", 'C', 6, 0}, {"QTY", 'N', 5, 0}});
    kv::DBUSEAREA(true, "", orders, "ORDERS", false, false);
    kv::DBAPPEND();
    kv::FIELDPUT(1, Value::str("1001"));
    kv::FIELDPUT(2, Value::num(7, 5, 0));
    kv::DBAPPEND();
    kv::FIELDPUT(1, Value::str("2000"));
    kv::FIELDPUT(2, Value::num(9, 5, 0));
    // Works on the current area, so ORDERS is placed on its second record (2000, quantity 9)
    // before CUST is selected. Tests that read ORDERS through its alias expect that record.
    kv::DBGOTO(2);
    kv::DBSELECTAR("CUST");
    kv::DBGOTO(1);
  }
  // Closes the tables while the files still exist: the scratch directory is a member and is
  // destroyed only after TearDown has run.
  void TearDown() override {
    kv::resetTables();
    ex::resetEvaluator();
  }
  void addCustomer(const char* no, const char* name, double amount, const char* joined, bool active,
                   const char* notes) {
    kv::DBAPPEND();
    kv::FIELDPUT(1, Value::str(no));
    kv::FIELDPUT(2, Value::str(name));
    kv::FIELDPUT(3, Value::num(amount, 10, 2));
    // Empty text yields no day number; 0 then stores the empty date, as for the third customer.
    auto jd = kv::julianFromDtos(joined);
    kv::FIELDPUT(4, Value::date(jd ? *jd : 0));
    kv::FIELDPUT(5, Value::logical(active));
    kv::FIELDPUT(6, Value::memo(notes));
  }
  kvtest::ScratchDir scratch_{"kv_expr"};
  // Must stay below scratch_, because members are initialised in the order of their declaration
  // and this one reads it.
  const fs::path dir_ = scratch_.path();
};

// Fields keep their stored width, so CUSTNO is '1000' plus two blanks. '=' ignores those blanks
// and '==' does not, hence the pair of rows with opposite results. Names work in either case, and
// SUBS shows that a function name may be shortened. A field shows in its own width, while
// arithmetic widens the result: AMOUNT takes 10 columns, AMOUNT + 1 takes 13.
TEST_F(TableEval, FieldsReadAsTheRuntimeReadsThem) {
  expectShown({
      {"CUSTNO", "C\t1000  "},             {"name", "C\tAlpha               "},
      {"Amount", "N\t     10.50"},         {"AMOUNT + 1", "N\t        11.50"},
      {"-AMOUNT", "N\t       -10.50"},     {"JOINED", "D\t12/14/90"},
      {"ACTIVE", "L\tT"},                  {"NOTES", "M\tfirst"},
      {"CUSTNO = '1000'", "L\tT"},          {"CUSTNO == '1000'", "L\tF"},
      {"TRIM(CUSTNO) == '1000'", "L\tT"},   {"TRANSFORM(AMOUNT, '@E 999,999.99')", "C\t     10,50"},
      {"FIELD->NAME = 'Alpha'", "L\tT"},    {"RECNO()", "N\t         1"},
      {"str(recno(),6,0)", "C\t     1"},    {"SUBS(CUSTNO,2,1)", "C\t0"},
  });
  EXPECT_EQ(ex::typeOf("NOTES"), "M");
  EXPECT_EQ(ex::typeOf("JOINED"), "D");
  kv::DBGOTO(3);
  expectShown({{"JOINED", "D\t  /  /  "}, {"EMPTY(NOTES)", "L\tF"}, {"AMOUNT", "N\t      0.00"}});
  kv::DBGOTO(99);  // the phantom record: blank fields
  // Record 99 lies beyond the three that exist, so the position becomes 3 + 1 = 4.
  expectShown({{"AMOUNT", "N\t      0.00"}, {"CUSTNO", "C\t      "}, {"ACTIVE", "L\tF"},
               {"EOF()", "L\tT"}, {"RECNO()", "N\t         4"}});
}

TEST_F(TableEval, NamesResolveInTheAreaCurrentWhenTheExpressionRuns) {
  // The compiled expression keeps the name, not an area or a record. The same object gives "1000
  // " in CUST and "2000  " once ORDERS is current; binding the field at compile time would break
  // that.
  ex::Expression e = ex::compile("CUSTNO");
  EXPECT_EQ(e.evaluate().text(), "1000  ");
  kv::DBSELECTAR("ORDERS");
  EXPECT_EQ(e.evaluate().text(), "2000  ");
  ex::Expression qty = ex::compile("QTY");
  EXPECT_EQ(qty.evaluate().toDouble(), 9);
  kv::DBSELECTAR("CUST");
  // A bare name is looked up in the current area only, so QTY is unknown here although ORDERS is
  // still open.
  EXPECT_EQ(raised("QTY").subCode, 1003);
  // A field hides a memvar of the same name; M-> reaches the memvar.
  ex::setMemvar("NAME", Value::str("memvar"));
  expectShown({{"NAME = 'Alpha'", "L\tT"}, {"M->NAME", "C\tmemvar"}, {"MEMVAR->name", "C\tmemvar"}});
  // A qualifier also rules out the other kind: FIELD-> does not fall back to memvars, and M-> does
  // not find the field CUSTNO.
  EXPECT_EQ(raised("FIELD->nosuch").subCode, 1003);
  EXPECT_EQ(raised("M->custno").subCode, 1003);
}

// An alias before a name reads one field of the other area; before parentheses it makes that area
// current for the whole expression, so RECNO() gives 2, the position in ORDERS. The alias may also
// be computed, from a name in either case or from an area number.
TEST_F(TableEval, AliasesAndAliasedExpressions) {
  expectShown({
      {"ORDERS->QTY", "N\t    9"},
      {"orders->custno", "C\t2000  "},
      {"ORDERS->(RECNO())", "N\t         2"},
      {"ORDERS->(CUSTNO + '/' + STR(QTY, 2))", "C\t2000  / 9"},
      {"('orders')->QTY", "N\t    9"},
      {"(2)->QTY", "N\t    9"},
      {"ALIAS()", "C\tCUST"},
      {"SELECT('orders')", "N\t         2"},
  });
  EXPECT_EQ(kv::SELECT(), 1);  // the area is restored after alias->(...)
  // The error leaves the expression while ORDERS is selected, so the switch back must also happen
  // on the way out through an exception. Otherwise later expressions would read the wrong table.
  auto r = raised("ORDERS->(1/0)");
  EXPECT_EQ(r.description, "Zero divisor");
  EXPECT_EQ(kv::SELECT(), 1);
  EXPECT_EQ(raised("NOSUCH->QTY").operation, "NOSUCH");
  EXPECT_EQ(raised("('nosuch')->QTY").subCode, 1002);
}

TEST_F(TableEval, FieldsAreNeverWrittenByExpressions) {
  // Four routes to a write: direct assignment, a field block, a block tied to an area, and a block
  // run inside an aliased expression. Each must be refused with an error that names the field.
  for (const char* text : {"CUSTNO := 'x'", "EVAL(FIELDBLOCK('CUSTNO'), 'x')",
                           "EVAL(FIELDWBLOCK('CUSTNO', 1), 'x')", "ORDERS->(EVAL(FIELDBLOCK('CUSTNO'), 'x'))"}) {
    auto r = raised(text);
    EXPECT_EQ(r.description, "Write not allowed") << text;
    EXPECT_EQ(r.operation, "CUSTNO") << text;
  }
  // Reads past the evaluator, straight from the engine, to prove that neither table changed before
  // the error was raised.
  EXPECT_EQ(kv::FIELDGET(1).text(), "1000  ");
  kv::DBSELECTAR("ORDERS");
  EXPECT_EQ(kv::FIELDGET(1).text(), "2000  ");
  kv::DBSELECTAR("CUST");
  // Reading through the blocks still works, also with an explicit NIL.
  expectShown({{"EVAL(FIELDBLOCK('CUSTNO'), NIL)", "C\t1000  "}});
}

// FIELDWBLOCK reads area 2 while CUST stays current. FIELDPOS ignores case and the blanks around
// the name.
TEST_F(TableEval, FieldBlocksAndWorkAreaFunctions) {
  expectShown({
      {"EVAL(FIELDBLOCK('name'))", "C\tAlpha               "},
      {"EVAL(FIELDWBLOCK('QTY', 2))", "N\t    9"},
      {"FIELDNAME(3)", "C\tAMOUNT"},
      {"FIELDPOS(' amount ')", "N\t         3"},
      {"FCOUNT()", "N\t         6"},
      {"LASTREC()", "N\t         3"},
      {"DELETED()", "L\tF"},
  });
}

// The block texts the designer builds for data actions, colour actions,
// filters and relation keys compile and give what the cells show.
TEST_F(TableEval, BlocksTheDesignerBuilds) {
  auto cell = [](const std::string& text) { return ex::displayText(ex::compileBlock(text).call()); };
  EXPECT_EQ(cell("{|| CUST->NAME }"), "Alpha               ");
  EXPECT_EQ(cell("{|| '<memo>' }"), "<memo>");
  EXPECT_EQ(cell("{|| TRANSFORM(CUST->AMOUNT, \"999.99\") }"), " 10.50");
  EXPECT_EQ(cell("{|| TRANSFORM(ORDERS->QTY, \"@Z 999\") }"), "  9");
  // The inner braces are an array literal, so the parser has to match braces and must not end the
  // block at the first closing one.
  Value colours = ex::compileBlock("{|| { 3,12 } }").call();
  ASSERT_TRUE(colours.isArray());
  ASSERT_EQ(colours.items().size(), 2u);
  EXPECT_EQ(colours.items()[1].toDouble(), 12);
  // Filter conditions with and without blanks inside the braces; "=" compares
  // whole values, trailing blanks ignored.
  Value filter = ex::compileBlock("{||CUSTNO = '1000'}");
  Value spaced = ex::compileBlock("{|| CUSTNO = '1000' }");
  EXPECT_TRUE(filter.call().logicalValue());
  EXPECT_TRUE(spaced.call().logicalValue());
  // The blocks compiled above are called again after the move; a filter must test the record that
  // is current at the time of each call.
  kv::DBGOTO(2);
  EXPECT_FALSE(filter.call().logicalValue());
  EXPECT_EQ(ex::compileBlock("{||CUST->CUSTNO}").call().text(), "1001  ");
  // '10001 ' without its trailing blank is still longer than '1000'. A prefix comparison would
  // call them equal and let a wrong record through the filter.
  ex::setMemvar("C", Value::str("10001 "));
  EXPECT_FALSE(ex::compile("C = '1000'").test());
  // The unedited filter proposal, empty contents and text that would close the
  // block early do not compile into a block.
  for (const char* bad : {"{|| CUSTNO =  }", "{||  }", "{|| 1 }, {|| 2 }"}) {
    // The last text begins and ends with a brace like a real block but holds two of them, so
    // looking only at the outer characters would accept it.
    auto err = ex::catchError([&] { ex::compileBlock(bad); });
    ASSERT_TRUE(err) << bad;
    EXPECT_EQ(err->subCode, 1449) << bad;
  }
  expectShown({{"_FIELD->CUSTNO", "C\t1001  "}});
}

// Real index keys written by another program compile and give the keys that
// the index holds: walking the index yields ascending keys and seeking each
// computed key finds its record.
TEST(TableEvalFixture, RealIndexKeysCompileAndMatchTheIndex) {
  // Uses no fixture, so it has to do the resets and the installation itself.
  kv::resetTables();
  ex::resetEvaluator();
  ex::installIntoTableEngine();
  const std::string dir = std::string(KV_FIXTURES_DIR) + "/pydbfntx/";
  for (const char* index : {"NOME_IDX.ntx", "IDADE_IDX.ntx", "NASC_IDX.ntx", "CASADO_IDX.ntx"}) {
    kv::DBUSEAREA(false, "", dir + "PESSOAS.dbf", "", true, true);
    kv::DBSETINDEX(dir + index);
    // The key text comes from the index file, so the expression under test is the one the index
    // was built with.
    ex::Expression key = ex::compile(kv::INDEXKEY(0));
    std::string previous;
    int records = 0;
    for (kv::DBGOTOP(); !kv::DBEOF() && records < 200; kv::DBSKIP(1), ++records) {
      std::string k = key.evaluate().text();
      // Equal neighbours are allowed because several records may share a key. The empty start
      // value sorts before any key, so the first record passes.
      EXPECT_LE(previous, k) << index << " record " << kv::RECNO();
      previous = k;
      // Seeks at records 0, 50, 100 and 150 of the walk. With duplicate keys the seek may land on
      // another record, so the key is compared and not the record number; the walk then has to be
      // put back to where it was.
      if (records % 50 == 0) {
        long here = kv::RECNO();
        EXPECT_TRUE(kv::DBSEEK(Value::str(k))) << index << " key " << k;
        EXPECT_EQ(key.evaluate().text(), k);
        kv::DBGOTO(here);
      }
    }
    // Guards against an empty or short walk, which would pass the checks above without testing
    // much.
    EXPECT_EQ(records, 200) << index;
    kv::DBCLOSEALL();
  }
  kv::resetTables();
}

// Stored bytes another program wrote: the field reads the same by its name and
// through FIELDGET(), as the table engine's codec reads them (" 12,50" is 12).
TEST_F(TableEval, FieldNameAndFieldgetReadStoredBytesAlike) {
  std::string t = (dir_ / "RAW.DBF").string();
  kv::DBCREATE(t, {{"AMT", 'N', 6, 2}, {"DAY", 'D', 8, 0}, {"OK", 'L', 1, 0}});
  kv::DBUSEAREA(true, "", t, "RAW", false, false);
  kv::DBAPPEND();
  kv::DBCLOSEARE();
  {
    std::fstream f(t, std::ios::in | std::ios::out | std::ios::binary);
    // Skips the 32-byte header, three field descriptors of 32 bytes, the header terminator and the
    // deletion flag: 32 + 96 + 1 + 1 = 130, the first byte of AMT. The 15 bytes written next fill
    // the fields of 6, 8 and 1 exactly. The table is closed meanwhile, and the inner scope flushes
    // the stream before it is reopened.
    f.seekp(32 + 3 * 32 + 1 + 1);
    f << " 12,50" << "1990121x" << "y";
  }
  kv::DBUSEAREA(true, "", t, "RAW", false, true);
  // The comma ends the number, the 'x' makes the date invalid and therefore empty, and a
  // lower-case 'y' counts as true.
  expectShown({
      {"AMT", "N\t 12.00"},           {"FIELDGET(1)", "N\t 12.00"},
      {"DAY", "D\t  /  /  "},         {"FIELDGET(2)", "D\t  /  /  "},
      {"OK", "L\tT"},                 {"FIELDGET(3)", "L\tT"},
      {"AMT == FIELDGET(1)", "L\tT"},
  });
}

}  // namespace
