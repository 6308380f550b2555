// CONFIG, the configuration screen for the five directories, and the alert that
// reports configuration files that cannot be read or written.
#include "persist/config.h"
#include "persist/config_internal.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/text.h"
#include "platform/widgets/alert.h"
#include "platform/widgets/get.h"
#include "shell/model/display.h"
#include "shell/model/model.h"

namespace kv::persist {
namespace {

// A stored path is padded with blanks to this width so the field has room for typing; a
// 20-character path gets 30 blanks. Fields start at left + 2, so they end at left + 51, inside the
// border at left + 55.
constexpr int kFieldWidth = 50;

// Label i describes the setting stored under kPathKeys[i], so both lists must keep the same order.
const char* const kLabels[5] = {
    "Database Directory (*.DBF)",        "Index Directory (*.NTX)",
    "Template Directory (*.BRO)",        "Kestrovane Save Directory (*.KSV)",
    "Generated Code Directory (*.PRG)",
};

}  // namespace

void reportConfigError(const std::string& message) { widgets::ALERT(message, {"Ok"}); }

void CONFIG(int top, int left) {
  // Field i has its label at top + 2 + 3 * i and its input one row below. The last input is
  // therefore at top + 15, with one free row above the border.
  const int bottom = top + 17;
  const int right = left + 55;
  std::string saved = console::saveScreen(top, left, bottom, right);
  std::string oldColor = console::setColor(model::byMode("W+/RB,N/W", "W/N,W/W+"));
  const console::Attr box = console::standardAttr();

  std::vector<widgets::Get> gets;
  {
    console::DispBatch batch;
    console::dispBox(top, left, bottom, right, model::kSingleFrame + " ", box);
    console::dispOutAt(bottom, left + 2, "CTRL-W = Save Changes   ESC = Abort", box);
    for (int i = 0; i < 5; ++i) {
      // The callbacks run later, inside READMODAL, so they capture their own copy of the key; a
      // reference to this loop variable would dangle by then.
      const std::string key = kPathKeys[i];
      console::dispOutAt(top + 2 + 3 * i, left + 2, kLabels[i], box);
      // Each field writes its stored value when the cursor leaves it.
      gets.push_back(widgets::makeGet(
          top + 3 + 3 * i, left + 2, [key] { return Value::str(text::padRight(storedPath(key), kFieldWidth)); },
          [key](const Value& v) { setStoredPath(key, v.isText() ? v.text() : std::string()); },
          "@K!"));
    }
  }

  int shape = console::setCursor(console::SC_NORMAL);
  widgets::ReadResult r = widgets::READMODAL(gets);
  console::setCursor(shape);

  // ESC skips the question altogether. The answer 1 is the first button, "Yes".
  if (r.lastKey != console::K_ESC && widgets::ALERT("Write changes to disk?", {"Yes", "No"}) == 1)
    WRITECONFI();
  console::setColor(oldColor);
  console::restScreen(top, left, bottom, right, saved);
}

}  // namespace kv::persist
