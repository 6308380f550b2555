// EDITSTRING, GETNUM and WORKINGMSG: the one-line text editor, the number prompt
// and the centred "working" message box.
#include <cmath>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/text.h"
#include "platform/widgets/get.h"
#include "sources/pickers.h"
#include "sources/pickers_internal.h"

namespace kv::sources {
namespace {

// Puts boxed dialogs over the text screen and gives back what was under them. The two prompts save
// the rectangle, run one field through READMODAL, restore, then turn Esc into nullopt. The message
// box spreads this over separate calls, so its rectangle and saved screen live in a static state
// between them.
constexpr size_t kEditWidth = 78;

struct WorkingState {
  bool shown = false;
  int top = 0, left = 0, bottom = 0, right = 0;
  std::string saved;
};

WorkingState& working() {
  static WorkingState s;
  return s;
}

}  // namespace

std::optional<std::string> EDITSTRING(const std::string& text, int row, const std::string& prompt) {
  // On an 80-column screen the frame leaves columns 1 to 78 inside, just the width of the padded
  // text. The result is padded as well, so callers trim it.
  Value var = Value::str(text::padRight(text, kEditWidth));
  const int last = console::maxCol();
  std::string saved = console::saveScreen(row, 0, row + 2, last);
  {
    console::DispBatch batch;
    console::dispBox(row, 0, row + 2, last, dialogFrame(), modeAttr("W/B", "W/N"));
    console::dispOutAt(row, 2, prompt, modeAttr("GR+/B", "W/N"));
  }
  std::vector<widgets::Get> gets{widgets::makeGet(row + 1, 1, var, "@K")};
  console::setCursor(console::SC_NORMAL);
  widgets::ReadResult r = widgets::READMODAL(gets);
  console::setCursor(console::SC_NONE);
  console::restScreen(row, 0, row + 2, last, saved);
  if (r.lastKey == console::K_ESC) return std::nullopt;
  return text::padRight(var.text(), kEditWidth);
}

std::optional<int> GETNUM(int top, int left, int number, const std::string& prompt,
                          const std::string& picture) {
  const int bottom = top + 2;
  // Leaves six columns between prompt and border: with left 10 and a 12-character prompt, the
  // prompt ends at 23 and the border is at 30.
  const int right = left + static_cast<int>(prompt.size()) + 8;
  std::string saved = console::saveScreen(top, left, bottom, right);
  std::string oldColor = console::setColor(model::byMode("W+/RB,N/W", "W/N,W/W+"));
  Value var = Value::integer(number);
  std::vector<widgets::Get> gets;
  {
    console::DispBatch batch;
    console::dispBox(top, left, bottom, right, dialogFrame(), console::standardAttr());
    gets.push_back(widgets::sayGet(top + 1, left + 2, prompt, var, picture));
  }
  console::setCursor(console::SC_NORMAL);
  widgets::ReadResult r = widgets::READMODAL(gets);
  console::setCursor(console::SC_NONE);
  console::setColor(oldColor);
  console::restScreen(top, left, bottom, right, saved);
  if (r.lastKey == console::K_ESC) return std::nullopt;
  // Halves round away from zero (2.5 gives 3); a non-numeric value falls back to the number passed
  // in.
  return static_cast<int>(std::lround(var.isNumber() ? var.toDouble() : number));
}

bool WORKINGMSG(const std::optional<std::string>& message) {
  WorkingState& w = working();
  // The old box goes first, or it would be saved as background of the next one. Clearing the state
  // makes a repeated nullopt call harmless to the screen.
  if (w.shown) {
    console::restScreen(w.top, w.left, w.bottom, w.right, w.saved);
    w = WorkingState{};
  }
  if (message) {
    // Positions are computed exactly and truncated where used.
    const double len = static_cast<double>(message->size());
    const double top = console::maxRow() / 2.0 - 2;
    // With maxCol 79 and 20 characters, left is 27.5 and right 50.5, cut to 27 and 50; the text
    // fills 29 to 48.
    const double left = console::maxCol() / 2.0 - len / 2 - 2;
    w.top = static_cast<int>(top);
    w.bottom = static_cast<int>(top + 2);
    w.left = static_cast<int>(left);
    w.right = static_cast<int>(left + len + 3);
    w.saved = console::saveScreen(w.top, w.left, w.bottom, w.right);
    w.shown = true;
    console::Attr attr = modeAttr("W+/R", "W/N");
    console::DispBatch batch;
    console::dispBox(w.top, w.left, w.bottom, w.right, dialogFrame(), attr);
    console::dispOutAt(w.top + 1, w.left + 2, *message, attr);
  }
  return true;
}

// Forgets the box without restoring it, so a later WORKINGMSG does not paint an outdated
// rectangle.
void resetWorkingMsg() { working() = WorkingState{}; }

}  // namespace kv::sources
