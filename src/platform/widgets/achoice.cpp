/*
 * Runs a scrolling pick list as a loop of draw, report and key. Picker holds the highlight and the
 * first visible item and moves them over the items that can be chosen; ACHOICE reads keys, turns
 * them into moves and decides when to return. With a user function, a move that hits an end or a
 * key the loop does not handle is kept in a pending mode and reported on the next pass, after the
 * redraw, so the function sees the screen up to date.
 */
#include "platform/widgets/achoice.h"

#include <algorithm>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/text.h"

namespace kv::widgets {
namespace {

// Items are numbered from 1 and 0 means "none" in the searches. After start(), cur_ stays within
// 1..count_ and inside the window that begins at first_. The items and flags are held by reference
// and must outlive the picker.
class Picker {
 public:
  Picker(int top, int left, int bottom, int right, const std::vector<std::string>& items,
         const Selectable& selectable)
      : top_(top), left_(left), height_(std::max(1, bottom - top + 1)), width_(std::max(1, right - left + 1)),
        items_(items), selectable_(selectable) {
    while (count_ < static_cast<int>(items_.size()) && !items_[count_].empty()) ++count_;
  }

  int count() const { return count_; }
  int current() const { return cur_; }
  int windowRow() const { return cur_ - first_; }

  bool canChoose(int i) const {
    if (i < 1 || i > count_) return false;
    if (const bool* all = std::get_if<bool>(&selectable_)) return *all;
    const auto& flags = std::get<std::vector<bool>>(selectable_);
    // Items beyond the end of a short flag list can be chosen.
    return i > static_cast<int>(flags.size()) || flags[i - 1];
  }
  bool anyChoosable() const { return nextSel(0) != 0; }
  int nextSel(int i) const {
    for (int j = i + 1; j <= count_; ++j)
      if (canChoose(j)) return j;
    return 0;
  }
  int prevSel(int i) const {
    for (int j = i - 1; j >= 1; --j)
      if (canChoose(j)) return j;
    return 0;
  }

  void start(int initial, int windowRow) {
    // Needs count_ of at least 1, since clamp requires its low bound not to exceed its high one;
    // ACHOICE returns earlier for an empty list.
    cur_ = std::clamp(initial, 1, count_);
    // An item that cannot be chosen passes the highlight to the next one that can, else to the
    // previous; with none at all it stays.
    if (!canChoose(cur_)) cur_ = nextSel(cur_) ? nextSel(cur_) : (prevSel(cur_) ? prevSel(cur_) : cur_);
    first_ = cur_ - std::clamp(windowRow, 0, height_ - 1);
    // The window may not run past the end of the list. With 20 items, 5 rows, item 19 and window
    // row 1, first_ goes from 18 to 16 and the item lands on row 3.
    first_ = std::clamp(first_, 1, std::max(1, count_ - height_ + 1));
    if (first_ > cur_) first_ = cur_;
    show();
  }

  void draw() const {
    const console::Attr normal = console::colorSlot(1);
    const console::Attr bar = console::colorSlot(2);
    const console::Attr dim = console::colorSlot(5);
    console::DispBatch batch;
    for (int r = 0; r < height_; ++r) {
      int i = first_ + r;
      std::string text = i <= count_ ? items_[i - 1].substr(0, width_) : std::string();
      text.resize(width_, ' ');
      console::Attr a = i > count_ ? normal : i == cur_ ? bar : canChoose(i) ? normal : dim;
      console::dispOutAt(top_ + r, left_, text, a);
    }
  }

  // Movement; each returns false when it ran into the top or the bottom.
  bool up() {
    int p = prevSel(cur_);
    if (!p) return false;
    go(p);
    return true;
  }
  bool down() {
    int n = nextSel(cur_);
    if (!n) return false;
    go(n);
    return true;
  }
  // A page keeps the highlight on the same window row where the list allows.
  bool pageUp() {
    if (!prevSel(cur_)) return false;
    int target = std::max(1, cur_ - height_);
    // An earlier choosable item is known to exist, so one of these searches finds an item above
    // the current one even when the target itself is barred.
    pageTo(canChoose(target) ? target : (prevSel(target) ? prevSel(target) : nextSel(target)));
    return true;
  }
  bool pageDown() {
    if (!nextSel(cur_)) return false;
    int target = std::min(count_, cur_ + height_);
    pageTo(canChoose(target) ? target : (nextSel(target) ? nextSel(target) : prevSel(target)));
    return true;
  }
  void firstItem() { go(nextSel(0)); }
  void lastItem() { go(prevSel(count_ + 1)); }
  void firstVisible() {
    // The search can run past the window; the highlight then stays where it is.
    int i = canChoose(first_) ? first_ : nextSel(first_);
    if (i && i <= lastShown()) go(i);
  }
  void lastVisible() {
    int last = lastShown();
    int i = canChoose(last) ? last : prevSel(last);
    if (i >= first_) go(i);
  }
  // Next choosable item after the current one whose text starts with the key's
  // letter, case-insensitive, wrapping round to the top; stays if none.
  void letter(int k) {
    if (k < 32 || k > 255) return;
    for (int step = 1; step <= count_; ++step) {
      // Steps start after the current item and end on it: with 5 items and item 4 current, the
      // order is 5, 1, 2, 3, 4.
      int i = (cur_ - 1 + step) % count_ + 1;
      if (canChoose(i) && text::upperKey(static_cast<unsigned char>(items_[i - 1][0])) == text::upperKey(k)) {
        go(i);
        return;
      }
    }
  }

