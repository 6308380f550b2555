// Shared helpers for the browse tests: an in-memory row source with the three
// movement blocks, counters of source calls, and screen reading on the memory
// terminal.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/browse/tbrowse.h"
#include "platform/console/console.h"
#include "platform/console/memory_terminal.h"
#include "platform/value.h"

namespace kvtest {

using kv::Value;
using namespace kv::browse;

// Rows of values with a 1-based current row, moved by the browse's blocks.
struct RowSource {
  std::vector<std::vector<Value>> rows;
  long pos = 1;
  int skips = 0;  // calls of the skip block
  int reads = 0;  // cell values fetched

  void attach(TBrowse& b) {
    b.setGoTopBlock([this] { pos = 1; });
    b.setGoBottomBlock([this] { pos = std::max<long>(1, static_cast<long>(rows.size())); });
    b.setSkipBlock([this](long n) {
      ++skips;
      long last = std::max<long>(1, static_cast<long>(rows.size()));
      long target = std::clamp(pos + n, 1L, last);
      long moved = target - pos;
      pos = target;
      return moved;
    });
  }
  DataBlock field(size_t i) {
    return [this, i] {
      ++reads;
      if (rows.empty()) return Value();
      return rows[pos - 1][i];
    };
  }
};

// n rows of one text column "R1", "R2", ...
inline RowSource numbered(int n) {
  RowSource s;
  for (int i = 1; i <= n; ++i) s.rows.push_back({Value::str("R" + std::to_string(i))});
  return s;
}

inline void stabilizeAll(TBrowse& b) {
  for (int guard = 0; guard < 1000 && !b.stabilize(); ++guard) {
  }
}

inline std::string screenRow(int row, int left, int right) { return kv::console::rowText(row, left, right); }
inline kv::console::Attr attrAt(int row, int col) { return kv::console::cellAt(row, col).attr; }

class BrowseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::console::installMemoryTerminal(25, true);
    kv::console::setColor("W/N,N/W");
  }
  void TearDown() override { kv::console::shutdown(); }
};

}  // namespace kvtest
