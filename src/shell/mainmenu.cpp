#include "shell/mainmenu.h"

namespace kv::shell {

namespace {

struct Row {
  const char* text;
  int code;       // 0: a separator
  const char* helpKey;
  bool givesKey;  // the designer's answer becomes the main loop's key
  bool inPlace;   // runs with the menu on the screen; the menu stays open
};

EntryList entriesOf(std::initializer_list<Row> rows, const std::function<int(int)>& designer, int& currentKey) {
  EntryList list;
  for (const Row& r : rows) {
    if (r.code == 0) {
      ADDSUB(list, "", [] { return true; }, true, "");
      continue;
    }
    int code = r.code;
    bool givesKey = r.givesKey;
    int* key = &currentKey;
    ADDSUB(
        list, r.text,
        [designer, code, givesKey, key] {
          int answer = designer(code);
          if (givesKey) *key = answer;
          return true;
        },
        !r.inPlace, r.helpKey);
  }
  return list;
}

}  // namespace

MainMenu buildMainMenu(std::function<int(int)> designer, int& currentKey) {
  MainMenu m;
  m.bar = {" Help ", " File ", " Browse ", " Columns ", " Colors ", " Setup ", " Generation ", " Quit "};
  m.hotKeys = {{"F1", 28}, {"F2", -1}, {"F3", -2}, {"F4", -3}, {"F5", -4}, {"F6", -5}, {"F9", -8}, {"F10", -9}};

  EntryList help;
  ADDSUB(help, "", [] { showHelp("F1"); return true; }, false, "");
  m.entries.push_back(std::move(help));

  m.entries.push_back(entriesOf({{"Save Browse", 517, "F2_SAVE", false, false},
                                 {"Load Browse", 518, "F2_LOAD", true, false},
                                 {"", 0, "", false, false},
                                 {"Set Primary Index", 520, "F2_INDEX", true, false},
                                 {"Directories", 521, "F2_CONFIG", true, false}},
                                designer, currentKey));
  m.entries.push_back(entriesOf({{"Move Browse Box (Alt-M)", 306, "F3_MOVE", false, false},
                                 {"Size Browse Box (Alt-S)", 287, "F3_SIZE", false, false},
                                 {"", 0, "", false, false},
                                 {"Move Browse", 516, "F3_MOVEBRO", false, false},
                                 {"Size Browse", 515, "F3_SIZEBRO", false, false},
                                 {"", 0, "", false, false},
                                 {"Next Browse   (+)", 43, "F3_NEXT", false, false},
                                 {"Create Browse (Alt-N)", 305, "F3_CREATE", false, false},
                                 {"Layer Browses (Alt-L)", 294, "F3_LAYERS", false, false},
                                 {"", 0, "", false, false},
                                 {"Filter Set", 501, "F3_FILTER", false, false},
                                 {"Relation Set", 508, "F3_RELATE", false, false},
                                 {"", 0, "", false, false},
                                 {"Default Separators", 519, "F3_SEP", false, false},
                                 {"Clear Headers", 506, "F3_CLEAR", false, false},
                                 {"Clear Footers", 505, "F3_CLEAR", false, false},
                                 {"Browse Border", 510, "F3_BORDER", false, false},
                                 {"", 0, "", false, false},
                                 {"Array Definition (Alt-Z)", 300, "F3_ARRAY", false, false}},
                                designer, currentKey));
  m.entries.push_back(entriesOf({{"Insert Column    (Ins)", 22, "F4_INSERT", false, false},
                                 {"Append Column    (Alt-A)", 286, "F4_ADD", false, false},
                                 {"Delete Column    (Del)", 7, "F4_DELETE", false, false},
                                 {"", 0, "", false, false},
                                 {"Contents Edit", 507, "F4_CONTENT", false, false},
                                 {"Heading Edit     (Alt-H)", 291, "F4_HEADING", false, false},
                                 {"Footing Edit     (Alt-F)", 289, "F4_FOOTING", false, false},
                                 {"", 0, "", false, false},
                                 {"Width of Column  (Alt-W)", 273, "F4_WIDTH", false, false},
                                 {"Freeze Columns", 512, "F4_FREEZE", false, false},
                                 {"Picture Clause   (Alt-P)", 281, "F4_PICTURE", false, false},
                                 {"", 0, "", false, false},
                                 {"Zap All Columns", 522, "F4_ZAPCOL", false, false}},
                                designer, currentKey));
  m.entries.push_back(entriesOf({{"Default Column Color", 500, "F5_DEFAULT", false, false},
                                 {"Heading & Column Color (Alt-C)", 302, "F5_HEADING", false, false},
                                 {"Column Color Only      (Alt-O)", 280, "F5_COLUMN", false, false},
                                 {"", 0, "", false, false},
                                 {"Inside Box Color", 513, "F5_INBOX", false, false},
                                 {"Outside Box Color", 514, "F5_OUTBOX", false, false}},
                                designer, currentKey));
  m.entries.push_back(entriesOf({{"25-line Mode", 504, "F6", false, true},
                                 {"43-line Mode", 502, "F6", false, true},
                                 {"50-line Mode", 503, "F6", false, true}},
                                designer, currentKey));
  m.entries.push_back(entriesOf({{"Action Keys  (Alt-K)", 293, "F9_KEYS", false, false},
                                 {"Generate Browse", 511, "F9_CODEGEN", false, false}},
                                designer, currentKey));

  EntryList quit;
  int* key = &currentKey;
  ADDSUB(quit, "", [designer, key] { *key = designer(27); return false; }, false, "");
  m.entries.push_back(std::move(quit));
  return m;
}

int hotKeyPad(const MainMenu& menu, int key) { return padOfHotKey(menu.hotKeys, key); }

}  // namespace kv::shell
