// Screens of two programs brought to one form for comparison: each cell a code
// page 437 byte and its foreground and background colour names ("W+", "BG"). The
// designer's preview comes from the memory terminal; a compiled program's screen
// from tmux's capture with colour sequences, whose 256-colour indexes are taken to
// the nearest colour of the CGA palette.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv::e2e {

struct ScreenCell {
  unsigned char ch = ' ';
  std::string fg = "W";
  std::string bg = "N";
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

using Screen = std::vector<std::vector<ScreenCell>>;  // rows of 80 cells

struct Rect {
  int top = 0, left = 0, bottom = 0, right = 0;  // inclusive
};

// The CGA colour name nearest to an xterm 256-colour index.
std::string nearestCgaName(int xtermIndex);

// Rows captured with `tmux capture-pane -e -p`, padded to `cols` cells in the
// terminal's default colours (taken as W on N).
Screen parseCapture(const std::vector<std::string>& rows, int cols = 80);

// The memory terminal's last frame, `rows` rows of 80 cells.
Screen previewScreen(int rows);

// One difference the runtime is known to make, named in failure output.
struct Allowance {
  std::string name;
  // True when the program's row may differ from the preview's row at column c in
  // this documented way; it may look at the whole rows.
  bool (*accepts)(const std::vector<ScreenCell>& preview, const std::vector<ScreenCell>& program, int c);
};

// The differences of the test runtime from Clipper that a browse screen shows.
const std::vector<Allowance>& runtimeAllowances();

// Cells of `region` where the screens differ beyond the allowances, described one
// per line with both screens' rows; empty when they match.
std::string differences(const Screen& preview, const Screen& program, const Rect& region);

}  // namespace kv::e2e
