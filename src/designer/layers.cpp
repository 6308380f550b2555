/*
 * Turns the layer numbers stored in the boxes into a map, an ordered list of browse numbers with
 * the bottom window first, and works on that map. Stepping to a neighbour is a circular move
 * through it; the panel swaps its entries while keys arrive and leaves the boxes alone until the
 * loop ends. Then the map is written back as layers 1 to n, the windows are redrawn and the top
 * one's source is selected. Boxes and browses must be parallel lists, since one browse number
 * indexes both.
 */
#include "designer/layers.h"

#include <algorithm>
#include <utility>

#include "designer/boxes.h"
#include "designer/browsesetup.h"
#include "designer/placement.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "shell/model/display.h"
#include "sources/pickers.h"

namespace kv::designer {

namespace con = kv::console;

namespace {

// Adding n before the modulo keeps a step of -1 from going negative. With map {2, 3, 1}, stepping
// up from window 1 gives (2 + 1 + 3) % 3 = 0, window 2; stepping down from window 2 gives index 2,
// window 1. A b that is not in the map comes back unchanged, which also keeps an empty list from
// reaching the modulo.
int stepLayer(const std::vector<model::BoxRecord>& aBoxes, int b, int step) {
  const std::vector<int> map = layerMap(aBoxes);
  const int n = static_cast<int>(map.size());
  const auto at = std::find(map.begin(), map.end(), b);
  if (at == map.end()) return b;
  return map[static_cast<size_t>((at - map.begin() + step + n) % n)];
}

constexpr int kPanelRight = 30;
const char* const kPanelFrame = "\xBA \xBA\xBA\xBA \xBA\xBA ";
const char* const kPanelHelp = "\x1B\\\x1A = drag box  <TAB> = switch boxes  <ESC> = quit";

void drawPanel() {
  const con::Attr attr = con::firstPair("W/N");
  con::dispBox(0, 0, con::maxRow(), kPanelRight, kPanelFrame, attr);
  const std::string bottom = "BOTTOM", top = "TOP";
  for (size_t i = 0; i < bottom.size(); ++i) con::dispOutAt(1 + static_cast<int>(i), 0, bottom.substr(i, 1), attr);
  for (size_t i = 0; i < top.size(); ++i) con::dispOutAt(1 + static_cast<int>(i), kPanelRight, top.substr(i, 1), attr);
}

// The bars of positions first .. first + kLayerBars - 1, the selected one blinking.
void drawBars(const std::vector<int>& map, int s, int first, const std::vector<model::BoxRecord>& aBoxes) {
  const int n = static_cast<int>(map.size());
  const int last = std::min(n, first + kLayerBars - 1);
  con::clearRect(0, 1, con::maxRow(), kPanelRight - 1, con::firstPair("W/N"));
  for (int k = last; k >= first; --k) {
    const model::BoxRecord& box = aBoxes[map[k - 1] - 1];
    const con::Attr attr = con::firstPair(box.cInsideColor + (k == s ? "*" : ""));
    for (int row = box.nTop; row <= box.nBottom; ++row) con::dispOutAt(row, 2 * (k - first + 1), "\xB0", attr);
  }
  if (first > 1) con::dispOutAt(con::maxRow() - 1, 1, "\x11", con::firstPair("W/N"));
  if (last < n) con::dispOutAt(con::maxRow() - 1, kPanelRight - 1, "\x10", con::firstPair("W/N"));
  const con::Attr help = con::firstPair(model::byMode("GR+/B", "W/N"));
  con::dispOutAt(con::maxRow(), 0, std::string(80, ' '), help);
  con::dispOutAt(con::maxRow(), 1, kPanelHelp, help);
}

// Applies one key of the panel to the map and the selected position s;
// answers whether anything changed.
bool applyLayerKey(std::vector<int>& map, int& s, int key) {
  const int n = static_cast<int>(map.size()), before = s;
  switch (key) {
    case con::K_LEFT:
      if (s <= 1) return false;
      // The selected position moves along with the swapped entry, so the same window stays
      // selected.
      std::swap(map[s - 1], map[s - 2]);
      --s;
      return true;
    case con::K_RIGHT:
      if (s >= n) return false;
      std::swap(map[s - 1], map[s]);
      ++s;
      return true;
    case con::K_TAB:
    case '+': s = s == n ? 1 : s + 1; break;
    case '-': s = s == 1 ? n : s - 1; break;
    default: return false;
  }
  // With a single window Tab, "+" and "-" wrap to the same position, so nothing is reported as
  // changed.
  return s != before;
}

}  // namespace

int NEXTBROWSE(const std::vector<model::BoxRecord>& aBoxes, int b) { return stepLayer(aBoxes, b, 1); }
int PREVBROWSE(const std::vector<model::BoxRecord>& aBoxes, int b) { return stepLayer(aBoxes, b, -1); }

int LAYERSELEC(std::vector<model::BoxRecord>& aBoxes, const std::vector<model::AreaRecord>&,
               const std::vector<model::BrowseRef>& aBrowses) {
  if (aBoxes.empty()) return 0;
  const std::string screen = con::saveScreen(0, 0, con::maxRow(), con::maxCol());
  const std::string previousColor = con::setColor("W/N");
  drawPanel();
  std::vector<int> map = layerMap(aBoxes);
  const int n = static_cast<int>(map.size());
  // Starting from n lets the clamp show the topmost bars: 20 windows give first = 7, positions 7
  // to 20.
  int s = n, first = firstShownPosition(n, s, kLayerBars, n);
  bool changed = true;
  for (;;) {
    if (changed) {
      first = firstShownPosition(n, s, kLayerBars, first);
      con::DispBatch batch;
      drawBars(map, s, first, aBoxes);
    }
    const int key = con::inkeyWait();
    if (key == con::K_ESC || key == con::K_ENTER) break;
    changed = applyLayerKey(map, s, key);
  }
  con::restScreen(0, 0, con::maxRow(), con::maxCol(), screen);
  // The map holds each window once, so duplicate or out-of-range layers come out as a clean 1 to
  // n.
  for (int k = 1; k <= n; ++k) aBoxes[map[k - 1] - 1].nLayer = k;
  DRAWALL(0, aBoxes, aBrowses);
  kv::sources::SELECTDB(sourceName(*aBrowses[map[n - 1] - 1]));
  con::setColor(previousColor);
  return map[n - 1];
}

}  // namespace kv::designer
