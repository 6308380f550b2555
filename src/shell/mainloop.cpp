#include "shell/mainloop.h"

#include "designer/designer.h"
#include "designer/dynabox.h"
#include "persist/config.h"
#include "platform/console/console.h"
#include "platform/expr/expr.h"
#include "platform/expr/settings.h"
#include "platform/table/table.h"
#include "platform/error.h"
#include "platform/widgets/alert.h"
#include "platform/widgets/get.h"
#include "shell/help.h"
#include "shell/mainmenu.h"
#include "shell/model/display.h"

namespace kv::shell {

namespace con = kv::console;

namespace {

struct SavedConsole {
  std::string screen;
  int row;
  int rows;
};

SavedConsole saveConsole() {
  return {con::saveScreen(0, 0, con::maxRow(), con::maxCol()), con::row(), con::maxRow() + 1};
}

void restoreConsole(const SavedConsole& s) {
  kv::DBCLOSEALL();
  con::setMode(s.rows, 80);
  con::restScreen(0, 0, con::maxRow(), con::maxCol(), s.screen);
  con::setPos(s.row, 0);
  con::setCursor(con::SC_NORMAL);
  con::flush();
}

// Runs one designer command. An error that escaped the command (a table changed
// on disk by another program, say) is shown in an alert instead of ending the
// program; the answer is then 0, or 27 when the design has no window.
int runCommand(int code, std::optional<std::string> table = std::nullopt,
               std::optional<std::string> index = std::nullopt) {
  try {
    return designer::KESTROVANE(code, std::move(table), std::move(index));
  } catch (const kv::RuntimeError& e) {
    std::string text = e.description();
    if (!e.operation().empty()) text += ";" + e.operation();
    kv::widgets::ALERT(text, {"OK"});
    return designer::design().aBrowses.empty() ? 27 : 0;
  }
}

void runMainLoop(int currentKey) {
  MainMenu menu = buildMainMenu([](int code) { return runCommand(code); }, currentKey);
  int pad = 1;
  while (currentKey != 27) {
    if (pad == 0) {
      currentKey = con::inkeyWait();
      pad = hotKeyPad(menu, currentKey);
    }
    if (pad != 0) RKMENU(menu.bar, menu.hotKeys, menu.entries, pad, 0);
    else currentKey = runCommand(currentKey);
    pad = 0;
  }
}

}  // namespace

// Start-up settings relied on everywhere: tables opened shared (the engine's
// default), exact text comparison, no status line for the line editor, and the
// evaluator compiling index and relation keys for the engine.
void makeGlobalSettings(bool monochrome) {
  kv::expr::installIntoTableEngine();
  kv::expr::setScreenQueries({[] { return con::maxRow(); }, [] { return con::maxCol(); },
                              [] { return con::row(); }, [] { return con::col(); }});
  kv::expr::settings().exact = true;
  kv::widgets::setScoreboard(false);
  model::KVISCOLOR(con::isColor());
  if (monochrome) model::KVISCOLOR(false);
  setHelpHandler([](const std::string& key) { KESTHELP(key); });
}

void TITLESCREE() {
  const char* box = model::byMode("W+/B", "W/N");
  const char* notice = model::byMode("W/B", "W/N");
  designer::DYNABOX("S", box, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                    {{"Kestrovane v1.2", ""},
                     {"", ""},
                     {"Clipper 5.x TBrowse Creation Utility", ""},
                     {"", ""},
                     {"Copyright the Kestrovane authors", notice},
                     {"Free to use, study and change", notice}});
}

int runDesignerSession(const CommandLine& cl) {
  makeGlobalSettings(cl.monochrome);
  SavedConsole saved = saveConsole();
  con::setCursor(con::SC_NONE);
  con::clearRect(0, 0, con::maxRow(), con::maxCol(), con::standardAttr());
  con::setPos(0, 0);
  TITLESCREE();
  kv::persist::READCONFIG();
  con::setColor("W/N");
  con::clearRect(0, 0, con::maxRow(), con::maxCol(), con::standardAttr());
  con::setPos(0, 0);
  runMainLoop(runCommand(305, cl.table, cl.index));
  restoreConsole(saved);
  return 0;
}

}  // namespace kv::shell
