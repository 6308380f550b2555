// The small interactive tools every dialog of the designer shares: the file picker
// (GETFILE over BUILDFILES), the field picker (FLDSELECT), the one-line text editor
// (EDITSTRING), the number prompt (GETNUM) and the "working" message box
// (WORKINGMSG), plus the non-interactive helpers SELECTDB, SKIPARRAY, VALIDEXPR
// and GENBLOCK (GETWIDTH is platform/browse/measure.h). Every dialog saves the screen it covers and restores it
// before it returns. Only WORKINGMSG keeps state between calls. Esc ("nothing")
// is answered by an empty std::optional.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/model/model.h"

namespace kv::browse {
class TBColumn;
}

namespace kv::sources {

// Makes the work area whose alias is the source name current; "<Array>" selects
// nothing. Always true.
bool SELECTDB(const std::string& sourceName);

// Edits the text (padded or cut to 78 characters) in a framed full-width box on rows
// row..row+2 under the prompt. Returns the 78-character text, trailing blanks kept
// (callers trim), or nothing after Esc. The first character typed clears the field.
std::optional<std::string> EDITSTRING(const std::string& text, int row, const std::string& prompt);

// Asks for a number in a box at (top, left) sized to the prompt, with the picture
// ("99", "9"). Returns the number, changed or not, or nothing after Esc.
std::optional<int> GETNUM(int top, int left, int number, const std::string& prompt,
                          const std::string& picture);

// Field picker at (top, left) proposing a new column's contents. Offers
// "<Expression>" and "<Other DBF>" (unless noExtras), then the fields of the current
// work area, or in array mode (arrayDefs not empty) the array definitions. On a
// choice fills name, contents (and in array mode elementNo, and width for a text
// sample) and returns "{|| " + contents + " }"; returns nothing after Esc, an
// invalid expression (after the alert "Expression Invalid") or empty contents.
// otherTables are the table names offered under "<Other DBF>" (from aTables, in
// order). The current work area and colour are the same afterwards.
std::optional<std::string> FLDSELECT(int top, int left, int& elementNo, std::optional<int>& width,
                                     std::string& name, std::string& contents,
                                     const std::vector<std::string>& otherTables,
                                     const kv::model::ArrayDefList& arrayDefs, int browseNo,
                                     bool noExtras);

// File picker at (top, left): the extra entries first in the order given, then the
// files matching prefix + pattern sorted by name (no pattern: extras only). Returns
// the chosen entry's text (a file name without directory, or an extra entry such as
// "<Array>"), or nothing after Esc or when the list is empty (nothing is drawn).
// Leaves the standard colour set to the list colour, as callers expect.
std::optional<std::string> GETFILE(int top, int left, const std::vector<std::string>& extras,
                                   const std::optional<std::string>& pattern,
                                   const std::optional<std::string>& title,
                                   const std::string& prefix);

// The picker's entry texts: the extras unchanged, then the ordinary files matching
// the pattern (directory part included, name matched case-insensitively), sorted by
// plain byte comparison of their names. A missing or unreadable directory adds none.
std::vector<std::string> BUILDFILES(const std::vector<std::string>& extras,
                                    const std::optional<std::string>& pattern);

// Moves pos by asked within 1..count (0 when count is 0); returns the rows moved.
int SKIPARRAY(int asked, int& pos, int count);

// True when "{|| " + expr + " }" compiles and evaluates without error in the current
// work area at the current record; no error reaches the user.
bool VALIDEXPR(const std::string& expr);

// The data action text of a column: "{|| " + contents + " }", with the contents
// wrapped in TRANSFORM(contents, "picture") when a picture is given; nothing when the
// contents are empty.
std::optional<std::string> GENBLOCK(const std::string& contents, const std::string& picture);

// Shows the message centred in a box (replacing any box shown), or with nothing
// only removes the box shown, restoring the screen under it. Always true.
bool WORKINGMSG(const std::optional<std::string>& message);
// Forgets a shown box without touching the screen (for tests).
void resetWorkingMsg();

}  // namespace kv::sources
