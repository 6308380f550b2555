/*
 * Edits one variable as a line of text. setFocus() must run first: it reads the variable, settles
 * the type and template and builds the buffer, on which the other steps depend. applyKey() then
 * changes only the buffer, except for undo, and assign() turns the buffer back into a value and
 * stores it. The buffer and the template run in parallel, position by position, and editable()
 * decides from them which positions keys may touch, so literals stay in place. The display
 * functions draw either the variable or the buffer and do not store anything in the variable.
 */
#include "platform/widgets/field.h"

#include <algorithm>

#include "platform/console/keys.h"
#include "platform/expr/textform.h"
#include "platform/text.h"
#include "platform/widgets/state.h"

namespace kv::widgets {
namespace {

using text::isDigit;
using text::isLetter;
using text::upper;
bool isNumPos(char t) { return t == '9' || t == '#' || t == '$' || t == '*'; }
bool isTextPos(char t) {
  char u = upper(t);
  return u == 'A' || u == 'N' || u == 'X' || u == '9' || u == '#' || u == 'L' || u == 'Y' || u == '!';
}

char typeOf(const Value& v) {
  switch (v.type()) {
    case Type::Number: return 'N';
    case Type::Date: return 'D';
    case Type::Logical: return 'L';
    default: return 'C';
  }
}

// Default numeric template: nines in the shape of the number's STR() text.
std::string numberTemplate(const Number& n) {
  std::string t = expr::strOf(n);
  // Blanks and a sign become nines too: "   12.50" gives "99999.99", so the whole width can be
  // typed into.
  for (char& c : t) c = c == '.' ? '.' : '9';
  return t;
}

// Letters of the date pattern become nines and separators stay as literals: "mm/dd/yyyy" gives
// "99/99/9999".
std::string dateEditTemplate() {
  std::string t = expr::datePattern();
  for (char& c : t)
    if (isLetter(c)) c = '9';
  return t;
}

}  // namespace

FieldEditor::FieldEditor(Get& get) : get_(get), pic_(expr::parsePicture(get.picture)) {
  alphaOnly_ = pic_.functions.find('A') != std::string::npos;
  if (get_.color) {
    // The first pair paints the field at rest, the second the field being edited; a missing second
    // pair falls back to the first.
    auto u = console::nthPair(*get_.color, 1);
    auto e = console::nthPair(*get_.color, 2);
    unselected_ = u ? *u : console::standardAttr();
    enhanced_ = e ? *e : unselected_;
  } else {
    unselected_ = console::colorSlot(5);
    enhanced_ = console::colorSlot(2);
  }
}

// Formats with the template chosen by setFocus() and leaves cutTo out of the picture, because the
// buffer must hold the full text while cutTo only limits the visible window. Dates ignore the
// picture.
std::string FieldEditor::makeBuffer(const Value& v) const {
  expr::Picture p;
  p.upper = pic_.upper;
  p.european = pic_.european;
  p.insertLiterals = pic_.insertLiterals;
  p.tmpl = tmpl_;
  if (type_ == 'D') return expr::dtoc(v.dateValue());
  return expr::transform(v, p);
}

void FieldEditor::setFocus() {
  original_ = get_.get();
  type_ = typeOf(original_);
  tmpl_ = pic_.tmpl;
  // A picture without digit positions cannot guide numeric editing, so the template comes from the
  // number itself.
  if (type_ == 'N' && tmpl_.find_first_of("9#$*") == std::string::npos) tmpl_ = numberTemplate(original_.number());
  if (type_ == 'D') tmpl_ = dateEditTemplate();
  if (type_ == 'L' && tmpl_.empty()) tmpl_.assign(1, 'L');
  buffer_ = makeBuffer(original_);
  if (type_ == 'L') buffer_.resize(1, ' ');
  width_ = pic_.cutTo > 0 ? pic_.cutTo : static_cast<int>(buffer_.size());
  // firstEditable() gives -1 when nothing can be edited; the cursor then rests on position 0.
  pos_ = std::max(0, firstEditable());
  offset_ = 0;
  changed_ = false;
  // While this is set, the first accepted character empties the field, so typing replaces a number
  // instead of mixing with its old digits.
  clearFirst_ = pic_.keyClear || type_ == 'N';
}

// Reloads the buffer after the variable changed elsewhere, dropping unsaved edits. original_ is
// left alone, so undo still returns to the value at focus.
void FieldEditor::updateBuffer() {
  int keep = pos_;
  Value v = get_.get();
  buffer_ = makeBuffer(v);
  if (type_ == 'L') buffer_.resize(1, ' ');
  pos_ = std::min(keep, std::max(0, static_cast<int>(buffer_.size()) - 1));
  changed_ = false;
}

// Out-of-range positions answer false, which lets callers probe -1 or one past the end. Text
// without a template is editable throughout; numbers and dates are not editable beyond their
// template.
bool FieldEditor::editable(int i) const {
  if (i < 0 || i >= static_cast<int>(buffer_.size())) return false;
  if (type_ == 'C') return tmpl_.empty() || (i < static_cast<int>(tmpl_.size()) && isTextPos(tmpl_[i]));
  if (type_ == 'L') return i == 0;
  if (i >= static_cast<int>(tmpl_.size())) return false;
  return type_ == 'N' ? isNumPos(tmpl_[i]) : tmpl_[i] == '9';
}

int FieldEditor::firstEditable() const { return nextEditable(-1); }

int FieldEditor::lastEditable() const { return prevEditable(static_cast<int>(buffer_.size())); }

int FieldEditor::nextEditable(int i) const {
  for (int j = i + 1; j < static_cast<int>(buffer_.size()); ++j)
    if (editable(j)) return j;
  return -1;
}

int FieldEditor::prevEditable(int i) const {
  for (int j = i - 1; j >= 0; --j)
    if (editable(j)) return j;
  return -1;
}

// Inserting and deleting shift characters only up to this end, so literals never move: in
// "99/99/9999" the run from position 0 ends at 1.
int FieldEditor::segmentEnd(int i) const {
  int j = i;
  while (editable(j + 1)) ++j;
  return j;
}

void FieldEditor::clearBuffer() {
  for (int i = 0; i < static_cast<int>(buffer_.size()); ++i)
    if (editable(i)) buffer_[i] = ' ';
  pos_ = std::max(0, firstEditable());
}

void FieldEditor::deleteAt(int i) {
  if (!editable(i)) return;
  int end = segmentEnd(i);
  // Deleting at position 1 turns "ABCD" into "ACD ".
  for (int j = i; j < end; ++j) buffer_[j] = buffer_[j + 1];
  buffer_[end] = ' ';
  changed_ = true;
}

void FieldEditor::wordRight() {
  int n = static_cast<int>(buffer_.size());
  int i = pos_;
  while (i < n && buffer_[i] != ' ') ++i;
  while (i < n && buffer_[i] == ' ') ++i;
  // With no further word the cursor goes to the last editable position; if the spot found is a
  // literal, it does not move.
  if (i >= n) i = lastEditable();
  if (editable(i)) pos_ = i;
}

void FieldEditor::wordLeft() {
  // Steps back over blanks, then to the start of the word before them: in "one two", position 4
  // leads to 0.
  int i = pos_ - 1;
  while (i > 0 && buffer_[i] == ' ') --i;
  while (i > 0 && buffer_[i - 1] != ' ') --i;
  if (i < 0) i = 0;
  if (!editable(i)) i = nextEditable(i);
  if (i >= 0) pos_ = i;
}

// "." or "," in a numeric field: the integer part is re-formatted right-aligned
// and the cursor goes to the first decimal position.
void FieldEditor::decimalJump() {
  size_t point = tmpl_.find('.');
  if (point == std::string::npos) return;
  bool bad = false;
  // With the template "9999.99", typing "12" and then the point reads "12  .  " as 12 and puts the
  // cursor on position 5.
  Value v = bufferValue(&bad);
  buffer_ = makeBuffer(v);
  int next = nextEditable(static_cast<int>(point));
  if (next >= 0) pos_ = next;
  changed_ = true;
}

// Returns true only when a character was stored, which tells applyKey() to advance. The point
// returns false because decimalJump() has already placed the cursor.
bool FieldEditor::typeChar(int key) {
  char c = static_cast<char>(key);
  char t = pos_ < static_cast<int>(tmpl_.size()) ? tmpl_[pos_] : 'X';
  if (type_ == 'N') {
    if (c == '.' || c == ',') {
      // Like a digit, a first point clears the field; without decimals it does nothing.
      if (clearFirst_ && tmpl_.find('.') != std::string::npos) clearBuffer();
      clearFirst_ = false;
      decimalJump();
      return false;
    }
    bool ok = isDigit(c) || ((c == '-' || c == '+') && (t == '9' || t == '#')) || (c == ' ' && t == '#');
    if (!ok) return false;
  } else if (type_ == 'D') {
    if (!isDigit(c)) return false;
  } else if (type_ == 'L') {
    char u = upper(c);
    if (tmpl_[0] == 'Y' || tmpl_[0] == 'y') {
      if (u != 'Y' && u != 'N') return false;
    } else if (u != 'Y' && u != 'N' && u != 'T' && u != 'F') {
      return false;
    }
    c = u;
  } else {
    if (alphaOnly_ && !isLetter(c)) return false;
    if (!tmpl_.empty()) {
      char tu = upper(t);
      if (tu == 'A' && !isLetter(c)) return false;
      if (tu == 'N' && !isLetter(c) && !isDigit(c)) return false;
      if (tu == '9' && !isDigit(c)) return false;
      if (tu == '#' && !isDigit(c) && c != ' ' && c != '.' && c != '+' && c != '-') return false;
      if (tu == 'L') {
        char u = upper(c);
        if (u != 'T' && u != 'F' && u != 'Y' && u != 'N') return false;
        c = u;
      }
      if (tu == 'Y') {
        char u = upper(c);
        if (u != 'Y' && u != 'N') return false;
        c = u;
      }
      if (tu == '!') c = upper(c);
    }
    if (pic_.upper) c = upper(c);
  }
  // Cleared only after the character passed the checks, so a refused key leaves the old content
  // alone.
  if (clearFirst_) {
    clearBuffer();
    clearFirst_ = false;
  }
  if (!editable(pos_)) return false;
  if (state().insert) {
    // Insert mode drops the last character of the run: X at position 1 turns "ABCD" into "AXBC".
    int end = segmentEnd(pos_);
    for (int j = end; j > pos_; --j) buffer_[j] = buffer_[j - 1];
  }
  buffer_[pos_] = c;
  changed_ = true;
  return true;
}

FieldEditor::Result FieldEditor::applyKey(int k) {
  // Keys in this range stand for a character offset by the base, so a code that would otherwise
  // act as a command can be typed as text.
  const bool literal = k >= kLiteralKeyBase && k < kLiteralKeyBase + 256;
  if (console::isDataKey(k) || literal) {
    if (!typeChar(literal ? k - kLiteralKeyBase : k)) return Result::Handled;
    int next = nextEditable(pos_);
    // No editable position is left, so the cursor stays and the caller learns that the field is
    // full.
    if (next < 0) return Result::TypedOut;
    pos_ = next;
    return Result::Handled;
  }
  switch (k) {
    case console::K_RIGHT: {
      int n = nextEditable(pos_);
      if (n >= 0) pos_ = n;
      break;
    }
    case console::K_LEFT: {
      int p = prevEditable(pos_);
      if (p >= 0) pos_ = p;
      break;
    }
    case console::K_HOME: pos_ = std::max(0, firstEditable()); break;
    case console::K_END: {
      int last = -1;
      for (int i = 0; i < static_cast<int>(buffer_.size()); ++i)
        if (editable(i) && buffer_[i] != ' ') last = i;
      if (last < 0) {
        pos_ = std::max(0, firstEditable());
      } else {
        // The cursor goes just after the last non-blank character, or onto it when the field is
        // full.
        int n = nextEditable(last);
        pos_ = n >= 0 ? n : last;
      }
      break;
    }
    case console::K_CTRL_LEFT: wordLeft(); break;
    case console::K_CTRL_RIGHT: wordRight(); break;
    case console::K_BS: {
      int p = prevEditable(pos_);
      if (p >= 0) {
        pos_ = p;
        deleteAt(p);
      }
      break;
    }
    case console::K_DEL: deleteAt(pos_); break;
    case console::K_CTRL_T: {
      int n = static_cast<int>(buffer_.size());
      int i = pos_;
      while (i < n && buffer_[i] != ' ') ++i;
      while (i < n && buffer_[i] == ' ') ++i;
      // The count is fixed beforehand because the text moves left under the cursor: in "one two"
      // at position 0, four deletions leave "two" and blanks.
      for (int count = i - pos_; count > 0; --count) deleteAt(pos_);
      break;
    }
    case console::K_CTRL_Y:
      for (int i = pos_; i < static_cast<int>(buffer_.size()); ++i)
        if (editable(i)) buffer_[i] = ' ';
      changed_ = true;
      break;
    case console::K_CTRL_BS: {
      int end = pos_;
      wordLeft();
      for (int count = end - pos_; count > 0; --count) deleteAt(pos_);
      break;
    }
    case console::K_CTRL_U: undo(); break;
    // Returns before clearFirst_ is reset, so a key left to the caller does not end the
    // replace-on-typing state.
    default: return Result::NotMine;
  }
  clearFirst_ = false;
  return Result::Handled;
}

// Sets bad only for a date that is filled in but cannot be read.
Value FieldEditor::bufferValue(bool* bad) const {
  *bad = false;
  switch (type_) {
    case 'N': {
      std::string digits;
      bool negative = false;
      size_t point = tmpl_.find('.');
      // Only digits, a sign and the template's point position count; grouping and currency marks
      // are skipped. With "9,999.99" the point is at index 5, so "1,234.50" reads as 1234.50. A
      // minus or an opening parenthesis anywhere makes the number negative.
      for (size_t i = 0; i < buffer_.size(); ++i) {
        char c = buffer_[i];
        if (isDigit(c)) digits += c;
        else if (c == '-' || c == '(') negative = true;
        else if (i == point) digits += '.';
      }
      double v = digits.empty() ? 0 : std::strtod(digits.c_str(), nullptr);
      if (negative) v = -v;
      const Number& o = original_.number();
      // "9999.99" gives 7 - 4 - 1 = 2 decimals. A picture without digit positions keeps the
      // number's own count instead.
      int decimals = point == std::string::npos ? 0 : static_cast<int>(tmpl_.size() - point - 1);
      if (pic_.tmpl.find_first_of("9#$*") == std::string::npos) decimals = o.decimals;
      return Value::num(expr::roundHalfAway(v, decimals), o.width, decimals);
    }
    case 'D': {
      // A date field with nothing but blanks and separators is the valid empty date.
      if (buffer_.find_first_not_of(" /.-") == std::string::npos) return Value::date(0);
      Date d = expr::ctod(buffer_);
      if (d.empty()) *bad = true;
      return Value(d);
    }
    case 'L': {
      char u = upper(buffer_.empty() ? ' ' : buffer_[0]);
      if (u == 'Y' || u == 'T') return Value::logical(true);
      if (u == 'N' || u == 'F') return Value::logical(false);
      // A blank or other character keeps the value from focus.
      return original_;
    }
    default: {
      // Template literals shown with @R are not stored; the variable keeps its
      // length, taking what is missing from its old value.
      std::string out;
      if (pic_.insertLiterals && !tmpl_.empty()) {
        for (int i = 0; i < static_cast<int>(buffer_.size()); ++i)
          if (editable(i)) out += buffer_[i];
      } else {
        out = buffer_;
      }
      const std::string old = get_.get().isText() ? get_.get().text() : original_.text();
      // A template shorter than the variable must not cut its tail: "ABCDEFGH" edited as "WXYZ"
      // under four positions is stored as "WXYZEFGH".
      if (out.size() < old.size()) out += old.substr(out.size());
      out.resize(old.size(), ' ');
      return original_.isMemo() ? Value::memo(out) : Value::str(out);
    }
  }
}

bool FieldEditor::assign() {
  // An untouched field is not stored, so merely passing through cannot round or reformat the
  // variable.
  if (!changed_) return true;
  bool bad = false;
  Value v = bufferValue(&bad);
  if (bad) {
    // The variable keeps its value and changed_ stays set, so a later call checks the buffer
    // again.
    pos_ = std::max(0, firstEditable());
    return false;
  }
  get_.set(v);
  changed_ = false;
  return true;
}

// Writes the variable at once instead of waiting for assign(), since earlier edits may already
// have been stored.
void FieldEditor::undo() {
  get_.set(original_);
  buffer_ = makeBuffer(original_);
  if (type_ == 'L') buffer_.resize(1, ' ');
  changed_ = false;
}

void FieldEditor::displayInactive() const {
  Value v = get_.get();
  std::string text = expr::transform(v, pic_);
  console::dispOutAt(get_.row, get_.col, text, unselected_);
}

void FieldEditor::displayActive() {
  if (pos_ < offset_) offset_ = pos_;
  // Scrolls just far enough to show the cursor: width 10 and position 14 give offset 5.
  if (pos_ >= offset_ + width_) offset_ = pos_ - width_ + 1;
  // The limit matters because substr throws for a start beyond the end.
  std::string shown = buffer_.substr(std::min<size_t>(offset_, buffer_.size()), width_);
  shown.resize(width_, ' ');
  console::dispOutAt(get_.row, get_.col, shown, enhanced_);
  placeCursor();
}

// Relies on offset_ as displayActive() last set it.
void FieldEditor::placeCursor() const { console::setPos(get_.row, get_.col + pos_ - offset_); }

}  // namespace kv::widgets
