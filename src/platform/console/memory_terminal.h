// A terminal for tests: keys come from a script the test fills, frames are kept
// in memory. It holds the last presented frame (text, attributes, cursor) and the
// number of frames presented. A blocking read with the script used up throws
// KeysExhausted, so a test that waits for a key it never scripted fails at once.
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/console/console.h"

namespace kv::console {

class MemoryTerminal : public Terminal {
 public:
  explicit MemoryTerminal(bool color = true) : color_(color) {}

  // Appends key codes to the script. A 0 stands for "nothing arrives": it ends
  // one timed or polling read with 0 and is skipped by a blocking read.
  void pushKeys(std::initializer_list<int> keys) { keys_.insert(keys_.end(), keys); }
  void pushKey(int key) { keys_.push_back(key); }
  // Appends one key per byte of text.
  void type(std::string_view text);
  size_t keysLeft() const { return keys_.size(); }

  int frames() const { return frames_; }
  int rows() const { return rows_; }
  int cursorRow() const { return curRow_; }
  int cursorCol() const { return curCol_; }
  int cursorShape() const { return shape_; }
  int beeps() const { return beeps_; }
  // Cells of the last presented frame (blank before the first frame).
  Cell cell(int row, int col) const;
  std::string text(int row, int left = 0, int right = 79) const;
  Attr attr(int row, int col) const { return cell(row, col).attr; }

  void present(const Cell* cells, int rows, int cols, int curRow, int curCol, int shape) override;
  int readKey(int timeoutMs) override;
  bool hasColor() const override { return color_; }
  void beep() override { ++beeps_; }
  void setRows(int rows) override { rows_ = rows; }

 private:
  bool color_;
  std::deque<int> keys_;
  std::vector<Cell> frame_;
  int rows_ = 25, frames_ = 0, beeps_ = 0;
  int curRow_ = 0, curCol_ = 0, shape_ = SC_NORMAL;
};

// Installs a fresh memory terminal in the console and returns it (owned by the
// console until the next install or shutdown).
MemoryTerminal& installMemoryTerminal(int rows = 25, bool color = true);

// A region of the console's screen as text, one line per row framed by '|', for
// test failure messages.
std::string dumpScreen(int top = 0, int left = 0, int bottom = -1, int right = 79);

}  // namespace kv::console
