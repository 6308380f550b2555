// The character chart: all 256 codes of code page 437 in 8 rows of 32 cells, a
// highlight moved over them with the arrow keys, Home and End, and the chosen code
// returned. ChartKey binds it to F2 while the heading, footing and separator
// fields are edited, so that the chosen character arrives as if typed.
#pragma once

#include <string>

#include "platform/console/console.h"

namespace kv::sources {

// Shows the chart at (top, left), moved up and left as far as needed to keep its
// 12 rows by 68 columns on the screen, in `color` ("W/B" when empty) with the
// initial code (0-255, clamped) highlighted. Returns the code chosen with Enter,
// or the initial code after Esc. The screen and the cursor are as before.
int ASCIITABLE(int top, int left, int initialCode = 0, const std::string& color = "");

// While alive, F2 in a field being edited opens the chart at row 5, column 10 on
// the character under the edit cursor (code 0 past the end of the text) and types
// the chosen character at the cursor. The previous F2 action comes back after.
class ChartKey {
 public:
  ChartKey();
  ~ChartKey();
  ChartKey(const ChartKey&) = delete;
  ChartKey& operator=(const ChartKey&) = delete;

 private:
  console::KeyAction previous_;
};

}  // namespace kv::sources
