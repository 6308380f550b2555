// Loading a design file of arbitrary bytes through the designer's Load step, on
// a memory terminal over two small tables: every input must end with a loaded
// design or an alert and the design as it was, never a crash. A design that
// loads is then moved through and redrawn.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "designer/designer.h"
#include "persist/config.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/console/memory_terminal.h"
#include "platform/expr/expr.h"
#include "platform/table/table.h"
#include "shell/model/commands.h"
#include "shell/model/display.h"

namespace {

namespace con = kv::console;

// The tables and the design file live in a scratch directory of this process:
// the Load step reads real files.
const std::string& scratch() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/kvfuzz-XXXXXX";
    return std::string(mkdtemp(tmpl)) + "/";
  }();
  return dir;
}

// CUST (NAME, CITY, AMOUNT, ACTIVE) with CUSTNAME, ORDERS (ORDNO, ITEM) with
// ORDNO: the tables the seed designs name.
void makeTables() {
  const std::string dir = scratch();
  kv::DBCREATE(dir + "CUST.DBF", {{"NAME", 'C', 12, 0}, {"CITY", 'C', 10, 0}, {"AMOUNT", 'N', 8, 2}, {"ACTIVE", 'L', 1, 0}});
  kv::DBUSEAREA(true, "", dir + "CUST.DBF", "", false, false);
  for (int i = 0; i < 5; ++i) {
    kv::DBAPPEND();
    kv::FIELDPUT(1, kv::Value::str(std::string(1, static_cast<char>('A' + i))));
    kv::FIELDPUT(3, kv::Value::num(i, 8, 2));
  }
  kv::expr::Expression name = kv::expr::compile("NAME");
  kv::DBCREATEIND(dir + "CUSTNAME.NTX", "NAME", [name] { return name.evaluate(); });
  kv::DBCLOSEARE();
  kv::DBCREATE(dir + "ORDERS.DBF", {{"ORDNO", 'N', 6, 0}, {"ITEM", 'C', 10, 0}});
  kv::DBUSEAREA(true, "", dir + "ORDERS.DBF", "", false, false);
  kv::DBAPPEND();
  kv::FIELDPUT(1, kv::Value::num(3, 6, 0));
  kv::expr::Expression ordno = kv::expr::compile("ORDNO");
  kv::DBCREATEIND(dir + "ORDNO.NTX", "ORDNO", [ordno] { return ordno.evaluate(); });
  kv::DBCLOSEARE();
}

con::MemoryTerminal* setUp() {
  kv::resetTables();
  kv::expr::installIntoTableEngine();
  makeTables();
  for (const char* k : {"KV_DBF", "KV_NTX", "KV_KSV"}) kv::persist::setStoredPath(k, scratch());
  auto terminal = std::make_unique<con::MemoryTerminal>(true);
  con::MemoryTerminal* t = terminal.get();
  con::install(std::move(terminal), 25);
  kv::model::KVISCOLOR(true);
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static con::MemoryTerminal* term = setUp();
  std::ofstream(scratch() + "F.KSV", std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  kv::designer::resetDesign();
  kv::DBCLOSEALL();
  con::setMode(25, 80);
  // The picker's only entry, then answers for any alert.
  for (int i = 0; i < 8; ++i) term->pushKey(con::K_ENTER);
  try {
    kv::designer::KESTROVANE(kv::model::cmd::LOAD);
    if (!kv::designer::design().aBrowses.empty())
      for (int key : {con::K_DOWN, con::K_PGDN, con::K_RIGHT, con::K_END, con::K_TAB, con::K_CTRL_PGUP})
        kv::designer::KESTROVANE(key);
  } catch (const con::KeysExhausted&) {
    // A dialog asked for more answers than were queued: the input is done with.
  }
  while (term->keysLeft() > 0) con::inkey();
  return 0;
}
