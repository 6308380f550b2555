/*
 * Builds the menu bar as data: titles, hot keys and one entry list for each pad, matched by
 * position. Each designer entry holds a closure that calls the designer function with a command
 * code, so the menu itself knows nothing of the commands. The closures share the caller's key
 * variable through a pointer, and the main loop reads it after the menu returns to choose between
 * going on and ending. That variable must therefore outlive the MainMenu.
 */
#include "shell/mainmenu.h"

#include "platform/console/keys.h"
#include "shell/model/commands.h"

namespace kv::shell {

namespace con = kv::console;
namespace cmd = kv::model::cmd;

namespace {

// One line of a pull-down as constant data; entriesOf turns it into a menu entry with an action.
struct Row {
  const char* text;
  int code;       // 0: a separator
  // The topic is looked up by the whole key, so a change here needs the same change in the help
  // table. The keys begin with the hot key of their pad.
  const char* helpKey;
  bool givesKey;  // the designer's answer becomes the main loop's key
  bool inPlace;   // runs with the menu on the screen; the menu stays open
};

EntryList entriesOf(std::initializer_list<Row> rows, const std::function<int(int)>& designer, int& currentKey) {
  EntryList list;
  for (const Row& r : rows) {
    // Code 0 is reserved for this, so no command may use it; the other fields of such a row are
    // ignored.
    if (r.code == 0) {
      ADDSUB(list, "", [] { return true; }, true, "");
      continue;
    }
    // Copied out of the row because the action runs after the row list is gone; a captured
    // reference to r would dangle.
    int code = r.code;
    bool givesKey = r.givesKey;
    // A pointer, so that the action writes to the caller's variable and not to a copy of its own.
    int* key = &currentKey;
    ADDSUB(
        list, r.text,
        [designer, code, givesKey, key] {
          int answer = designer(code);
          // Answers of other rows are dropped and the key keeps its value. For a row that gives
          // its key, an answer of 27 ends the main loop.
          if (givesKey) *key = answer;
          return true;
        },
        !r.inPlace, r.helpKey);
  }
  return list;
}

}  // namespace

// The eight titles, eight hot keys and eight entry lists must stay in the same order. Because F7
// and F8 are left out, F9 belongs to the seventh pad and F10 to the eighth.
MainMenu buildMainMenu(std::function<int(int)> designer, int& currentKey) {
  MainMenu m;
  m.bar = {" Help ", " File ", " Browse ", " Columns ", " Colors ", " Setup ", " Generation ", " Quit "};
  m.hotKeys = {{"F1", con::K_F1}, {"F2", con::K_F2}, {"F3", con::K_F3}, {"F4", con::K_F4}, {"F5", con::K_F5}, {"F6", con::K_F6}, {"F9", con::K_F9}, {"F10", con::K_F10}};

  EntryList help;
  // Help has a single entry without text, and its action shows the topic directly, without the
  // designer or the shared key.
  ADDSUB(help, "", [] { showHelp("F1"); return true; }, false, "");
  m.entries.push_back(std::move(help));

  // The only list with rows that hand their answer to the main loop: loading, choosing the primary
  // index and the directories. Saving does not, so its answer can't end the session.
  m.entries.push_back(entriesOf({{"Save Browse", cmd::SAVE, "F2_SAVE", false, false},
                                 {"Load Browse", cmd::LOAD, "F2_LOAD", true, false},
                                 {"", 0, "", false, false},
                                 {"Set Primary Index", cmd::SET_PRIMARY_INDEX, "F2_INDEX", true, false},
                                 {"Directories", cmd::DIRECTORIES, "F2_CONFIG", true, false}},
                                designer, currentKey));
  // Rows that name a key in their text pass that key's own code, and the main loop passes a typed
  // key to the same function. Menu and keyboard thus reach one command; the remaining rows use
  // codes from cmd.
  m.entries.push_back(entriesOf({{"Move Browse Box (Alt-M)", con::K_ALT_M, "F3_MOVE", false, false},
                                 {"Size Browse Box (Alt-S)", con::K_ALT_S, "F3_SIZE", false, false},
                                 {"", 0, "", false, false},
                                 {"Move Browse", cmd::MOVE_BROWSE, "F3_MOVEBRO", false, false},
                                 {"Size Browse", cmd::SIZE_BROWSE, "F3_SIZEBRO", false, false},
                                 {"", 0, "", false, false},
                                 {"Next Browse   (+)", '+', "F3_NEXT", false, false},
                                 {"Create Browse (Alt-N)", con::K_ALT_N, "F3_CREATE", false, false},
                                 {"Layer Browses (Alt-L)", con::K_ALT_L, "F3_LAYERS", false, false},
                                 {"", 0, "", false, false},
                                 {"Filter Set", cmd::FILTER_SET, "F3_FILTER", false, false},
                                 {"Relation Set", cmd::RELATION_SET, "F3_RELATE", false, false},
                                 {"", 0, "", false, false},
                                 {"Default Separators", cmd::DEFAULT_SEPARATORS, "F3_SEP", false, false},
                                 {"Clear Headers", cmd::CLEAR_HEADERS, "F3_CLEAR", false, false},
                                 {"Clear Footers", cmd::CLEAR_FOOTERS, "F3_CLEAR", false, false},
                                 {"Browse Border", cmd::BROWSE_BORDER, "F3_BORDER", false, false},
                                 {"", 0, "", false, false},
                                 {"Array Definition (Alt-Z)", con::K_ALT_Z, "F3_ARRAY", false, false}},
                                designer, currentKey));
  // Same mix of key codes and cmd codes; the spaces inside the texts line up the key names.
  m.entries.push_back(entriesOf({{"Insert Column    (Ins)", con::K_INS, "F4_INSERT", false, false},
                                 {"Append Column    (Alt-A)", con::K_ALT_A, "F4_ADD", false, false},
                                 {"Delete Column    (Del)", con::K_DEL, "F4_DELETE", false, false},
                                 {"", 0, "", false, false},
                                 {"Contents Edit", cmd::CONTENTS_EDIT, "F4_CONTENT", false, false},
                                 {"Heading Edit     (Alt-H)", con::K_ALT_H, "F4_HEADING", false, false},
                                 {"Footing Edit     (Alt-F)", con::K_ALT_F, "F4_FOOTING", false, false},
                                 {"", 0, "", false, false},
                                 {"Width of Column  (Alt-W)", con::K_ALT_W, "F4_WIDTH", false, false},
                                 {"Freeze Columns", cmd::FREEZE_COLUMNS, "F4_FREEZE", false, false},
                                 {"Picture Clause   (Alt-P)", con::K_ALT_P, "F4_PICTURE", false, false},
                                 {"", 0, "", false, false},
                                 {"Zap All Columns", cmd::ZAP_ALL_COLUMNS, "F4_ZAPCOL", false, false}},
                                designer, currentKey));
  m.entries.push_back(entriesOf({{"Default Column Color", cmd::DEFAULT_COLUMN_COLOR, "F5_DEFAULT", false, false},
                                 {"Heading & Column Color (Alt-C)", con::K_ALT_C, "F5_HEADING", false, false},
                                 {"Column Color Only      (Alt-O)", con::K_ALT_O, "F5_COLUMN", false, false},
                                 {"", 0, "", false, false},
                                 {"Inside Box Color", cmd::INSIDE_BOX_COLOR, "F5_INBOX", false, false},
                                 {"Outside Box Color", cmd::OUTSIDE_BOX_COLOR, "F5_OUTBOX", false, false}},
                                designer, currentKey));
  // The only rows that run with the menu left on the screen. Their order is relied on by
  // backTo25LinesHint, which counts the steps up to the first row, so a new or moved row needs a
  // new hint.
  m.entries.push_back(entriesOf({{"25-line Mode", cmd::MODE_25, "F6", false, true},
                                 {"43-line Mode", cmd::MODE_43, "F6", false, true},
                                 {"50-line Mode", cmd::MODE_50, "F6", false, true}},
                                designer, currentKey));
  m.entries.push_back(entriesOf({{"Action Keys  (Alt-K)", con::K_ALT_K, "F9_KEYS", false, false},
                                 {"Generate Browse", cmd::GENERATE, "F9_CODEGEN", false, false}},
                                designer, currentKey));

  EntryList quit;
  int* key = &currentKey;
  // Quit sends Esc to the designer and stores the answer: 27 ends the main loop, and another value
  // lets the session go on. It is the one action that returns false.
  ADDSUB(quit, "", [designer, key] { *key = designer(con::K_ESC); return false; }, false, "");
  m.entries.push_back(std::move(quit));
  return m;
}

// The main loop takes 0 as "no pad" and then runs the key as a designer command.
int hotKeyPad(const MainMenu& menu, int key) { return padOfHotKey(menu.hotKeys, key); }

std::vector<std::string> backTo25LinesHint(int rows) {
  // At 25 rows or fewer there is nothing to go back from, so callers must expect an empty list.
  if (rows <= 25) return {};
  // The Setup pull-down stays open on the entry just chosen; "25-line Mode" is
  // one entry above "43-line Mode" and two above "50-line Mode". Opened anew with
  // F6, the pull-down starts on it.
  const std::string ups = rows == 43 ? "Up, Enter" : "Up, Up, Enter";
  return {"To go back to 25 lines: " + ups + " while the Setup menu is open,", "or F6, Enter once it is closed."};
}

}  // namespace kv::shell
