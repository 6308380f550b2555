#include "designer/layers.h"

namespace kv::designer {

namespace {
// Browse number of the window on each layer: map[layer - 1] = b.
std::vector<int> layerMap(const std::vector<model::BoxRecord>& aBoxes) {
  std::vector<int> map(aBoxes.size(), 0);
  for (size_t i = 0; i < aBoxes.size(); ++i) {
    int layer = aBoxes[i].nLayer;
    if (layer >= 1 && layer <= static_cast<int>(map.size())) map[layer - 1] = static_cast<int>(i) + 1;
  }
  return map;
}

int stepLayer(const std::vector<model::BoxRecord>& aBoxes, int b, int step) {
  if (b < 1 || b > static_cast<int>(aBoxes.size())) return b;
  std::vector<int> map = layerMap(aBoxes);
  int n = static_cast<int>(map.size());
  int layer = aBoxes[b - 1].nLayer;
  int next = (layer - 1 + step + n) % n;
  return map[next] != 0 ? map[next] : b;
}
}  // namespace

int NEXTBROWSE(const std::vector<model::BoxRecord>& aBoxes, int b) { return stepLayer(aBoxes, b, 1); }
int PREVBROWSE(const std::vector<model::BoxRecord>& aBoxes, int b) { return stepLayer(aBoxes, b, -1); }

}  // namespace kv::designer
