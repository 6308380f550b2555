// KESTHELP and MEMOFUNC: one topic of the help table KSVHELP in a window at the
// top of the screen, with a "(more)" indicator on its bottom frame line.
#include "shell/help.h"

#include <algorithm>
#include <optional>

#include "platform/console/console.h"
#include "platform/error.h"
#include "platform/os/os.h"
#include "platform/table/table.h"
#include "platform/text.h"
#include "platform/widgets/alert.h"
#include "platform/widgets/memoview.h"
#include "shell/model/display.h"
#include "shell/model/model.h"

namespace kv::shell {
namespace {

constexpr int kWrapWidth = 76;
constexpr int kMaxBottom = 20;
constexpr int kIndicatorCol = 2;
constexpr int kIndicatorCells = 11;

struct HelpState {
  int lineCount = 0;
  int overflow = 0;
  int bottomRow = 0;
  std::optional<std::string> savedPiece;  // frame cells under the indicator, kept for the run
};

HelpState& state() {
  static HelpState s;
  return s;
}

// The current directory when it holds the help table, else the first directory
// of the delivered files that does (beside the program when none does).
std::string helpDir() {
  if (os::findFile("KSVHELP.DBF")) return {};
  for (const std::string& dir : os::dataDirs())
    if (os::findFile(dir + "KSVHELP.DBF")) return dir;
  return os::programDir();
}

// Opens the help table and its index in a new area; false when either is missing,
// unreadable or lacks the fields the viewer shows. Leaves no area open on failure.
bool openHelpTable(int& titleField, int& textField) {
  const std::string dir = helpDir();
  bool opened = false;
  try {
    DBUSEAREA(true, "", dir + "KSVHELP.DBF", "", true, true);
    opened = true;
    titleField = FIELDPOS("TITLE");
    textField = FIELDPOS("DETAILS");
    const FieldInfo* text = textField ? fieldInfo(textField) : nullptr;
    if (!titleField || !text || text->type != 'M' || !tableInfo().memoAvailable) {
      DBCLOSEARE();
      return false;
    }
    DBSETINDEX(dir + "KSVHELP.NTX");
    return true;
  } catch (const RuntimeError&) {
    if (opened) {
      try {
        DBCLOSEARE();
      } catch (const RuntimeError&) {
      }
    }
    return false;
  }
}

void showTopic(const std::string& title, const std::string& text) {
  HelpState& s = state();
  s.lineCount = static_cast<int>(widgets::memoLines(text, kWrapWidth).size());
  s.bottomRow = std::min(s.lineCount + 1, kMaxBottom);
  s.overflow = s.lineCount - (s.bottomRow - 1);
  const int right = console::maxCol();

  std::string saved = console::saveScreen(0, 0, s.bottomRow, right);
  std::string oldColor = console::setColor(model::byMode("W+/RB", "W/N"));
  {
    console::DispBatch batch;
    console::dispBox(0, 0, s.bottomRow, right, model::kSingleFrame + " ", console::standardAttr());
    console::dispOutAt(0, 2, text::trimRight(title), console::firstPair("N/W"));
  }
  widgets::MEMOEDIT(text, 1, 2, s.bottomRow - 1, 77, MEMOFUNC, kWrapWidth);
  console::restScreen(0, 0, s.bottomRow, right, saved);
  console::setColor(oldColor);
}

}  // namespace

bool KESTHELP(const std::string& helpKey) {
  const int savedArea = SELECT();
  int titleField = 0, textField = 0;
  if (!openHelpTable(titleField, textField)) {
    DBSELECTAR(savedArea);
    widgets::ALERT("Help files not found", {"Ok"});
    return true;
  }
  std::optional<std::pair<std::string, std::string>> topic;
  try {
    // The key is padded to the index's key width so that "F2" cannot stop on
    // "F2_SAVE": only the whole key is a match.
    const int keySize = indexInfo(1).keySize;
    if (!helpKey.empty() && static_cast<int>(helpKey.size()) <= keySize) {
      std::string key = helpKey;
      key.resize(keySize, ' ');
      if (DBSEEK(Value::str(key)))
        topic.emplace(FIELDGET(titleField).text(), FIELDGET(textField).text());
    }
  } catch (const RuntimeError&) {
    topic.reset();
  }
  DBCLOSEARE();
  DBSELECTAR(savedArea);
  if (topic) showTopic(topic->first, topic->second);
  return true;
}

int MEMOFUNC(int mode, int line, int col) {
  (void)col;
  HelpState& s = state();
  if (mode == widgets::ME_INIT) {
    if (!s.savedPiece)
      s.savedPiece = console::saveScreen(s.bottomRow, kIndicatorCol, s.bottomRow,
                                         kIndicatorCol + kIndicatorCells - 1);
  } else if (line <= s.overflow) {
    console::dispOutAt(s.bottomRow, kIndicatorCol, "(more)", console::standardAttr());
  } else if (s.savedPiece) {
    console::restScreen(s.bottomRow, kIndicatorCol, s.bottomRow,
                        kIndicatorCol + kIndicatorCells - 1, *s.savedPiece);
  }
  return 0;
}

void resetHelp() { state() = HelpState{}; }

}  // namespace kv::shell
