// The colours of a window: the colour-picking screen that shows every foreground
// on every background, the browse's palette (its colorSpec, numbered from 1, only
// ever growing), its two default colours, and per column a default colour pair
// or a colour action for the data cells. The browse objects own the palettes and
// columns; the box records own the box colours.
#pragma once

#include <string>
#include <string_view>

#include "platform/browse/tbrowse.h"
#include "shell/model/model.h"

namespace kv::designer {

// The 16 colour names by index 0-15; the first 8 also serve as backgrounds.
inline constexpr const char* kColorNames[16] = {"N",  "B",  "G",  "BG",  "R",  "RB",  "GR",  "W",
                                                "N+", "B+", "G+", "BG+", "R+", "RB+", "GR+", "W+"};

// The colour screen at (top, left), 12 rows by 22 columns, starting on colour
// (the whole grid's first cell when it is empty or unreadable; a colour outside
// the names starts where its attribute lies). Returns the colour chosen with
// Enter as "FG/BG", or colour itself after Esc. An empty title is " Sample Color ".
std::string COLORSELEC(int top, int left, std::string_view title, std::string_view colour);

// Entry n (1-based) of the browse's palette, blanks removed; "" when absent.
std::string FINDCOLOR(int n, const kv::browse::TBrowse& browse);
// The palette number of the colour, appending it to the palette first when no
// entry (blanks removed) equals it.
int FINDCOLOR(const std::string& colour, kv::browse::TBrowse& browse);

// The browse's colorSpec with all the text of entry n replaced by the colour and
// everything else kept as it stands; unchanged when it has fewer than n entries.
std::string SETCOLCOLO(std::string_view colour, int n, const kv::browse::TBrowse& browse);

// Picks palette entries 1 and 2 ("Default Un-hilited", "Default Hilited") and
// gives both box colours the new entry 1. False when either came back empty.
bool DEFAULTCOL(kv::browse::TBrowse& browse, model::BoxRecord& box);

// Picks the current column's normal and highlighted colours, adding them to the
// palette as needed: with colourOnly the column gets the colour action
// "{|| { p1, p2 } }" and its record's aColorPair {p1, p2}; otherwise its default
// colour pair becomes {p1, p2}. Always true.
bool COLUMNCOLO(kv::browse::TBrowse& browse, bool colourOnly);

}  // namespace kv::designer
