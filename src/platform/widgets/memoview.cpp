/*
 * Breaks a text into display lines and moves a cursor over them in a fixed screen window, one key
 * at a time. The text is laid out once at the start and again when wrapping is toggled; after that
 * the keys change only the cursor and the scroll offsets, which are brought back into agreement
 * before each redraw. A bound key action takes a key first, then either the viewer or the user
 * function, whose answer is turned into a viewer action.
 */
#include "platform/widgets/memoview.h"

#include <algorithm>
#include <climits>

#include "platform/console/console.h"
#include "platform/console/keys.h"

namespace kv::widgets {
namespace {

// Needs a length of at least 1, or the loop would cut nothing and not end. With length 10, "hello
// world foo" gives "hello " and "world foo": the blank at 5 is the last one that fits and stays on
// its line. A blank at position 0 counts as none, so no line consists of that blank alone.
void wrapLine(const std::string& line, size_t length, std::vector<std::string>& out) {
  std::string rest = line;
  while (rest.size() > length) {
    size_t blank = rest.find_last_of(' ', length);
    if (blank == std::string::npos || blank == 0) {
      out.push_back(rest.substr(0, length));
      rest.erase(0, length);
    } else if (blank == length) {
      // The blank stands just past the last column, so it is dropped: "hello world" at length 5
      // gives "hello" and "world".
      out.push_back(rest.substr(0, length));
      rest.erase(0, length + 1);
    } else {
      out.push_back(rest.substr(0, blank + 1));
      rest.erase(0, blank + 1);
    }
    // "hello " at length 5 leaves nothing after the cut; returning here avoids an extra empty
    // line. An empty input skips the loop and does yield one, which keeps blank lines in the text.
    if (rest.empty()) return;
  }
  out.push_back(rest);
}

class Viewer {
 public:
  // For columns 0 to 79 the window is 80 wide and the default wrap is 79, so the cursor can stand
  // after a full line without scrolling sideways.
  Viewer(std::string_view text, int top, int left, int bottom, int right, int lineLength, int tabSize)
      : text_(text), top_(top), left_(left), height_(std::max(1, bottom - top + 1)),
        width_(std::max(1, right - left + 1)),
        lineLength_(lineLength > 0 ? lineLength : std::max(1, right - left)),
        tabSize_(tabSize) {
    layout();
  }

  int line() const { return cur_ + 1; }
  int col() const { return col_; }

  // Keeps the line index, not the place in the text, so the cursor may land on other words; the
  // index is limited because unwrapping can leave fewer lines.
  void toggleWrap() {
    wrap_ = !wrap_;
    layout();
    cur_ = std::min(cur_, lastLine());
    keepVisible();
  }

  void draw() const {
    const console::Attr a = console::standardAttr();
    console::DispBatch batch;
    for (int r = 0; r < height_; ++r) {
      int i = first_ + r;
      std::string shown;
      if (i < static_cast<int>(lines_.size()) && leftCol_ < static_cast<int>(lines_[i].size()))
        shown = lines_[i].substr(leftCol_, width_);
      // Padding to the full width overwrites what the row showed before, also on rows below the
      // end of the text.
      shown.resize(width_, ' ');
      console::dispOutAt(top_ + r, left_, shown, a);
    }
    console::setPos(top_ + cur_ - first_, left_ + col_ - leftCol_);
  }

  // Last line shown in the window, at its end.
  void bottomRight() {
    cur_ = std::min(first_ + height_ - 1, lastLine());
    col_ = lineLen(cur_);
    keepVisible();
  }

  // The viewer's own action for a key; false for a key that ends the display.
  bool act(int k) {
    switch (k) {
      case console::K_DOWN:
        // While text remains below the window, Down scrolls and puts the cursor on the bottom row:
        // with 10 rows and 30 lines, the first press moves it from index 0 to 10. Up mirrors this
        // with the top row.
        if (first_ + height_ <= lastLine()) {
          ++first_;
          cur_ = first_ + height_ - 1;
        } else {
          cur_ = std::min(cur_ + 1, lastLine());
        }
        break;
      case console::K_UP:
        if (first_ > 0) {
          --first_;
          cur_ = first_;
        } else {
          cur_ = std::max(cur_ - 1, 0);
        }
        break;
      case console::K_PGDN:
        // The limit keeps the last page full: with 30 lines and 10 rows the top line goes no
        // further than index 20.
        first_ = std::min(first_ + height_, std::max(0, lastLine() - height_ + 1));
        cur_ = std::min(cur_ + height_, lastLine());
        break;
      case console::K_PGUP:
        first_ = std::max(0, first_ - height_);
        cur_ = std::max(0, cur_ - height_);
        break;
      case console::K_CTRL_PGUP: first_ = cur_ = col_ = 0; break;
      case console::K_CTRL_PGDN:
        cur_ = lastLine();
        col_ = lineLen(cur_);
        break;
      case console::K_HOME: col_ = 0; break;
      case console::K_END: col_ = lineLen(cur_); break;
      case console::K_LEFT: col_ = std::max(0, col_ - 1); break;
      // The cursor may move past the end of a short line up to the wrap length, so code that
      // indexes a line by col_ must check its size.
      case console::K_RIGHT: col_ = std::min(col_ + 1, std::max(lineLength_, lineLen(cur_))); break;
      case console::K_CTRL_LEFT: wordLeft(); break;
      case console::K_CTRL_RIGHT: wordRight(); break;
      case console::K_CTRL_HOME: cur_ = first_; break;
      case console::K_CTRL_W:
      case console::K_ESC: return false;
      default: break;
    }
    keepVisible();
    return true;
  }

