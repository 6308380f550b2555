// Layout, drawing and keys of the alert box.
#include "platform/widgets/alert.h"

#include <algorithm>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/text.h"
#include "platform/widgets/state.h"

namespace kv::widgets {
namespace {

namespace con = kv::console;

constexpr con::Attr kBoxAttr = 0x4F;            // W+/R
constexpr con::Attr kHighlightAttr = 0x1F;      // W+/B
constexpr con::Attr kMonoBoxAttr = 0x07;        // W/N
constexpr con::Attr kMonoHighlightAttr = 0x70;  // N/W
constexpr size_t kMaxButtons = 4;

// Width must be at least 1, or the hard cut would remove nothing and loop forever; alertLines sees
// to that. An empty line still adds one empty entry.
void wrapInto(std::string_view line, size_t width, std::vector<std::string>& out) {
  while (line.size() > width) {
    // The search includes the blank just past the width, so "hello world" at width 5 gives "hello"
    // and "world". The blank at the cut is dropped.
    size_t cut = line.rfind(' ', width);
    // Without a usable blank the text is cut hard: "abcdefgh" at width 3 gives "abc", "def", "gh".
    // A blank at position 0 does not count, as it would yield an empty line.
    if (cut == std::string_view::npos || cut == 0) {
      out.emplace_back(line.substr(0, width));
      line.remove_prefix(width);
    } else {
      out.emplace_back(line.substr(0, cut));
      line.remove_prefix(cut + 1);
    }
  }
  out.emplace_back(line);
}

}  // namespace

bool setAlertMonochrome(bool on) {
  const bool old = state().monochrome;
  state().monochrome = on;
  return old;
}

// Empty parts count as lines: "A;;B" gives three, and an empty message gives one.
std::vector<std::string> alertLines(std::string_view message, int width) {
  std::vector<std::string> out;
  const size_t w = static_cast<size_t>(std::max(width, 1));
  for (;;) {
    size_t semi = message.find(';');
    wrapInto(message.substr(0, semi), w, out);
    if (semi == std::string_view::npos) break;
    message.remove_prefix(semi + 1);
  }
  return out;
}

void setAlertSink(std::function<int(std::string_view)> sink) { state().alertSink = std::move(sink); }

int ALERT(std::string_view message, const std::vector<std::string>& options,
          std::string_view color, double timeoutSeconds) {
  if (state().alertSink) return state().alertSink(message);
  std::vector<std::string> buttons;
  for (const auto& o : options)
    if (!o.empty() && buttons.size() < kMaxButtons) buttons.push_back(o);
  if (buttons.empty()) buttons.push_back("Ok");

  const bool mono = state().monochrome;
  con::Attr boxAttr = mono ? kMonoBoxAttr : kBoxAttr, hiAttr = mono ? kMonoHighlightAttr : kHighlightAttr;
  if (auto a = con::nthPair(color, 1)) {
    boxAttr = *a;
    // Swaps foreground and background and drops the intensity and blink bits: 0x4F becomes 0x74.
    hiAttr = static_cast<con::Attr>(((*a & 0x07) << 4) | ((*a >> 4) & 0x07));
  }

  const std::vector<std::string> lines = alertLines(message);
  int textWidth = 0;
  for (const auto& l : lines) textWidth = std::max(textWidth, static_cast<int>(l.size()));
  // Each button has a blank on both sides and two columns between neighbours: "Yes" and "No" take
  // 5 + 4 + 2 = 11.
  int buttonsWidth = 0;
  for (const auto& b : buttons) buttonsWidth += static_cast<int>(b.size()) + 2;
  buttonsWidth += 2 * (static_cast<int>(buttons.size()) - 1);

  const int screenRows = con::maxRow() + 1, screenCols = con::maxCol() + 1;
  // Two columns are spare beside the longest text, and two more are left for the border.
  const int inner = std::min(std::max(textWidth, buttonsWidth) + 2, screenCols - 2);
  const int width = inner + 2;
  // The four extra rows are the two borders, the button row and an empty row above it. On a 25-row
  // screen one line of text gives height 5, top 10, text on row 11 and buttons on row 13.
  const int height = std::min(static_cast<int>(lines.size()) + 4, screenRows);
  const int top = (screenRows - height) / 2, left = (screenCols - width) / 2;
  const int bottom = top + height - 1, right = left + width - 1;

  // The screen under the box and the cursor come back however the box ends.
  con::SavedScreen screen(top, left, bottom, right);
  con::CursorScope hidden(con::SC_NONE);

  std::vector<int> buttonCol;
  int c = left + 1 + std::max(0, (inner - buttonsWidth) / 2);
  for (const auto& b : buttons) {
    buttonCol.push_back(c);
    // The step of 4 is the two blanks inside the button plus the gap, matching buttonsWidth.
    c += static_cast<int>(b.size()) + 4;
  }
  const int buttonRow = bottom - 1;

  auto drawButtons = [&](size_t current) {
    for (size_t i = 0; i < buttons.size(); ++i)
      con::dispOutAt(buttonRow, buttonCol[i], " " + buttons[i] + " ",
                     i == current ? hiAttr : boxAttr);
  };

  size_t current = 0;
  {
    con::DispBatch batch;
    con::dispBox(top, left, bottom, right, std::string(con::B_SINGLE) + " ", boxAttr);
    // When the box is limited by the screen height, lines that would reach the button row are left
    // out, so the buttons stay visible.
    for (size_t i = 0; i < lines.size() && top + 1 + static_cast<int>(i) < buttonRow; ++i) {
      int len = static_cast<int>(lines[i].size());
      con::dispOutAt(top + 1 + static_cast<int>(i), left + 1 + std::max(0, (inner - len) / 2),
                     lines[i].substr(0, static_cast<size_t>(inner)), boxAttr);
    }
    drawButtons(current);
  }

  for (;;) {
    int key = timeoutSeconds > 0 ? con::inkeyTimeout(timeoutSeconds) : con::inkeyWait();
    // inkeyTimeout gives 0 when the time runs out, which ends the box like Esc. The wait starts
    // afresh after each key that does not end it.
    if (key == 0 || key == con::K_ESC) return 0;
    if (key == con::K_ENTER || key == con::K_SPACE) return static_cast<int>(current) + 1;
    size_t next = current;
    if (key == con::K_LEFT || key == con::K_SH_TAB) {
      // The size is added first because the index is unsigned: from button 0 of 3 this gives 2.
      next = (current + buttons.size() - 1) % buttons.size();
    } else if (key == con::K_RIGHT || key == con::K_TAB) {
      next = (current + 1) % buttons.size();
    } else if (key > 32 && key < 256) {
      // A first letter chooses at once, without Enter; if two buttons share it, the leftmost wins.
      // Empty options were dropped above, so index 0 exists.
      for (size_t i = 0; i < buttons.size(); ++i)
        if (text::upperKey(static_cast<unsigned char>(buttons[i][0])) == text::upperKey(key))
          return static_cast<int>(i) + 1;
      continue;
    } else {
      continue;
    }
    current = next;
    drawButtons(current);
  }
}

}  // namespace kv::widgets
