// Filters of table windows: a filter text restricts a window to the run of
// consecutive records, in its table's controlling order, on which the text is
// true. GETFILTER edits the text, SETFILTER replaces a browse's movement with the
// filtered GONEXT, GOTOP and GOBOTTOM, which never leave the run. The table gets
// no filter of its own. The unfiltered movement a browse had is kept inside the
// filtered movement installed on it, so no state outlives the browse.
#pragma once

#include <functional>
#include <string>

#include "platform/browse/tbrowse.h"

namespace kv::sources {

// A filter condition evaluated in the current work area at the current record.
using FilterCondition = std::function<bool()>;

// Lets the user edit the filter of the current work area's window on row `row`.
// Returns the new text (trailing blanks removed, "" to remove the filter), or the
// old one after Esc, without a controlling index ("Filter requires an active
// index"), or when the text does not compile or is not logical (alert shown).
std::string GETFILTER(int row, const std::string& filter);

// Applies the filter to the browse of the current work area: first puts back the
// browse's unfiltered movement, then, for a text that evaluates, locates the
// first record of the run from the top (showing a working message) and installs
// the filtered movement. True when the filtered movement is installed; false for
// an empty text and after the alert for a text that cannot be evaluated here.
bool SETFILTER(const std::string& filter, kv::browse::TBrowse& browse);

// Filtered skip by up to |k| records along the run; returns the records moved,
// signed. Outside the run (end of file after a locate that found nothing, or a
// record the condition rejects) nothing moves and 0 is answered, so a window
// without qualifying records shows no rows.
long GONEXT(long k, const FilterCondition& condition);
// To the first record of the run; nothing moves outside the run.
void GOTOP(const FilterCondition& condition);
// To the last record of the run; nothing moves outside the run.
void GOBOTTOM(const FilterCondition& condition);

// True when the browse currently moves by a filter (SETFILTER installed one).
bool hasFilteredMovement(const kv::browse::TBrowse& browse);

}  // namespace kv::sources
