// The windows' boxes on the screen: drawing a box, erasing and outlining a
// rectangle, letting the user drag a box or browse area and size it by keys,
// redrawing every window in stacking order, and the frame picker. Box and area
// records are both treated as rectangles through their first seven elements.
// Every move and size changes the records as the keys arrive, so Enter and Esc
// both keep what was done; each key redraws as one screen update.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "designer/placement.h"
#include "shell/model/model.h"

namespace kv::designer {

// Paints the whole rectangle, border cells included, with blanks in its
// cInsideColor, then its cFrame on the border (no fill) in its cOutsideColor.
template <class Record>
bool DRAWBOX(const Record& rect);

// Clears the rectangle to blanks in the colour ("N/N" when empty) and leaves the
// cursor at its top-left corner; the screen colour is the same afterwards.
bool ERASEBOX(const ScreenRect& rect, std::string_view color);

// Draws the rectangle's border without fill in the colour: all dots when
// allDotted, otherwise cFrame's top-left, top and left characters kept and dots
// for the edges that move while sizing.
template <class Record>
bool CHANGINGBO(const Record& rect, bool allDotted, std::string_view color);

// Lets the user move rect inside limit with the arrows, PgUp, PgDn, Home and End
// until Enter or Esc, showing its top-left corner on row 0. With a background
// image of the limit it is put back under every step; without one the previous
// position is cleared in the colour. rect holds the new position.
template <class Record>
bool DRAGBOX(Record& rect, const ScreenRect& limit, std::string_view color, const std::string* background);

// Drags box b inside limit (the whole screen by default) over the other windows
// drawn in stacking order; the browse area moves by the same displacement.
bool MOVEBOX(int b, std::vector<model::BoxRecord>& aBoxes, std::optional<ScreenRect> limit,
             std::vector<model::AreaRecord>& aAreas, const std::vector<model::BrowseRef>& aBrowses);

// Drags the browse area inside its box's interior.
bool MOVEBRO(model::AreaRecord& area, const model::BoxRecord& box, std::string_view color);

// Lets the user move the bottom-right corner of rects[b] with the arrows until
// Enter or Esc, showing it on row 0; companions[b] takes the same changes and
// gives browse b its rectangle, which is laid out afresh at its first row after
// every change. In box mode (rects being the boxes) the other windows are drawn
// under it; in area mode they are left as they are. Limit defaults to the whole
// screen, areaMode to false. The refusals are those of sizeStep.
template <class Record>
bool SIZEBOX(int b, std::vector<Record>& rects, const std::vector<model::BrowseRef>& aBrowses,
             std::vector<model::AreaRecord>& companions, std::optional<ScreenRect> limit, std::string_view color,
             std::optional<bool> areaMode = std::nullopt);

// Clears the screen and draws every window but skip (0: none skipped) in
// stacking order, bottom first: its box, then all its rows afresh. The current
// work area and screen colour are the same afterwards.
bool DRAWALL(int skip, const std::vector<model::BoxRecord>& aBoxes, const std::vector<model::BrowseRef>& aBrowses);

// The frame picker at (top, left): four framed samples and "NO BORDER" in a
// light-bar menu. Returns the chosen frame text; Esc gives the single line.
std::string BOXSELECT(int top, int left);

}  // namespace kv::designer
