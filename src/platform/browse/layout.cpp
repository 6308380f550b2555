/*
 * Computes horizontal positions and separator rows as plain values, keeping no state between
 * calls. The central step turns column widths, the frozen count and a starting column into an
 * Across; the search for a starting column tries that step repeatedly, and the separator row is
 * drawn from its result. Columns of width 0 are passed over during placement, so they take neither
 * cells nor a separator.
 */
#include "platform/browse/layout.h"

#include <algorithm>

namespace kv::browse::layout {

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  std::string body = text;
  // Only one ';' goes: "a;b;" gives two lines, "a;;" gives "a" and an empty line, and ";" alone
  // gives one empty line.
  if (body.back() == ';') body.pop_back();
  size_t start = 0;
  for (;;) {
    size_t semi = body.find(';', start);
    lines.push_back(body.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return lines;
}

Across place(const std::vector<Fit>& cols, int freeze, int leftVisible, int width) {
  Across a;
  const int n = static_cast<int>(cols.size());
  const int k = std::clamp(freeze, 0, n);
  if (width <= 0) return a;
  int x = 0;
  auto put = [&](int c, int w) {
    bool first = a.placed.empty();
    int sep = first ? 0 : cols[c].sepLen;
    Placed p{c, first ? -1 : x, x + sep, w};
    a.placed.push_back(p);
    x = p.x + w;
  };
  auto sepOf = [&](int c) { return a.placed.empty() ? 0 : cols[c].sepLen; };

  for (int c = 0; c < k; ++c) {
    if (cols[c].width <= 0) continue;
    int sep = sepOf(c);
    // A frozen column needs at least one cell after its separator; the last one that gets any is
    // cut to the room left.
    if (x + sep >= width) break;
    put(c, std::min(cols[c].width, width - x - sep));
  }
  a.frozenPlaced = static_cast<int>(a.placed.size());

  // Starting no earlier than k keeps a frozen column from being placed a second time.
  for (int c = std::max(leftVisible, k); c < n; ++c) {
    if (cols[c].width <= 0) continue;
    int sep = sepOf(c);
    if (x + sep + cols[c].width <= width) {
      put(c, cols[c].width);
    } else {
      // Only the first unfrozen column may be cut, since one wider than the room could otherwise
      // not be shown at all.
      if (a.leftVisible < 0 && x + sep < width) {
        put(c, width - x - sep);
        a.leftVisible = a.rightVisible = c;
      }
      break;
    }
    if (a.leftVisible < 0) a.leftVisible = c;
    a.rightVisible = c;
  }

  // x is now the end of the last column: with width 20 and x 15, gap is 2 and the other 3 blanks
  // stay at the right.
  int gap = (width - x) / 2;
  for (size_t i = a.frozenPlaced; i < a.placed.size(); ++i) {
    Placed& p = a.placed[i];
    // The separator of the first unfrozen column stays against the frozen block while its cells
    // move; later separators move along with their cells.
    if (static_cast<int>(i) > a.frozenPlaced && p.sepStart >= 0) p.sepStart += gap;
    p.x += gap;
  }
  return a;
}

namespace {
bool showsWhole(const Across& a, const std::vector<Fit>& cols, int target) {
  for (const Placed& p : a.placed)
    if (p.col == target) return p.w == cols[target].width;
  return false;
}
}  // namespace

int leftVisibleShowing(const std::vector<Fit>& cols, int freeze, int target, int width) {
  int best = target;
  for (int c = target - 1; c >= std::max(freeze, 0); --c) {
    if (cols[c].width <= 0) continue;
    // Each step to the left pushes the target to the right, so the first start that cuts or drops
    // it ends the search. With three columns of 5, separators of 1, width 11 and target 2, start 1
    // needs 11 cells and fits, start 0 needs 17, so the result is 1.
    if (!showsWhole(place(cols, freeze, c, width), cols, target)) break;
    best = c;
  }
  return best;
}

bool freezeFits(const std::vector<Fit>& cols, int k, int width) {
  const int n = static_cast<int>(cols.size());
  if (k < 0 || k > n) return false;
  int used = 0;
  bool first = true;
  for (int c = 0; c < k; ++c) {
    if (cols[c].width <= 0) continue;
    used += cols[c].width + (first ? 0 : cols[c].sepLen);
    first = false;
  }
  for (int c = k; c < n; ++c) {
    if (cols[c].width <= 0) continue;
    // The 1 is the single cell the next column must get: 10 frozen cells and a separator of 1 need
    // a width of 12.
    return used + (first ? 0 : cols[c].sepLen) + 1 <= width;
  }
  return used <= width;
}

std::string separatorLine(const Across& across, const std::vector<std::string>& seps, int width,
                          char fill) {
  if (width <= 0) return {};
  std::string line(width, fill);
  if (across.placed.empty()) return line;
  const Placed& head = across.placed.front();
  std::fill(line.begin(), line.begin() + std::min(width, head.x + head.w), seps[head.col].back());
  for (size_t i = 1; i < across.placed.size(); ++i) {
    const Placed& p = across.placed[i];
    const std::string& text = seps[p.col];
    // For the first unfrozen column this range includes the centring gap between separator and
    // cells, so the gap is filled as well.
    for (int pos = p.sepStart; pos < p.x + p.w && pos < width; ++pos) {
      size_t off = static_cast<size_t>(pos - p.sepStart);
      line[pos] = off < text.size() ? text[off] : text.back();
    }
  }
  const Placed& tail = across.placed.back();
  std::fill(line.begin() + std::min(width, tail.x + tail.w), line.end(), seps[tail.col].back());
  return line;
}

}  // namespace kv::browse::layout
