// Creating browse windows and keeping a live browse in step with its design:
// NEWBROWSE asks for a new window's data source (table and index, array, or at
// start-up a saved design), opens it and appends the window's entries to the
// design's lists; SETINDEX replaces a table window's primary index; BROCONFIG and
// FORCESTABL push geometry into a live browse and redraw it; SETCOLUMNS gives a
// table browse one default column per field.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/browse/tbrowse.h"
#include "shell/model/model.h"

namespace kv::designer {

// Asks for and opens the data source of browse window n (the caller appends the
// result to aBrowses as number n) and appends n's entries to the other lists.
// A table name that names an existing table file is used without asking; an
// index name of "" means no index, nothing means ask. Returns nullptr when no
// window was made: then lFirstStart still true means the user chose "<Load>",
// otherwise the user cancelled and no list changed. lFirstStart is false after
// every other outcome. Files that cannot be opened are reported in an alert and
// the picker is shown again.
model::BrowseRef NEWBROWSE(std::vector<model::BoxRecord>& aBoxes, std::vector<model::AreaRecord>& aAreas,
                           int n, std::vector<model::TableEntry>& aTables,
                           std::vector<model::RelationList>& aRelations, std::vector<std::string>& aFilters,
                           std::optional<std::string> table, std::optional<std::string> index,
                           kv::Value& AARRAY, kv::Value& NP, std::vector<model::ArrayDefList>& aArrayDefs,
                           bool& lFirstStart);

// Lets the user pick the primary index of the table window's work area (the
// current one) or "<no index>"; records it as the table's only index and redraws
// from the first record in the new order. Refused with an alert on an array window.
void SETINDEX(kv::browse::TBrowse& browse, std::vector<model::TableEntry>& aTables);

// Re-lays the browse out and redraws it completely, in one screen update. With an
// area, the browse first takes the area's rectangle; with redrawBox true the box
// (interior and frame) is drawn first. Always true.
bool BROCONFIG(kv::browse::TBrowse& browse, const model::BoxRecord* box = nullptr,
               const model::AreaRecord* area = nullptr, bool redrawBox = false);

// Appends one default column per field of the current work area. Always true.
bool SETCOLUMNS(kv::browse::TBrowse& browse);

// Draws a window's box: its whole rectangle in blanks of the inside colour, then
// the frame in the outside colour. Always true.
bool DRAWBOX(const model::BoxRecord& box);

// Stabilizes the browse until its display is complete, in one screen update.
bool FORCESTABL(kv::browse::TBrowse& browse);

// The source name a browse carries as cargo ("" when it has none).
std::string sourceName(const kv::browse::TBrowse& browse);

// Installs movement over the rows of array window b: top and bottom set NP[b] to
// the first and last row of AARRAY[b], skip stays within them. The blocks read
// the two values at call time, so they keep working when their contents change.
void installArrayMovement(kv::browse::TBrowse& browse, kv::Value& AARRAY, kv::Value& NP, int b);

}  // namespace kv::designer
