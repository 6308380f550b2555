// A memory terminal that also keeps the text of every frame it was shown, so a
// test can check what a box said after the box has been taken down again.
#pragma once

#include <memory>
#include <string>

#include "platform/console/memory_terminal.h"

namespace kv::testing {

class LoggingTerminal : public console::MemoryTerminal {
 public:
  using MemoryTerminal::MemoryTerminal;
  void present(const console::Cell* cells, int rows, int cols, int curRow, int curCol,
               int shape) override {
    MemoryTerminal::present(cells, rows, cols, curRow, curCol, shape);
    for (int r = 0; r < rows; ++r) log_ += text(r) + "\n";
  }
  // True when some frame shown so far held the text.
  bool wasShown(const std::string& s) const { return log_.find(s) != std::string::npos; }
  void clearLog() { log_.clear(); }

 private:
  std::string log_;
};

// Installs a fresh logging terminal in the console and returns it.
inline LoggingTerminal& installLoggingTerminal(int rows = 25, bool color = true) {
  auto t = std::make_unique<LoggingTerminal>(color);
  LoggingTerminal& ref = *t;
  console::install(std::move(t), rows);
  return ref;
}

}  // namespace kv::testing
