// One reset of the module state a designer-level test starts from: no open
// table, a fresh evaluator wired to the table engine, widgets, the working
// message, the configuration (and no KV_ directory variables), no open template
// files and an empty design. Each module keeps its own reset; this calls them all,
// in the order their dependencies need.
#pragma once

#include <cstdlib>

#include "codegen/textfile.h"
#include "designer/designer.h"
#include "persist/config.h"
#include "platform/expr/expr.h"
#include "platform/table/table.h"
#include "platform/widgets/get.h"
#include "sources/pickers.h"

namespace kvtest {

inline void resetAllModules() {
  for (const char* k : kv::persist::kPathKeys) unsetenv(k);
  kv::designer::resetDesign();
  kv::codegen::resetFiles();
  kv::resetTables();
  kv::expr::resetEvaluator();
  kv::expr::installIntoTableEngine();
  kv::widgets::resetWidgets();
  kv::sources::resetWorkingMsg();
  kv::persist::resetConfig();
}

}  // namespace kvtest
