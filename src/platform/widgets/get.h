// The line editor: READMODAL edits a form of input fields (Get), each showing a
// value through a picture and writing it back when the cursor leaves the field.
// Fields are character, numeric, date or logical; keys, colours and the top-row
// status messages behave as the runtime's READ. A single Get placed at the cursor
// is the in-place cell editor. Insert mode, exit-at-the-ends and the status line
// are settings of this module (state in widgets_state.cpp).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/value.h"

namespace kv::widgets {

// A text written beside a field (the SAY of "@ r, c SAY x GET v"), in the
// standard colour unless `color` gives one (its first pair is used).
struct Label {
  int row = 0;
  int col = 0;
  std::string text;
  std::optional<std::string> color;
};

// One input field. The value is read through `get` and written through `set`.
struct Get {
  int row = 0;
  int col = 0;
  std::function<Value()> get;
  std::function<void(const Value&)> set;
  std::string picture;  // "@fns template", "@fns", "template" or empty
  // "unselected,enhanced"; a missing second colour repeats the first. Unset: the
  // current SETCOLOR slots 5 (unselected) and 2 (enhanced).
  std::optional<std::string> color;
  std::optional<Label> label;
  std::function<bool()> when;   // false skips the field in the direction of travel
  std::function<bool()> valid;  // false keeps the cursor in the field
};

// A field bound to a variable; the variable must outlive the READ.
Get makeGet(int row, int col, Value& var, std::string picture = {});
Get makeGet(int row, int col, std::function<Value()> get, std::function<void(const Value&)> set,
            std::string picture = {});
// "@ r, c SAY label GET var": the label at (r, c), the field one column after it.
Get sayGet(int row, int col, std::string label, Value& var, std::string picture = {});

struct ReadResult {
  bool updated = false;  // some field's variable was changed
  int lastKey = 0;       // the key that ended the READ (27 after Esc)
};

// Shows every field, then edits them until the form is left: Enter on the last
// field, PgUp, PgDn, Ctrl-W, Esc (abandons the current field's edit), or Up/Down
// past the ends when READEXIT is on. Keys bound with console::setKey run first.
// An empty list returns at once with updated false. Records the last key in the
// console and leaves the cursor at (maxRow() - 1, 0).
ReadResult READMODAL(std::vector<Get>& gets);

// READINSERT / READEXIT: return the old setting; with a value, set a new one.
bool READINSERT(std::optional<bool> newValue = {});
bool READEXIT(std::optional<bool> newValue = {});
// SET SCOREBOARD: "Ins" and "Invalid Date" on row 0 from column 60 (default on).
bool setScoreboard(bool on);  // returns the old setting
bool scoreboard();

// A key code that types character c into the field being edited whatever c is,
// so that a control character's glyph (chosen from the character chart) arrives
// as a character and not as the editing key of the same code.
inline constexpr int kLiteralKeyBase = 0x10000;
constexpr int literalKey(unsigned char c) { return kLiteralKeyBase + c; }

// The field being edited, for key actions run inside a READ (the character chart
// reads the character under the cursor). nullopt outside a READ.
struct ActiveField {
  std::string buffer;  // the edit buffer as shown when fully visible
  int pos = 0;         // 0-based cursor position in the buffer
};
std::optional<ActiveField> getActive();

// Restores every setting of this module to its default (for tests).
void resetWidgets();

}  // namespace kv::widgets