 private:
  void layout() {
    lines_ = memoLines(text_, wrap_ ? lineLength_ : INT_MAX, tabSize_);
    // An empty text still gets one line, so lastLine() is at least 0 and lines_[cur_] exists.
    if (lines_.empty()) lines_.emplace_back();
  }
  int lastLine() const { return static_cast<int>(lines_.size()) - 1; }
  int lineLen(int i) const { return static_cast<int>(lines_[i].size()); }
  // Scrolls by the least amount that shows the cursor: at width 80, column 85 makes column 6 the
  // first one shown.
  void keepVisible() {
    if (cur_ < first_) first_ = cur_;
    if (cur_ > first_ + height_ - 1) first_ = cur_ - height_ + 1;
    if (col_ < leftCol_) leftCol_ = col_;
    if (col_ > leftCol_ + width_ - 1) leftCol_ = col_ - width_ + 1;
  }
  void wordRight() {
    const std::string& s = lines_[cur_];
    int n = static_cast<int>(s.size());
    int i = col_;
    while (i < n && s[i] != ' ') ++i;
    while (i < n && s[i] == ' ') ++i;
    col_ = i;
  }
  void wordLeft() {
    const std::string& s = lines_[cur_];
    // Starts one left of the cursor, or at the last character when the cursor is past the text, so
    // a cursor on a word's first letter goes to the word before. On an empty line i is -1 and the
    // result is column 0.
    int i = std::min(col_, static_cast<int>(s.size())) - 1;
    while (i > 0 && s[i] == ' ') --i;
    while (i > 0 && s[i - 1] != ' ') --i;
    col_ = std::max(i, 0);
  }

  std::string text_;
  int top_, left_, height_, width_, lineLength_, tabSize_;
  bool wrap_ = true;
  std::vector<std::string> lines_;
  int first_ = 0;    // text line shown on the window's first row (0-based)
  int cur_ = 0;      // cursor line (0-based)
  int col_ = 0;      // cursor column in the line
  int leftCol_ = 0;  // first column shown
};

// Keys the user function is asked about before the viewer acts on them.
bool configurable(int k) {
  return k == console::K_CTRL_Y || k == console::K_CTRL_T || k == console::K_CTRL_B || k == console::K_INS || k == console::K_CTRL_W ||
         k == console::K_ESC;
}

bool isOwnKey(int k) {
  switch (k) {
    case console::K_UP: case console::K_DOWN: case console::K_PGUP: case console::K_PGDN: case console::K_CTRL_PGUP:
    case console::K_CTRL_PGDN: case console::K_HOME: case console::K_END: case console::K_LEFT: case console::K_RIGHT:
    case console::K_CTRL_LEFT: case console::K_CTRL_HOME:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::vector<std::string> memoLines(std::string_view text, int lineLength, int tabSize) {
  std::vector<std::string> out;
  // The lower limit of 1 lets wrapLine() finish, and the one for tabs avoids a division by zero.
  const size_t length = lineLength > 0 ? static_cast<size_t>(lineLength) : 1;
  const size_t tab = tabSize > 0 ? static_cast<size_t>(tabSize) : 1;
  std::string line;
  auto endLine = [&] {
    wrapLine(line, length, out);
    line.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\x8D' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;  // a soft line end left by an editor: the viewer wraps again itself
      continue;
    }
    if (c == '\n') {
      endLine();
    } else if (c == '\t') {
      // At column 5 with tab size 4 this adds 3 blanks, up to column 8. Columns count from the
      // start of the unwrapped line.
      line.append(tab - line.size() % tab, ' ');
    } else if (c != '\r') {
      line += c;
    }
  }
  // A final LF adds no empty line after it, and an empty text gives no lines.
  if (!line.empty()) endLine();
  return out;
}

std::string MEMOEDIT(std::string_view text, int top, int left, int bottom, int right,
                     const MemoFunc& userFunc, int lineLength, int tabSize) {
  Viewer v(text, top, left, bottom, right, lineLength, tabSize);
  v.draw();
  if (userFunc) {
    // The start call repeats after each toggle answer, so the function must at some point answer
    // something else for the display to go on.
    for (;;) {
      int answer = userFunc(ME_INIT, v.line(), v.col());
      if (answer == ME_TOGGLEWRAP) v.toggleWrap();
      else if (answer != ME_TOGGLESCROLL && answer != console::K_INS) break;
      v.draw();
    }
    // Nothing queued: the viewer is idle before its first key too.
    if (console::nextKey() == 0) userFunc(ME_IDLE, v.line(), v.col());
  }
  for (;;) {
    int k = console::inkeyWait();
    console::setLastKey(k);
    bool going = true;
    if (const console::KeyAction* action = console::keyAction(k)) {
      console::KeyAction run = *action;
      run();
    } else if (isOwnKey(k) || !userFunc) {
      going = v.act(k);
    } else {
      int answer = userFunc(ME_UNKEY, v.line(), v.col());
      // Esc and Ctrl-W come here too: a function that answers ME_IGNORE keeps the viewer open.
      if (answer == ME_DEFAULT && configurable(k)) going = v.act(k == console::K_CTRL_B ? console::K_CTRL_RIGHT : k);
      else if (answer >= 1 && answer <= 31) going = v.act(answer);
      else if (answer == ME_WORDRIGHT) going = v.act(console::K_CTRL_RIGHT);
      else if (answer == ME_BOTTOMRIGHT) v.bottomRight();
      else if (answer == ME_TOGGLEWRAP) v.toggleWrap();
    }
    if (!going) break;
    v.draw();
    if (userFunc && console::nextKey() == 0) userFunc(ME_IDLE, v.line(), v.col());
  }
  // The caller's text is read again here, so it must stay valid while actions and the user
  // function run.
  return std::string(text);
}

}  // namespace kv::widgets
