/*
 * Runs a form as two nested loops: the outer one goes from field to field, the inner one feeds
 * keys to the current field's editor until a key leaves it. Leaving writes the buffer to the
 * variable, asks the field's valid condition and then looks for the next field whose when
 * condition allows entry. The module's state holds the insert, scoreboard and exit settings and a
 * pointer to the active editor, through which key actions can see the field.
 */
#include <memory>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/widgets/field.h"
#include "platform/widgets/get.h"
#include "platform/widgets/state.h"

namespace kv::widgets {
namespace {

constexpr int kScoreRow = 0;
constexpr int kScoreCol = 60;
constexpr std::string_view kInvalidDate = "Invalid Date";

void showInsert() {
  if (!state().scoreboard) return;
  console::dispOutAt(kScoreRow, kScoreCol, state().insert ? "Ins" : "   ", console::standardAttr());
}

// Messages cover the insert indicator while they are shown.
void showMessage(std::string_view text) {
  if (!state().scoreboard) return;
  console::dispOutAt(kScoreRow, kScoreCol, text, console::standardAttr());
}

void clearMessage(std::string_view text) {
  // Blanks as many columns as the message had, then redraws the insert indicator that it covered.
  showMessage(std::string(text.size(), ' '));
  showInsert();
}

enum class Exit { Up, Down, Enter, First, Write, Escape };

// Keeps the active field visible to getActive() for the duration of one READ,
// restoring the outer READ's field on exit (key actions may run their own READ).
struct ActiveScope {
  // Taken on construction, so the scope must exist before READMODAL sets its own active field.
  const FieldEditor* saved = state().active;
  ~ActiveScope() { state().active = saved; }
};

// How a key leaves the field; nullopt for a key that does nothing here.
std::optional<Exit> exitFor(int k) {
  switch (k) {
    case console::K_UP:
    case console::K_SH_TAB: return Exit::Up;
    case console::K_DOWN:
    case console::K_TAB: return Exit::Down;
    case console::K_ENTER: return Exit::Enter;
    case console::K_CTRL_HOME: return Exit::First;
    case console::K_PGUP:
    case console::K_PGDN:
    case console::K_CTRL_W: return Exit::Write;
    case console::K_ESC: return Exit::Escape;
    default: return std::nullopt;
  }
}

bool canEnter(const Get& g) { return !g.when || g.when(); }

// The next field to enter from `from` in the direction of `exit`; -1 to leave.
int settle(std::vector<Get>& gets, int from, Exit exit) {
  // With three fields, Enter on the last (from 2) finds nothing and ends the READ whatever
  // READEXIT says, while Down stays on 2 unless READEXIT is on. Fields refused by their when
  // condition are passed over as if absent.
  int n = static_cast<int>(gets.size());
  auto forward = [&](int start) {
    for (int i = start; i < n; ++i)
      if (canEnter(gets[i])) return i;
    return -1;
  };
  switch (exit) {
    case Exit::First: return forward(0);
    case Exit::Enter: return forward(from + 1);
    case Exit::Down: {
      int i = forward(from + 1);
      if (i >= 0) return i;
      return state().exitAtEnds ? -1 : from;
    }
    case Exit::Up: {
      for (int i = from - 1; i >= 0; --i)
        if (canEnter(gets[i])) return i;
      return state().exitAtEnds ? -1 : from;
    }
    default: return -1;
  }
}

// Draws the labels and every field, inactive, in one batch that is closed also
// when a field cannot show its value.
std::vector<std::unique_ptr<FieldEditor>> showForm(std::vector<Get>& gets) {
  console::DispBatch batch;
  std::vector<std::unique_ptr<FieldEditor>> editors;
  for (Get& g : gets) {
    if (g.label) {
      const Label& l = *g.label;
      console::dispOutAt(l.row, l.col, l.text, l.color ? console::firstPair(*l.color) : console::standardAttr());
    }
    // The editor keeps a reference to its Get, so the vector must not be resized during the READ.
    editors.push_back(std::make_unique<FieldEditor>(g));
    editors.back()->displayInactive();
  }
  showInsert();
  return editors;
}

}  // namespace

Get makeGet(int row, int col, std::function<Value()> get, std::function<void(const Value&)> set,
            std::string picture) {
  Get g;
  g.row = row;
  g.col = col;
  g.get = std::move(get);
  g.set = std::move(set);
  g.picture = std::move(picture);
  return g;
}

Get makeGet(int row, int col, Value& var, std::string picture) {
  return makeGet(
      row, col, [&var] { return var; }, [&var](const Value& v) { var = v; }, std::move(picture));
}

Get sayGet(int row, int col, std::string label, Value& var, std::string picture) {
  // A label "Name" at column 10 puts the field at column 15.
  int fieldCol = col + static_cast<int>(label.size()) + 1;
  Get g = makeGet(row, fieldCol, var, std::move(picture));
  g.label = Label{row, col, std::move(label), std::nullopt};
  return g;
}

std::optional<ActiveField> getActive() {
  const FieldEditor* f = state().active;
  if (!f) return std::nullopt;
  return ActiveField{f->buffer(), f->pos()};
}

ReadResult READMODAL(std::vector<Get>& gets) {
  ReadResult result;
  if (gets.empty()) return result;

  std::vector<std::unique_ptr<FieldEditor>> editors = showForm(gets);

  // Declared after the editors and so destroyed before them: the active pointer is restored while
  // they still exist.
  ActiveScope scope;
  // When no field can be entered this is -1, the loop is skipped and lastKey stays 0.
  int current = settle(gets, -1, Exit::First);
  bool messageShown = false;
  while (current >= 0) {
    FieldEditor& f = *editors[current];
    state().active = &f;
    // Also runs when Up or Down at an end returns the same field, which then starts a new edit
    // with a new undo value.
    f.setFocus();
    Exit exit = Exit::Escape;
    bool leaving = false;
    while (!leaving) {
      f.displayActive();
      console::flush();
      int k = console::inkeyWait();
      console::setLastKey(k);
      result.lastKey = k;
      const console::KeyAction* action = console::keyAction(k);
      const bool ranAction = action != nullptr;
      if (action) {
        // The edit so far reaches the variable first; the action may change it.
        if (f.changed() && f.assign()) result.updated = true;
        console::KeyAction run = *action;
        run();
        // Shows what the action may have stored in the variable. The key itself is not applied to
        // the field afterwards, so a bound Esc does not end the READ.
        f.updateBuffer();
      }
      if (messageShown) {
        clearMessage(kInvalidDate);
        messageShown = false;
      }
      if (ranAction) continue;
      // The editor sees the key before exitFor() does; only keys it leaves alone can toggle insert
      // mode or leave the field.
      FieldEditor::Result applied = f.applyKey(k);
      if (applied == FieldEditor::Result::Handled) continue;
      if (applied == FieldEditor::Result::NotMine && k == console::K_INS) {
        state().insert = !state().insert;
        showInsert();
        continue;
      }
      std::optional<Exit> how = applied == FieldEditor::Result::TypedOut ? Exit::Enter : exitFor(k);
      if (!how) continue;
      exit = *how;
      leaving = true;
      // Esc skips both the write and the valid condition; undo() follows after the loop.
      if (exit == Exit::Escape) continue;
      // Read before assign(), so the result does not depend on what that call does to the flag.
      bool edited = f.changed();
      if (!f.assign()) {
        showMessage(kInvalidDate);
        messageShown = true;
        leaving = false;
        continue;
      }
      if (edited) result.updated = true;
      // Asked after the write, so the condition can test the variable, and also when nothing was
      // edited. On refusal the written value stays, and the buffer is reloaded in case the
      // condition changed it.
      if (gets[current].valid && !gets[current].valid()) {
        f.updateBuffer();
        leaving = false;
      }
    }
    if (exit == Exit::Escape) f.undo();
    f.displayInactive();
    if (exit == Exit::Escape || exit == Exit::Write) break;
    current = settle(gets, current, exit);
  }
  console::setPos(console::maxRow() - 1, 0);
  console::flush();
  return result;
}

}  // namespace kv::widgets