 private:
  int lastShown() const { return std::min(count_, first_ + height_ - 1); }
  void go(int i) {
    // The searches return 0 for "none", which leaves the highlight alone.
    if (i < 1) return;
    cur_ = i;
    show();
  }
  void pageTo(int i) {
    // The row must be taken before cur_ changes. With 20 items and 5 rows, paging down from item 8
    // with first_ 6 gives item 13 and first_ 11, row 2 both times.
    int row = windowRow();
    cur_ = i;
    first_ = std::clamp(cur_ - row, 1, std::max(1, count_ - height_ + 1));
    show();
  }
  void show() {
    if (cur_ < first_) first_ = cur_;
    if (cur_ > first_ + height_ - 1) first_ = cur_ - height_ + 1;
  }

  int top_, left_, height_, width_;
  const std::vector<std::string>& items_;
  const Selectable& selectable_;
  int count_ = 0;
  int cur_ = 1;
  int first_ = 1;
};

// The destructor restores the old cursor shape on every way out, an exception from the user
// function included.
struct CursorHidden {
  int saved = console::setCursor(console::SC_NONE);
  ~CursorHidden() { console::setCursor(saved); }
};

}  // namespace

int ACHOICE(int top, int left, int bottom, int right, const std::vector<std::string>& items,
            const Selectable& selectable, const AchoiceFunc& userFunc, int initial, int windowRow) {
  Picker p(top, left, bottom, right, items, selectable);
  if (p.count() == 0) return 0;
  CursorHidden hidden;
  p.start(initial, windowRow);
  if (!p.anyChoosable()) {
    p.draw();
    // The user function is told once and its answer is ignored, as there is nothing to pick.
    if (userFunc) userFunc(AC_NOITEM, p.current(), p.windowRow());
    return 0;
  }

  int pending = AC_IDLE;
  bool idleDue = true;  // the user function has not been told since the last key
  for (;;) {
    p.draw();
    if (userFunc) {
      int mode = pending;
      // Idle is reported at most once per key, and only while nextKey() gives 0; -1 means no call
      // on this pass.
      if (mode == AC_IDLE && !(idleDue && console::nextKey() == 0)) mode = -1;
      if (mode >= 0) {
        if (mode == AC_IDLE) idleDue = false;
        // Cleared before the call so that each event is reported once. idleDue is still set after
        // a hit or an exception, so an idle report can follow it.
        pending = AC_IDLE;
        int answer = userFunc(mode, p.current(), p.windowRow());
        if (answer == AC_ABORT) return 0;
        if (answer == AC_SELECT) return p.current();
        if (answer == AC_GOTO) p.letter(console::lastKey());
        continue;
      }
    }
    int k = console::inkeyWait();
    console::setLastKey(k);
    idleDue = true;
    if (const console::KeyAction* action = console::keyAction(k)) {
      // Run from a copy, so the action stays intact if it rebinds its own key while running.
      console::KeyAction run = *action;
      run();
      continue;
    }
    // Here continue goes on to the next pass of the outer loop, while break falls through to the
    // handling below.
    switch (k) {
      case console::K_UP: if (!p.up()) pending = AC_HITTOP; continue;
      case console::K_DOWN: if (!p.down()) pending = AC_HITBOTTOM; continue;
      case console::K_PGUP: if (!p.pageUp()) pending = AC_HITTOP; continue;
      case console::K_PGDN: if (!p.pageDown()) pending = AC_HITBOTTOM; continue;
      case console::K_CTRL_PGUP: p.firstItem(); continue;
      case console::K_CTRL_PGDN: p.lastItem(); continue;
      case console::K_CTRL_HOME: p.firstVisible(); continue;
      case console::K_CTRL_END: p.lastVisible(); continue;
      default: break;
    }
    // With a user function, Enter, Esc, Home, End and letters have no built-in meaning: the
    // function must answer AC_SELECT, AC_ABORT or AC_GOTO itself.
    if (userFunc) {
      pending = AC_EXCEPT;
      continue;
    }
    switch (k) {
      case console::K_HOME: p.firstItem(); break;
      case console::K_END: p.lastItem(); break;
      case console::K_ENTER: return p.current();
      case console::K_ESC:
      case console::K_LEFT:
      case console::K_RIGHT: return 0;
      default: p.letter(k); break;
    }
  }
}

}  // namespace kv::widgets
