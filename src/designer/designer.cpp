#include "designer/designer.h"

#include <algorithm>

#include "designer/actionkeys.h"
#include "designer/boxes.h"
#include "designer/browsesetup.h"
#include "designer/columns.h"
#include "designer/colors.h"
#include "designer/designio.h"
#include "designer/generate.h"
#include "designer/layers.h"
#include "designer/updaterel.h"
#include "persist/config.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/expr/expr.h"
#include "platform/expr/memvars.h"
#include "platform/widgets/alert.h"
#include "shell/model/commands.h"
#include "sources/arrays.h"
#include "sources/filter.h"
#include "sources/pickers.h"
#include "sources/relations.h"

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
  bool reconfigure = false;      // re-lay out the current browse (BROCONFIG) in the final update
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
    // No design came of it (picker left, file refused): back to the first picker.
    if (d.aBrowses.empty()) {
      d.lFirstStart = true;
      create(call, std::nullopt, std::nullopt);
    }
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

// The row of the small dialogs that open n rows above the current window's box.
int rowAboveBox(int n) { return std::max(0, theDesign.aBoxes[theDesign.NBP - 1].nTop - n); }

// Filter Set: edits the window's filter, applies it and redraws the window.
void setFilter(TBrowse& browse, std::string& filter) {
  filter = kv::sources::GETFILTER(5, filter);
  kv::sources::SETFILTER(filter, browse);
  BROCONFIG(browse);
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
  if (code == cmd::SAVE) {
    saveBrowse(d);
    return;
  }
  if (code == cmd::LOAD) {
    loadBrowse(d);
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
  model::BoxRecord& X = d.aBoxes[d.NBP - 1];
  model::AreaRecord& A = d.aAreas[d.NBP - 1];
  auto redrawWindow = [&] { BROCONFIG(*B, &X, &A, true); };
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
      // Stabilized by the final steps, in the same screen update as the highlight.
      if (B->colPos() < B->colCount()) {
        B->right();
      } else {
        ADDCOLUMN(*B, false, d.aTables, d.aArrayDefs[d.NBP - 1], d.NBP);
        call.reconfigure = true;
      }
      call.stabilize = true;
      break;
    case con::K_INS:
    case con::K_ALT_A:
      ADDCOLUMN(*B, code == con::K_INS, d.aTables, d.aArrayDefs[d.NBP - 1], d.NBP);
      call.reconfigure = true;
      break;
    case con::K_DEL:
      call.reconfigure = DELCOLUMN(*B);
      break;
    case con::K_ALT_LEFT:
    case con::K_ALT_RIGHT: call.stabilize = WIDTH(*B, code == con::K_ALT_LEFT); break;
    case con::K_ALT_W: call.stabilize = WIDTH(*B, std::nullopt, rowAboveBox(3), 10); break;
    case cmd::FREEZE_COLUMNS: call.stabilize = FREEZE(*B, rowAboveBox(3), 10); break;
    case con::K_ALT_P: call.stabilize = PICT(*B, rowAboveBox(3), 10); break;
    case con::K_ALT_H: call.stabilize = HEADING(*B, rowAboveBox(4), 10, false); break;
    case cmd::DEFAULT_SEPARATORS: call.stabilize = SEPARATORS(*B, rowAboveBox(4), 10); break;
    case con::K_ALT_F:
      call.stabilize = HEADING(*B, std::min(d.aBoxes[d.NBP - 1].nBottom, 19), 10, true);
      break;
    case cmd::CONTENTS_EDIT:
      call.stabilize = EDITCONTEN(*B);
      call.reconfigure = true;
      break;
    case cmd::CLEAR_HEADERS:
    case cmd::CLEAR_FOOTERS:
      call.reconfigure = CLEARHEADE(code == cmd::CLEAR_FOOTERS, *B);
      break;
    case cmd::ZAP_ALL_COLUMNS:
      call.reconfigure = CLEARCOLUM(*B);
      break;
    case con::K_TAB:
    case '+':
      stepWindow(*B, NEXTBROWSE);
      break;
    case '-':
      stepWindow(*B, PREVBROWSE);
      break;
    case con::K_ALT_O:
    case con::K_ALT_C:
      COLUMNCOLO(*B, code == con::K_ALT_O);
      BROCONFIG(*B);
      break;
    case cmd::DEFAULT_COLUMN_COLOR:
      if (DEFAULTCOL(*B, X)) redrawWindow();
      break;
    case cmd::INSIDE_BOX_COLOR:
      X.cInsideColor = COLORSELEC(1, 5, " Inside Color ", X.cInsideColor);
      redrawWindow();
      break;
    case cmd::OUTSIDE_BOX_COLOR:
      X.cOutsideColor = COLORSELEC(1, 5, " Outside Color ", X.cOutsideColor);
      redrawWindow();
      break;
    case cmd::BROWSE_BORDER:
      X.cFrame = BOXSELECT(3, 20);
      redrawWindow();
      break;
    case con::K_ALT_M:
      if (MOVEBOX(d.NBP, d.aBoxes, std::nullopt, d.aAreas, d.aBrowses)) redrawWindow();
      break;
    case con::K_ALT_S:
      SIZEBOX(d.NBP, d.aBoxes, d.aBrowses, d.aAreas, std::nullopt, X.cOutsideColor);
      redrawWindow();
      break;
    case cmd::MOVE_BROWSE:
      if (MOVEBRO(A, X, X.cInsideColor)) redrawWindow();
      break;
    case cmd::SIZE_BROWSE: {
      std::vector<model::AreaRecord> companions = d.aAreas;
      SIZEBOX(d.NBP, d.aAreas, d.aBrowses, companions, ScreenRect{0, 0, X.nBottom - 1, X.nRight - 1},
              X.cInsideColor, true);
      redrawWindow();
      break;
    }
    case con::K_ALT_L:
      d.NBP = LAYERSELEC(d.aBoxes, d.aAreas, d.aBrowses);
      break;
    case con::K_ALT_Z:
      if (!isArrayWindow(*B)) {
        kv::widgets::ALERT("Current browse box is not an array!");
      } else {
        kv::sources::ARRAYSETUP(5, 2, d.aArrayDefs[d.NBP - 1], *B, d.NBP);
        kv::sources::SETARRAY(*B, d.AARRAY, d.NBP, d.aArrayDefs[d.NBP - 1], false);
        BROCONFIG(*B);
      }
      break;
    case cmd::FILTER_SET:
      if (isArrayWindow(*B)) {
        kv::widgets::ALERT("Unable to set a filter on an array");
        break;
      }
      setFilter(*B, d.aFilters[d.NBP - 1]);
      call.followRelations = true;  // the locate moved the record
      break;
    case cmd::RELATION_SET:
      if (isArrayWindow(*B)) {
        kv::widgets::ALERT("Unable to set a relation on an array");
        break;
      }
      call.stabilize = kv::sources::RELATIONS(5, 1, d.aTables, d.aRelations[d.NBP - 1]);
      call.followRelations = true;  // children now follow other relations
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
// stabilized when asked, the windows fed by its relations follow its record, and
// its cell is highlighted, as one screen update.
int finish(const Call& call) {
  model::Design& d = theDesign;
  shareArrays();
  if (d.aBrowses.empty()) return con::K_ESC;
  TBrowse* B = currentBrowse();
  if (!B) return call.result;
  con::DispBatch batch;
  if (call.reconfigure) BROCONFIG(*B);
  if (call.stabilize) FORCESTABL(*B);
  if (call.followRelations && !d.aRelations[d.NBP - 1].empty() && !d.aRelations[d.NBP - 1][0].cKeyExpr.empty() &&
      d.windowCount() > 1)
    UPDATEREL(d.aBrowses, d.aBoxes, d.NBP);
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
