// A memory terminal that keeps the screen (characters and colours) the user saw
// each time a key was read, so a test can look at a dialog while it was open.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/memory_terminal.h"
#include "shell/model/display.h"

namespace kvtest {

class SnapshotTerminal : public kv::console::MemoryTerminal {
 public:
  using MemoryTerminal::MemoryTerminal;
  struct Shot {
    std::vector<kv::console::Cell> cells;
    kv::console::Cell at(int row, int col) const { return cells[static_cast<size_t>(row) * 80 + col]; }
    std::string text(int row, int left, int right) const {
      std::string s;
      for (int c = left; c <= right; ++c) s += static_cast<char>(at(row, c).ch);
      return s;
    }
  };
  int readKey(int timeoutMs) override {
    Shot shot;
    for (int r = 0; r < rows(); ++r)
      for (int c = 0; c < 80; ++c) shot.cells.push_back(cell(r, c));
    shots.push_back(std::move(shot));
    return MemoryTerminal::readKey(timeoutMs);
  }
  std::vector<Shot> shots;
};

inline kv::console::Attr attrOf(const char* colour) { return *kv::console::parseColor(colour); }

// A console on a snapshot terminal in colour or monochrome display mode.
class ScreenTest : public ::testing::Test {
 protected:
  void install(bool colourMode) {
    auto t = std::make_unique<SnapshotTerminal>(true);
    term = t.get();
    kv::console::install(std::move(t), 25);
    kv::model::KVISCOLOR(colourMode);
  }
  void SetUp() override { install(true); }
  void TearDown() override {
    kv::model::KVISCOLOR(true);
    kv::console::shutdown();
  }
  SnapshotTerminal* term = nullptr;
};

}  // namespace kvtest
