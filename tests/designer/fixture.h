// Test bed for the designer: a recording memory terminal, a scratch directory
// serving as table, index and design directory, and a few small tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "designer/designer.h"
#include "persist/config.h"
#include "platform/console/console.h"
#include "platform/console/memory_terminal.h"
#include "platform/expr/expr.h"
#include "platform/table/table.h"
#include "platform/widgets/get.h"
#include "shell/model/display.h"
#include "sources/pickers.h"
#include "support/recording_terminal.h"
#include "support/scratch_dir.h"
#include "support/module_reset.h"

namespace kvtest {

namespace con = kv::console;

struct FieldRow {
  std::vector<kv::Value> values;
};

class DesignerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetAllModules();
    for (const char* k : {"KV_DBF", "KV_NTX", "KV_KSV"}) kv::persist::setStoredPath(k, dir());
    term_ = &installRecordingTerminal();
    kv::model::KVISCOLOR(true);
    kv::designer::resetDesign();
  }
  void TearDown() override {
    kv::designer::resetDesign();
    kv::resetTables();
    con::shutdown();
  }

  std::string dir() const { return dir_.string() + "/"; }
  RecordingTerminal& term() { return *term_; }
  kv::model::Design& design() { return kv::designer::design(); }

  // Creates a table in the scratch directory with the given rows.
  void makeTable(const std::string& file, const std::vector<kv::FieldSpec>& fields,
                 const std::vector<std::vector<kv::Value>>& rows = {}) {
    kv::DBCREATE(dir() + file, fields);
    kv::DBUSEAREA(true, "", dir() + file, "", false, false);
    for (const auto& r : rows) {
      kv::DBAPPEND();
      for (size_t i = 0; i < r.size(); ++i) kv::FIELDPUT(static_cast<int>(i) + 1, r[i]);
    }
    kv::DBCLOSEARE();
  }
  void makeIndex(const std::string& table, const std::string& file, const std::string& key) {
    kv::DBUSEAREA(true, "", dir() + table, "", false, false);
    kv::expr::Expression e = kv::expr::compile(key);
    kv::DBCREATEIND(dir() + file, key, [e] { return e.evaluate(); });
    kv::DBCLOSEARE();
  }
  void writeFile(const std::string& file, const std::string& bytes) {
    std::ofstream(dir_ / file, std::ios::binary) << bytes;
  }

  // CUST (NAME, CITY, AMOUNT, JOINED, ACTIVE) with five records in reverse name
  // order, its index CUSTNAME on NAME, and ORDERS with the index ORDNO.
  void makeCustomers() {
    makeTable("CUST.DBF",
              {{"NAME", 'C', 12, 0}, {"CITY", 'C', 10, 0}, {"AMOUNT", 'N', 8, 2}, {"ACTIVE", 'L', 1, 0}},
              {{kv::Value::str("Eve"), kv::Value::str("Oslo"), kv::Value::num(5, 8, 2), kv::Value(true)},
               {kv::Value::str("Dan"), kv::Value::str("Rome"), kv::Value::num(4, 8, 2), kv::Value(false)},
               {kv::Value::str("Cid"), kv::Value::str("Bern"), kv::Value::num(3, 8, 2), kv::Value(true)},
               {kv::Value::str("Bob"), kv::Value::str("Kiel"), kv::Value::num(2, 8, 2), kv::Value(false)},
               {kv::Value::str("Ann"), kv::Value::str("Lyon"), kv::Value::num(1, 8, 2), kv::Value(true)}});
    makeIndex("CUST.DBF", "CUSTNAME.NTX", "NAME");
    makeTable("ORDERS.DBF", {{"ORDNO", 'N', 6, 0}, {"ITEM", 'C', 10, 0}},
              {{kv::Value::num(7, 6, 0), kv::Value::str("Pen")}, {kv::Value::num(3, 6, 0), kv::Value::str("Ink")}});
    makeIndex("ORDERS.DBF", "ORDNO.NTX", "ORDNO");
  }

  // Queues keys, runs one designer command and checks that every key was used.
  int run(int code, std::initializer_list<int> keys = {}, std::optional<std::string> table = std::nullopt,
          std::optional<std::string> index = std::nullopt) {
    term().pushKeys(keys);
    int r = kv::designer::KESTROVANE(code, std::move(table), std::move(index));
    EXPECT_EQ(term().keysLeft(), 0u) << "keys left over after command " << code << "\n" << con::dumpScreen();
    return r;
  }

  std::string screen() { return con::dumpScreen(); }

 private:
  ScratchDir scratch_{"kv-designer"};
  const std::filesystem::path dir_ = scratch_.path();
  RecordingTerminal* term_ = nullptr;
};

// The CUST window ordered by CUSTNAME, made by Create Browse as the only window.
class CustWindowTest : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    makeCustomers();
    run(305, {}, "CUST.DBF", "CUSTNAME");
  }
  kv::browse::TBrowse& B() { return *design().aBrowses[design().NBP - 1]; }
};

}  // namespace kvtest
