// Pure layout arithmetic of the browse widget: heading and footing lines, which
// columns fit across the browse and where (frozen block at the left, the rest
// centred in what remains), and the text of heading/footing separator rows.
// Nothing here touches the console or the data source. Column indexes are 0-based.
#pragma once

#include <string>
#include <vector>

namespace kv::browse::layout {

// Lines of a heading or footing: split at ';', one trailing ';' ignored; an empty
// text has no lines.
std::vector<std::string> splitLines(const std::string& text);

// What the placement needs of a column: its width (0 = hidden) and the length of
// the separator drawn before it when it is not the first column on screen.
struct Fit {
  int width = 0;
  int sepLen = 0;
};

// A column on screen, positions relative to the browse's left edge: its separator
// starts at sepStart (-1 for the first column on screen), its cells at x, w of its
// cells are visible (less than its width when cut at the right edge).
struct Placed {
  int col = 0;
  int sepStart = -1;
  int x = 0;
  int w = 0;
  friend bool operator==(const Placed&, const Placed&) = default;
};

struct Across {
  std::vector<Placed> placed;  // frozen columns first, then the unfrozen ones
  int frozenPlaced = 0;        // how many entries of placed are frozen columns
  int leftVisible = -1;        // first / last unfrozen column shown, -1 if none
  int rightVisible = -1;
};

// Places the first `freeze` columns at the left edge and then unfrozen columns from
// leftVisible on while they fit whole (the first one cut when even it does not
// fit). The spare width S puts S/2 blanks after the frozen block (after the
// separator of the first unfrozen column) or at the left edge, the rest at the right.
Across place(const std::vector<Fit>& cols, int freeze, int leftVisible, int width);

// The leftVisible that shows column `target` (unfrozen, not hidden) whole as far
// to the right as possible: the smallest start that still shows it whole.
int leftVisibleShowing(const std::vector<Fit>& cols, int freeze, int target, int width);

// Whether `k` frozen columns fit and leave at least one cell for the next unfrozen
// column after its separator (or, with no unfrozen column left, fit at all).
bool freezeFits(const std::vector<Fit>& cols, int k, int width);

// A heading or footing separator row `width` wide. seps[c] is column c's
// separator text (never empty). The first column on screen gets the last
// character of its text under it; every other column gets its text from its
// separator position on, extended with its last character or cut; the margins
// repeat the neighbouring column's last character. No column: `fill` throughout.
std::string separatorLine(const Across& across, const std::vector<std::string>& seps, int width,
                          char fill);

}  // namespace kv::browse::layout
