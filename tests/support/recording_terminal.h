// A memory terminal that also keeps the text of every frame it was shown, so a
// test can tell that a box, an alert or an entry appeared although it has been
// taken down again. The one frame-recording terminal of the tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/console/memory_terminal.h"

namespace kvtest {

class RecordingTerminal : public kv::console::MemoryTerminal {
 public:
  using MemoryTerminal::MemoryTerminal;
  void present(const kv::console::Cell* cells, int rows, int cols, int curRow, int curCol, int shape) override {
    MemoryTerminal::present(cells, rows, cols, curRow, curCol, shape);
    std::string all;
    for (int r = 0; r < rows; ++r) all += text(r) + "\n";
    frames_.push_back(std::move(all));
  }
  // True when some frame shown so far held the text.
  bool wasShown(const std::string& s) const {
    for (const auto& f : frames_)
      if (f.find(s) != std::string::npos) return true;
    return false;
  }
  // True when some frame showed s starting at (row, col).
  bool wasShownAt(int row, int col, const std::string& s) const {
    for (const auto& f : frames_) {
      size_t start = 0;
      for (int r = 0; r < row && start != std::string::npos; ++r) start = f.find('\n', start) + 1;
      if (start != std::string::npos && f.compare(start + size_t(col), s.size(), s) == 0) return true;
    }
    return false;
  }
  // Forgets the frames shown so far.
  void clearLog() { frames_.clear(); }
  // The text of every frame shown so far, oldest first.
  const std::vector<std::string>& frameLog() const { return frames_; }

 private:
  std::vector<std::string> frames_;
};

// Installs a fresh recording terminal in the console and returns it.
inline RecordingTerminal& installRecordingTerminal(int rows = 25, bool color = true) {
  auto t = std::make_unique<RecordingTerminal>(color);
  RecordingTerminal& ref = *t;
  kv::console::install(std::move(t), rows);
  return ref;
}

}  // namespace kvtest
