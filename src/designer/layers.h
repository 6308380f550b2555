// The stacking order of the windows: stepping to the next or previous window by
// layer, wrapping from the top window to the bottom one and back, and the layer
// panel in which the user re-stacks them. The order lives only in the boxes'
// nLayer elements.
#pragma once

#include <vector>

#include "shell/model/model.h"

namespace kv::designer {

// The browse number of the window one layer above window b's, or of the bottom
// window (layer 1) when b is on top. b itself when it is the only window.
int NEXTBROWSE(const std::vector<model::BoxRecord>& aBoxes, int b);
// The window one layer below window b's, or the top window when b is at the bottom.
int PREVBROWSE(const std::vector<model::BoxRecord>& aBoxes, int b);

// The layer panel: each window a bar at its box's rows, bottom layer at the
// left; Left / Right move the selected window one layer down / up, Tab or "+"
// and "-" select the next higher / lower one. The new order is stored when the
// panel ends with Enter or Esc, every window is redrawn in it and the top
// window's work area selected; answers the top window's browse number.
int LAYERSELEC(std::vector<model::BoxRecord>& aBoxes, const std::vector<model::AreaRecord>& aAreas,
               const std::vector<model::BrowseRef>& aBrowses);

// Bars the panel has room for (columns 2, 4, ... 28); with more windows it shows
// the 14 consecutive layers around the selected one.
inline constexpr int kLayerBars = 14;

}  // namespace kv::designer
