// Column editing on the current window's live browse: add, insert and delete
// columns, a column's width, picture, contents, heading, footing and separators,
// frozen columns, the browse-wide separators, and clearing all headings, footings
// or all columns but the current one. Each operation acts on the browse's current
// column (colPos) and changes the browse, its column objects and their column
// records in place; none redraws the window: the designer loop does, from the
// answer. Esc in any dialog leaves everything as it was.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/browse/tbrowse.h"
#include "shell/model/model.h"

namespace kv::designer {

// Asks for a new column with the field picker at row 0, column 55 (fields of the
// current table, "<Expression>", "<Other DBF>" over the tables of aTables, or the
// window's array elements) and inserts it at colPos (insert true, the cursor on it)
// or appends it, moving the cursor one column right. False when nothing was picked.
bool ADDCOLUMN(kv::browse::TBrowse& browse, bool insert, const std::vector<kv::model::TableEntry>& aTables,
               const kv::model::ArrayDefList& arrayDefs, int browseNo);

// Deletes the current column after "Delete column?"; refuses the last column left
// with an alert. True when it deleted.
bool DELCOLUMN(kv::browse::TBrowse& browse);

// Without top: steps the current column's width by one (narrow true: narrower, never
// below 1). With top: asks for the width in a box at (top, left); 0 makes it unset.
// True when the width was set (always when stepping).
bool WIDTH(kv::browse::TBrowse& browse, std::optional<bool> narrow, std::optional<int> top = std::nullopt,
           int left = 0);

// Asks for the number of frozen columns (0-9) at (top, left); false after Esc.
bool FREEZE(kv::browse::TBrowse& browse, int top, int left);

// Edits the current column's picture at row top; refuses quotes and "[" with an
// alert. Always true.
bool PICT(kv::browse::TBrowse& browse, int top, int left);

// The heading (footing true: footing) dialog at (top, left) for the current column:
// its text, its heading (footing) separator and, for headings, its column
// separator; F2 opens the character chart. True when something changed.
bool HEADING(kv::browse::TBrowse& browse, int top, int left, bool footing);

// The browse's heading, footing and column separators in the same dialog form.
// True when something changed.
bool SEPARATORS(kv::browse::TBrowse& browse, int top, int left);

// Edits the current column's contents expression; an expression that does not
// compile or fails at the current record is refused with "Expression Invalid".
// True when the contents changed.
bool EDITCONTEN(kv::browse::TBrowse& browse);

// After "Clear all headers?" ("Clear all footers?"): the browse's heading (footing)
// separator becomes empty and every column's heading (footing) is cleared. Always true.
bool CLEARHEADE(bool footing, kv::browse::TBrowse& browse);

// After "Clear all columns (except current)?": only the current column is left, at
// position 1. True when the columns were cleared.
bool CLEARCOLUM(kv::browse::TBrowse& browse);

// A separator as its 21-character dialog field shows it: the text followed by the
// marker "~" (the marker alone when unset), padded or cut to 21 characters.
std::string separatorField(const std::optional<std::string>& separator);
// A separator field read back: trailing blanks removed, then the last character
// dropped when the text holds a "~" anywhere.
std::string readSeparator(const std::string& field);

}  // namespace kv::designer
