// Every column setting made through the designer reaches the generated program:
// the CUST window shaped with the column commands, generated with SINGLE.BRO and
// compared with the reviewed golden file tests/data/codegen/single_columns.prg
// (KV_UPDATE_GOLDEN=1 rewrites it).
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "codegen/gen_fixtures.h"
#include "designer/generate_snapshot.h"
#include "fixture.h"
#include "platform/console/keys.h"
#include "platform/date.h"
#include "shell/model/commands.h"

namespace {

using namespace kvtest;
namespace cmd = kv::model::cmd;
using K = std::vector<int>;
constexpr int Enter = con::K_ENTER, CtrlY = con::K_CTRL_Y;

K typed(const std::string& s) {
  K keys;
  for (unsigned char c : s) keys.push_back(c);
  return keys;
}
K operator+(K a, const K& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ColumnsGenerated : public DesignerTest {
 protected:
  void command(int code, const K& keys = {}) {
    for (int k : keys) term().pushKey(k);
    kv::designer::KESTROVANE(code);
    EXPECT_EQ(term().keysLeft(), 0u) << "keys left after " << code << "\n" << screen();
  }
};

TEST_F(ColumnsGenerated, HeadingsFootingsSeparatorsWidthsPicturesAndFrozenColumns) {
  makeCustomers();
  command(con::K_ALT_N, {'C', Enter, 'C', Enter});  // CUST ordered by CUSTNAME
  // NAME: a two-line heading with its own heading and column separators.
  command(con::K_ALT_H, K{CtrlY} + typed("Customer;Name") + K{Enter, CtrlY} + typed("\xCD\xD1\xCD~") +
                            K{Enter, CtrlY} + typed(" \xBA ~") + K{Enter});
  // CITY six wide; AMOUNT with a picture, a footing with its own separator, one wider.
  command(con::K_RIGHT);
  command(con::K_ALT_W, typed("6") + K{Enter});
  command(con::K_RIGHT);
  command(con::K_ALT_P, typed("999.99") + K{Enter});
  command(con::K_ALT_F, typed("Total") + K{Enter, CtrlY} + typed("\xC4\xC1\xC4~") + K{Enter});
  command(con::K_ALT_RIGHT);
  // A typed expression appended at the end, the browse's separators, one frozen column.
  command(con::K_END);
  command(con::K_ALT_A, K{Enter} + typed("UPPER(CUST->CITY)") + K{Enter});
  command(cmd::DEFAULT_SEPARATORS, K{Enter, CtrlY} + typed("\xCD~") + K{Enter, Enter});
  command(cmd::FREEZE_COLUMNS, typed("1"));
  command(con::K_HOME);
  command(con::K_RIGHT);
  command(con::K_RIGHT);
  command(con::K_RIGHT);  // ACTIVE
  command(con::K_DEL, {Enter});

  kv::codegen::GenDesign g = kv::designer::snapshotDesign(design(), 25);
  kv::codegen::fixtures::ScriptedHost host;
  host.day = *kv::julianFromCivil(1994, 3, 21);
  const std::string templ = readFile(std::string(KV_SOURCE_DIR) + "/assets/templates/SINGLE.BRO");
  ASSERT_FALSE(templ.empty());
  kv::codegen::fixtures::GenRun r = kv::codegen::fixtures::run(g, templ, host, "CUST.PRG");
  ASSERT_FALSE(r.result.error) << r.result.reason;
  std::string out;
  for (const auto& l : r.lines) out += l + "\n";
  const std::string golden = std::string(KV_TEST_DATA) + "/codegen/single_columns.prg";
  if (std::getenv("KV_UPDATE_GOLDEN")) {
    std::ofstream(golden, std::ios::binary) << out;
    return;
  }
  EXPECT_EQ(out, readFile(golden)) << "generated source differs from " << golden;
}

}  // namespace
