// ASCIITABLE and its F2 binding in the line editor.
#include "sources/asciitable.h"

#include <algorithm>

#include "platform/console/keys.h"
#include "platform/widgets/get.h"
#include "shell/model/display.h"
#include "sources/pickers_internal.h"

namespace kv::sources {
namespace {

constexpr int kRows = 8, kCols = 32;
constexpr int kHeight = 12, kWidth = 68;
const std::string kHelpLine = "\x1A \x1B \x18 \x19 Home End   RETURN = Select  ESCape = ABORT";

// Where the chart stands and which cell is current (row and column 0-based).
struct Chart {
  int top, left;
  console::Attr attr;
  int row = 0, col = 0;

  int code() const { return row * kCols + col; }
  void show(console::Attr a) const {
    console::dispOutAt(top + row + 2, left + 2 * col + 3, std::string(1, static_cast<char>(code())), a);
  }
  void draw() const {
    console::dispBox(top, left, top + kHeight - 1, left + kWidth - 1, dialogFrame(), attr);
    console::dispOutAt(top + kHeight - 1, left + 2, kHelpLine, attr);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c)
        console::dispOutAt(top + r + 2, left + 2 * c + 3, std::string(1, static_cast<char>(r * kCols + c)), attr);
  }
  void step(int key) {
    switch (key) {
      case console::K_DOWN: row = std::min(row + 1, kRows - 1); break;
      case console::K_UP: row = std::max(row - 1, 0); break;
      case console::K_RIGHT: col = std::min(col + 1, kCols - 1); break;
      case console::K_LEFT: col = std::max(col - 1, 0); break;
      case console::K_HOME: row = col = 0; break;
      case console::K_END: row = kRows - 1, col = kCols - 1; break;
      default: break;
    }
  }
};

// Puts the chosen character into the keyboard buffer to arrive as typed. Control
// codes go as literal keys, so that a glyph such as the left arrow (27) does not
// act as Esc. NUL, line feed, carriage return and end-of-file (26) type nothing:
// they would cut the heading's line in the generated source.
void typeChosen(int code) {
  if (code == 0 || code == '\n' || code == '\r' || code == 0x1A) return;
  const bool control = code < 32 || code == 127;
  console::pushKey(control ? widgets::literalKey(static_cast<unsigned char>(code)) : code);
}

}  // namespace

int ASCIITABLE(int top, int left, int initialCode, const std::string& color) {
  const int initial = std::clamp(initialCode, 0, 255);
  const int oldShape = console::setCursor(console::SC_NONE);
  const int oldRow = console::row(), oldCol = console::col();
  Chart chart{std::max(0, std::min(top, console::maxRow() - kHeight)),
              std::max(0, std::min(left, console::maxCol() - kWidth)),
              console::firstPair(color.empty() ? "W/B" : color)};
  chart.row = initial / kCols;
  chart.col = initial % kCols;
  const int bottom = chart.top + kHeight - 1, right = chart.left + kWidth - 1;
  const std::string saved = console::saveScreen(chart.top, chart.left, bottom, right);
  {
    console::DispBatch batch;
    chart.draw();
  }

  const console::Attr highlight = console::firstPair("GR+/GR");
  int key = 0;
  while (key != console::K_ENTER && key != console::K_ESC) {
    chart.show(highlight);
    key = console::inkeyWait();
    chart.show(chart.attr);
    chart.step(key);
  }
  console::restScreen(chart.top, chart.left, bottom, right, saved);
  console::setPos(oldRow, oldCol);
  console::setCursor(oldShape);
  return key == console::K_ESC ? initial : chart.code();
}

ChartKey::ChartKey() {
  previous_ = console::setKey(console::K_F2, [] {
    std::optional<widgets::ActiveField> field = widgets::getActive();
    int code = 0;
    if (field && field->pos >= 0 && field->pos < static_cast<int>(field->buffer.size()))
      code = static_cast<unsigned char>(field->buffer[static_cast<size_t>(field->pos)]);
    typeChosen(ASCIITABLE(5, 10, code, model::byMode("W+/G,N/W", "W/N,W/W+")));
  });
}

ChartKey::~ChartKey() { console::setKey(console::K_F2, previous_); }

}  // namespace kv::sources
