// Array browses: the element definitions of an array window, its preview rows
// and the columns that show its elements. ARRAYSETUP is the "Array Setup" screen
// that edits a window's definitions (DOGET is its cell editor, PICKLIST its pick
// list, MAKEJIVE its type repair); SETARRAY rebuilds the window's preview rows in
// AARRAY and, for a new window, gives it one column per element. The definition
// lists belong to the design; these functions change only what they are given.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/browse/tbrowse.h"
#include "shell/model/model.h"

namespace kv::sources {

// Element and browse numbers are written as two-place numbers in the columns'
// contents and in generated code, so an array window holds at most 99 elements
// and only windows 1 to 99 can show an array.
inline constexpr int kMaxArrayElements = 99;
inline constexpr int kArrayPreviewRows = 55;

// The cargo of a column that DOGET can edit: where an edited value goes, and for
// a column edited by choosing, the picker (nothing when the user cancelled).
struct CellEdit {
  std::function<void(const kv::Value&)> store;
  std::function<std::optional<kv::Value>()> pick;  // empty: edit in place
};

// A new definition: no name, "Char", a one-blank sample.
model::ArrayDef newArrayDef();

// The array-definition screen at (top, left), 16 rows by 75 columns. Edits the
// list in place (it gets a new definition when empty), keeps the array columns of
// window b's browse on their elements when definitions are inserted or deleted,
// refuses to delete an element a column shows, and returns the final position.
// The caller rebuilds the preview rows (SETARRAY) afterwards.
int ARRAYSETUP(int top, int left, model::ArrayDefList& list, kv::browse::TBrowse& browse, int b);

// Edits the current cell of the browse: runs the column's picker, or edits the
// cell value in one field at the cursor (where the last drawing left it) in the
// browse's colours. The result goes to the column's CellEdit; a column without
// one is left alone, and Esc stores nothing. Numbers are edited with room for
// four decimals, so that a fraction can be typed.
void DOGET(kv::browse::TBrowse& browse);

// A framed pick list of the items on rows top+1..bottom-1, starting on `current`
// (an item number, or the first item equal to the text). Returns the chosen
// item, nothing after Esc. The screen and the colour are as before afterwards.
std::optional<std::string> PICKLIST(int top, int left, int bottom, int right,
                                    const std::vector<std::string>& items,
                                    const std::variant<int, std::string>& current);

// The definition with a sample that fits its type: a sample of another type is
// replaced by the type's default (" ", true, today, 0); an unknown type keeps it.
model::ArrayDef MAKEJIVE(model::ArrayDef def);

// Why the definitions cannot make the rows of array window b (too many, an
// unknown type, a sample of another type), as a message for the user; nullopt
// when they can.
std::optional<std::string> arrayDefsProblem(const model::ArrayDefList& list, int b);

// Rebuilds AARRAY[b] as 55 rows of the samples; with makeColumns also appends one
// array column per definition to the browse. A list that arrayDefsProblem
// rejects, or a b that AARRAY has no entry for, is reported in an alert and
// changes nothing: the answer is then false.
bool SETARRAY(kv::browse::TBrowse& browse, kv::Value& AARRAY, int b, const model::ArrayDefList& list,
              bool makeColumns);

// The column for element cc of array window bb: the definition's name as heading,
// the text sample's length as width (at least 1), and the array column record.
kv::browse::ColumnRef arrayColumn(int bb, int cc, const model::ArrayDef& def);

// Moves the array columns of window b's browse by delta elements: on insertion at
// p (delta +1) those on p and after, on deletion of p (delta -1) those after p.
// Their contents and data actions follow; columns on no element are untouched.
void renumberArrayColumns(kv::browse::TBrowse& browse, int b, int p, int delta);

// The element number a column of the browse shows, 0 for none.
int arrayElementOf(const kv::browse::TBColumn& column);

}  // namespace kv::sources
