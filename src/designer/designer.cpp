#include "designer/designer.h"

#include <algorithm>

#include "designer/actionkeys.h"
#include "designer/browsesetup.h"
#include "designer/generate.h"
#include "designer/layers.h"
#include "persist/config.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/expr/expr.h"
#include "platform/expr/memvars.h"
#include "platform/widgets/alert.h"
#include "shell/model/commands.h"
#include "sources/pickers.h"

namespace kv::designer {

namespace con = kv::console;
namespace cmd = kv::model::cmd;
using kv::browse::TBrowse;

namespace {

model::Design theDesign = model::newDesign();

// What one call has to do after its command ran.
struct Call {
  int result = 0;
  bool stabilize = false;        // bring the current browse to a stable display
  bool followRelations = false;  // the current record may have moved
};

TBrowse* currentBrowse() {
  model::Design& d = theDesign;
  if (d.NBP < 1 || d.NBP > d.windowCount()) return nullptr;
  return d.aBrowses[d.NBP - 1].get();
}

bool isArrayWindow(const TBrowse& b) { return sourceName(b) == model::kArraySource; }

// Esc / Quit: answers Esc only when the user confirms.
int confirmQuit() {
  int choice = kv::widgets::ALERT("Quit Kestrovane?", {"Yes", "No"});
  return choice == 1 ? con::K_ESC : 0;
}

void dispatch(int code, Call& call, std::optional<std::string> table, std::optional<std::string> index);

void create(Call& call, std::optional<std::string> table, std::optional<std::string> index) {
  model::Design& d = theDesign;
  const int n = d.windowCount();
  if (n > 0) {
    if (TBrowse* b = currentBrowse()) FORCESTABL(*b);
  } else {
    d.AARRAY.items().clear();
    d.NP.items().clear();
    d.NBP = 0;
  }
  model::BrowseRef browse = NEWBROWSE(d.aBoxes, d.aAreas, n + 1, d.aTables, d.aRelations, d.aFilters,
                                      std::move(table), std::move(index), d.AARRAY, d.NP,
                                      d.aArrayDefs, d.lFirstStart);
  if (d.lFirstStart) {
    // "<Load>" in the very first picker: the design comes from a file instead.
    d.aBrowses.clear();
    d.lFirstStart = false;
    dispatch(cmd::LOAD, call, std::nullopt, std::nullopt);
    return;
  }
  if (browse) {
    d.aBrowses.push_back(browse);
    d.NBP = n + 1;
    call.stabilize = true;
  }
}

// Setup's line modes run with the menu open: the rows both sizes have keep
// their contents, so the menu and the windows stay on the screen.
void switchRows(int rows) {
  const int kept = std::min(con::maxRow(), rows - 1);
  const std::string image = con::saveScreen(0, 0, kept, con::maxCol());
  if (con::setMode(rows, 80)) con::restScreen(0, 0, kept, con::maxCol(), image);
}

// Tab, "+" and "-": the window on the neighbouring layer becomes current, its
// table is selected and it is redrawn (on top of the others it overlaps).
void stepWindow(TBrowse& from, int (*step)(const std::vector<model::BoxRecord>&, int)) {
  model::Design& d = theDesign;
  from.deHilite();
  d.NBP = step(d.aBoxes, d.NBP);
  TBrowse* to = currentBrowse();
  kv::sources::SELECTDB(sourceName(*to));
  BROCONFIG(*to, &d.aBoxes[d.NBP - 1], &d.aAreas[d.NBP - 1], true);
}

// Carries out the command of one code on the current window B.
void dispatch(int code, Call& call, std::optional<std::string> table, std::optional<std::string> index) {
  model::Design& d = theDesign;
  if (code == con::K_ALT_N) return create(call, std::move(table), std::move(index));
  if (code == con::K_ESC) {
    call.result = confirmQuit();
    return;
  }
  if (code == con::K_ALT_K) {
    DEFINEKEYS(5, 10, d.aActionKeys);
    return;
  }
  if (code == cmd::GENERATE) {
    if (d.windowCount() > 0) CODEGEN(d);
    return;
  }
  if (code == cmd::DIRECTORIES) {
    kv::persist::CONFIG();
    return;
  }
  if (code == cmd::MODE_25 || code == cmd::MODE_43 || code == cmd::MODE_50) {
    switchRows(code == cmd::MODE_25 ? 25 : code == cmd::MODE_43 ? 43 : 50);
    return;
  }
  TBrowse* B = currentBrowse();
  if (!B) return;
  auto move = [&](void (TBrowse::*step)(), bool follow) {
    (B->*step)();
    call.stabilize = true;
    call.followRelations = follow;
  };
  switch (code) {
    case cmd::SET_PRIMARY_INDEX:
      SETINDEX(*B, d.aTables);
      call.stabilize = call.followRelations = true;
      break;
    case con::K_CTRL_PGUP: move(&TBrowse::goTop, true); break;
    case con::K_CTRL_PGDN: move(&TBrowse::goBottom, true); break;
    case con::K_DOWN: move(&TBrowse::down, true); break;
    case con::K_UP: move(&TBrowse::up, true); break;
    case con::K_PGUP: move(&TBrowse::pageUp, true); break;
    case con::K_PGDN: move(&TBrowse::pageDown, true); break;
    case con::K_LEFT: move(&TBrowse::left, false); break;
    case con::K_HOME: move(&TBrowse::panHome, false); break;
    case con::K_END: move(&TBrowse::panEnd, false); break;
    case con::K_RIGHT:
      if (B->colPos() < B->colCount()) {
        B->right();
        FORCESTABL(*B);
      }
      call.stabilize = true;
      break;
    case con::K_TAB:
    case '+':
      stepWindow(*B, NEXTBROWSE);
      break;
    case '-':
      stepWindow(*B, PREVBROWSE);
      break;
    case con::K_ALT_Z:
      if (!isArrayWindow(*B)) kv::widgets::ALERT("Current browse box is not an array!");
      break;
    case cmd::FILTER_SET:
      if (isArrayWindow(*B)) kv::widgets::ALERT("Unable to set a filter on an array");
      break;
    case cmd::RELATION_SET:
      if (isArrayWindow(*B)) kv::widgets::ALERT("Unable to set a relation on an array");
      break;
    default:
      break;
  }
}

// Array columns and array movement reach the preview rows by these names; a load
// may have replaced the lists, so they are shared again around every command.
void shareArrays() {
  kv::expr::setMemvar("AARRAY", theDesign.AARRAY);
  kv::expr::setMemvar("NP", theDesign.NP);
}

// Final steps: an empty design ends the program; otherwise the current browse is
// stabilized when asked and its cell highlighted, as one screen update.
int finish(const Call& call) {
  model::Design& d = theDesign;
  shareArrays();
  if (d.aBrowses.empty()) return con::K_ESC;
  TBrowse* B = currentBrowse();
  if (!B) return call.result;
  con::DispBatch batch;
  if (call.stabilize) FORCESTABL(*B);
  B->hilite();
  return call.result;
}

}  // namespace

model::Design& design() { return theDesign; }
void resetDesign() { theDesign = model::newDesign(); }

int KESTROVANE(int code, std::optional<std::string> table, std::optional<std::string> index) {
  kv::expr::installIntoTableEngine();
  shareArrays();
  Call call;
  call.result = code;
  dispatch(code, call, std::move(table), std::move(index));
  return finish(call);
}

}  // namespace kv::designer
