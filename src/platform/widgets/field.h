// One input field while READMODAL edits it: the edit buffer made from the value
// and the picture, which positions can be edited, what each key does to the
// buffer, and the conversion back to a value. Internal to the widgets module.
#pragma once

#include <string>

#include "platform/console/console.h"
#include "platform/expr/transform.h"
#include "platform/widgets/get.h"

namespace kv::widgets {

class FieldEditor {
 public:
  enum class Result { Handled, NotMine, TypedOut };

  explicit FieldEditor(Get& get);

  // Draws the field: inactive from the variable, active from the buffer.
  void displayInactive() const;
  void displayActive();

  // Loads the buffer from the variable and puts the cursor on the first
  // editable position; remembers the value for undo.
  void setFocus();
  // Reloads the buffer from the variable keeping the cursor (after a key action).
  void updateBuffer();
  // Writes the buffer back when it was edited. False for an impossible date,
  // which leaves the variable unchanged and the cursor at the start.
  bool assign();
  // Restores the value the field had on entry (Ctrl-U, Esc).
  void undo();
  // Applies an editing or moving key to the buffer.
  Result applyKey(int key);

  bool changed() const { return changed_; }
  const std::string& buffer() const { return buffer_; }
  int pos() const { return pos_; }

 private:
  bool editable(int i) const;
  int firstEditable() const;
  int lastEditable() const;
  int nextEditable(int i) const;  // -1 when none after i
  int prevEditable(int i) const;  // -1 when none before i
  int segmentEnd(int i) const;    // last editable position of i's run
  bool typeChar(int key);  // false when the key was not stored
  void deleteAt(int i);
  void clearBuffer();
  void wordLeft();
  void wordRight();
  void decimalJump();
  std::string makeBuffer(const Value& v) const;
  Value bufferValue(bool* bad) const;
  void placeCursor() const;

  Get& get_;
  expr::Picture pic_;
  std::string tmpl_;       // the template used while editing
  char type_ = 'C';        // C N D L of the value on entry
  Value original_;
  std::string buffer_;
  int pos_ = 0;
  int offset_ = 0;         // first buffer position shown (@S scrolling)
  int width_ = 0;          // columns on screen
  bool changed_ = false;
  bool clearFirst_ = false;
  bool alphaOnly_ = false;
  console::Attr unselected_ = 0, enhanced_ = 0;
};

}  // namespace kv::widgets
