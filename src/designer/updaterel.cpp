#include "designer/updaterel.h"

#include <algorithm>
#include <numeric>

#include "designer/boxes.h"
#include "designer/browsesetup.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "sources/pickers.h"
#include "sources/relations.h"

namespace kv::designer {

namespace con = kv::console;

namespace {

// The work area a window shows; 0 for an array window.
int areaOf(const kv::browse::TBrowse& browse) {
  const std::string source = sourceName(browse);
  return source == model::kArraySource ? 0 : kv::SELECT(source);
}

// Shows the record the relation put the source on in the first row, current:
// the browse's go-top without its go-top action, which would move the source.
void showFromCurrentRecord(kv::browse::TBrowse& w) {
  kv::browse::MoveBlock top = w.goTopBlock();
  w.setGoTopBlock({});
  w.goTop();
  w.setGoTopBlock(std::move(top));
}

// Brings the windows of the following areas up to date, in the areas' order.
void rereadFollowers(const std::vector<model::BrowseRef>& aBrowses, const std::vector<int>& areas) {
  for (int area : areas) {
    for (const model::BrowseRef& w : aBrowses) {
      if (areaOf(*w) != area) continue;
      kv::DBSELECTAR(area);
      showFromCurrentRecord(*w);
      FORCESTABL(*w);
    }
  }
}

// Repaints every window from the rows it holds, bottom layer first.
void repaintAll(const std::vector<model::BrowseRef>& aBrowses, const std::vector<model::BoxRecord>& aBoxes) {
  std::vector<size_t> byLayer(aBrowses.size());
  std::iota(byLayer.begin(), byLayer.end(), size_t{0});
  std::stable_sort(byLayer.begin(), byLayer.end(),
                   [&](size_t x, size_t y) { return aBoxes[x].nLayer < aBoxes[y].nLayer; });
  for (size_t i : byLayer) {
    kv::sources::SELECTDB(sourceName(*aBrowses[i]));
    DRAWBOX(aBoxes[i]);
    aBrowses[i]->invalidate();
    FORCESTABL(*aBrowses[i]);
  }
}

}  // namespace

bool UPDATEREL(const std::vector<model::BrowseRef>& aBrowses, const std::vector<model::BoxRecord>& aBoxes, int b) {
  if (b < 1 || b > static_cast<int>(aBrowses.size()) || aBoxes.size() != aBrowses.size()) return true;
  const model::BoxRecord& box = aBoxes[static_cast<size_t>(b - 1)];
  const int area = areaOf(*aBrowses[static_cast<size_t>(b - 1)]);
  {
    con::DispBatch batch;
    const std::string saved = con::saveScreen(box.nTop, box.nLeft, box.nBottom, box.nRight);
    kv::AreaScope keep(kv::SELECT());
    if (area != 0) rereadFollowers(aBrowses, kv::sources::followingAreas(area));
    repaintAll(aBrowses, aBoxes);
    con::restScreen(box.nTop, box.nLeft, box.nBottom, box.nRight, saved);
  }
  return true;
}

}  // namespace kv::designer
