// The scripted test terminal.
#include "platform/console/memory_terminal.h"

namespace kv::console {

// Each byte goes through unsigned char, so a character above 127 becomes a key from 128 to 255 and
// not a negative code.
void MemoryTerminal::type(std::string_view text) {
  for (char c : text) keys_.push_back(static_cast<unsigned char>(c));
}

// The column is checked by itself because an index alone would run into the next row: row 1,
// column 80 gives 160, which is row 2, column 0. A negative row wraps in the size_t arithmetic,
// but the test turns it away before the index is used.
Cell MemoryTerminal::cell(int row, int col) const {
  size_t i = static_cast<size_t>(row) * 80 + col;
  if (row < 0 || col < 0 || col >= 80 || i >= frame_.size()) return Cell{};
  return frame_[i];
}

std::string MemoryTerminal::text(int row, int left, int right) const {
  std::string out;
  for (int c = left; c <= right; ++c) out += static_cast<char>(cell(row, c).ch);
  return out;
}

void MemoryTerminal::present(const Cell* cells, int rows, int cols, int curRow, int curCol,
                             int shape) {
  frame_.assign(cells, cells + static_cast<size_t>(rows) * cols);
  rows_ = rows;
  curRow_ = curRow;
  curCol_ = curCol;
  shape_ = shape;
  ++frames_;
}

int MemoryTerminal::readKey(int timeoutMs) {
  for (;;) {
    if (keys_.empty()) {
      if (timeoutMs < 0) throw KeysExhausted();
      return 0;
    }
    int k = keys_.front();
    keys_.pop_front();
    // A blocking read drops a scripted 0 and goes round again, so a script holding nothing but
    // zeros ends in KeysExhausted.
    if (k != 0 || timeoutMs >= 0) return k;
  }
}

MemoryTerminal& installMemoryTerminal(int rows, bool color) {
  auto term = std::make_unique<MemoryTerminal>(color);
  // The reference is taken before the move; moving the unique_ptr leaves the object where it is.
  MemoryTerminal& ref = *term;
  install(std::move(term), rows);
  return ref;
}

std::string dumpScreen(int top, int left, int bottom, int right) {
  if (bottom < 0) bottom = maxRow();
  std::string out;
  for (int r = top; r <= bottom; ++r) out += "|" + rowText(r, left, right) + "|\n";
  return out;
}

}  // namespace kv::console
