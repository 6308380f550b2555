// kvdb browse: a full-screen browse of a table on the real terminal, one column
// per field, moved with the arrow, page, Home/End and Ctrl-PgUp/PgDn keys; Esc
// leaves. The table is opened read-only: browsing never changes it.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "kvdb/command.h"
#include "platform/browse/keyloop.h"
#include "platform/browse/tbrowse.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/console/ncurses_terminal.h"
#include "platform/error.h"
#include "platform/expr/expr.h"
#include "platform/table/table.h"

namespace kvdb {
namespace {

namespace con = kv::console;
namespace br = kv::browse;

br::BrowseRef tableBrowse() {
  con::setColor("W/N,N/W");
  br::BrowseRef b = br::TBROWSEDB(0, 0, con::maxRow(), con::maxCol());
  b->setHeadSep("\xC4");
  b->setColSep("\xB3");
  for (int i = 1; i <= kv::FCOUNT(); ++i) {
    std::string name = kv::FIELDNAME(i);
    const kv::FieldInfo* info = kv::fieldInfo(i);
    if (info && info->type == 'M')
      b->addColumn(br::TBCOLUMNNE(name, [] { return kv::Value::str("<memo>"); }));
    else
      b->addColumn(br::TBCOLUMNNE(name, kv::FIELDBLOCK(name)));
  }
  return b;
}

// Runs the key loop until Esc.
void browseLoop(br::TBrowse& b) {
  for (int key; (key = br::nextBrowseKey(b)) != con::K_ESC;) br::applyMoveKey(b, key, br::MoveKeys::Table);
}

int browseCommand(const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) {
    std::fprintf(stderr, "usage: kvdb browse T.DBF [I.NTX]\n");
    return 1;
  }
  kv::expr::resetEvaluator();
  kv::expr::installIntoTableEngine();
  kv::DBUSEAREA(false, "", args[0], "", true, true);
  if (args.size() == 2) kv::DBSETINDEX(args[1]);
  kv::DBGOTOP();

  con::install(std::make_unique<con::NcursesTerminal>());
  try {
    br::BrowseRef b = tableBrowse();
    browseLoop(*b);
  } catch (...) {
    con::shutdown();
    throw;
  }
  con::shutdown();
  kv::DBCLOSEALL();
  return 0;
}

const KvdbCommand command("browse", "browse T.DBF [I.NTX]", browseCommand);

}  // namespace
}  // namespace kvdb
