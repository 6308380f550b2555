// ADDCOLUMN, DELCOLUMN, WIDTH, FREEZE, PICT, EDITCONTEN, CLEARHEADE and CLEARCOLUM.
#include "designer/columns.h"

#include <any>

#include "platform/browse/measure.h"
#include "platform/error.h"
#include "platform/expr/expr.h"
#include "platform/widgets/alert.h"
#include "sources/pickers.h"
#include "sources/pickers_internal.h"

namespace kv::designer {

using kv::browse::ColumnRef;
using kv::browse::TBrowse;
using kv::model::ColumnRecord;

namespace {

bool confirmed(const std::string& question) { return kv::widgets::ALERT(question, {"Yes", "No"}) == 1; }

// The pointer form of any_cast gives null instead of throwing when the cargo holds something else,
// so callers test the result. The record it points to lives inside the column, so writing through
// it changes the column itself. The column must not be null.
ColumnRecord* recordOf(const ColumnRef& column) { return std::any_cast<ColumnRecord>(&column->cargo()); }

// The column's data action compiled from its contents and picture; nothing (after
// the alert "Expression Invalid") when the text does not compile.
std::optional<kv::Value> compileDataAction(const std::string& contents, const std::string& picture) {
  // When no block text can be generated the caller gets nothing and no alert is shown here; only a
  // failed compile reports itself.
  std::optional<std::string> text = kv::sources::GENBLOCK(contents, picture);
  if (!text) return std::nullopt;
  try {
    return kv::expr::compileBlock(*text);
  } catch (const kv::RuntimeError&) {
    kv::widgets::ALERT("Expression Invalid", {"Ok"});
    return std::nullopt;
  }
}

// The edited column goes back to its place and the browse lays itself out again.
void putBack(TBrowse& browse, const ColumnRef& column) {
  browse.setColumn(browse.colPos(), column);
  browse.configure();
}

// One of these characters anywhere in the text is enough; a closing "]" on its own passes.
bool hasQuoteOrBracket(const std::string& s) { return s.find_first_of("\"'[") != std::string::npos; }

}  // namespace

// The browse is touched only after the pick and the compile have both succeeded, so either early
// return leaves its columns and cursor as they were.
bool ADDCOLUMN(TBrowse& browse, bool insert, const std::vector<kv::model::TableEntry>& aTables,
               const kv::model::ArrayDefList& arrayDefs, int browseNo) {
  std::vector<std::string> tables;
  for (const auto& t : aTables) tables.push_back(t.cTable);
  int elementNo = 0;
  std::optional<int> width;
  std::string heading, contents;
  std::optional<std::string> text =
      kv::sources::FLDSELECT(0, 55, elementNo, width, heading, contents, tables, arrayDefs, browseNo, false);
  if (!text) return false;
  std::optional<kv::Value> block = compileDataAction(contents, "");
  if (!block) return false;
  ColumnRef column = kv::browse::TBCOLUMNNE(heading, *block);
  // PICT and EDITCONTEN rebuild the data action from this record, so it must hold the same
  // contents and picture the block was compiled from. The pair {1, 2} names the first two palette
  // entries.
  column->setCargo(ColumnRecord{contents, "", elementNo, {1, 2}});
  column->setWidth(width);
  if (insert) {
    browse.insColumn(browse.colPos(), column);
  } else {
    browse.addColumn(column);
    // The cursor moves one step, not to the end: from column 2 of 5, the new column is number 6
    // and the cursor goes to 3.
    browse.setColPos(browse.colPos() + 1);
  }
  return true;
}

bool DELCOLUMN(TBrowse& browse) {
  if (browse.colCount() <= 1) {
    kv::widgets::ALERT("At least one column must remain active");
    return false;
  }
  if (!confirmed("Delete column?")) return false;
  browse.delColumn(browse.colPos());
  return true;
}

bool WIDTH(TBrowse& browse, std::optional<bool> narrow, std::optional<int> top, int left) {
  ColumnRef column = browse.getColumn(browse.colPos());
  if (!column) return false;
  // A column without a width of its own starts from its measured width, so the first step already
  // fixes an explicit number: measured 12, narrowed, becomes 11.
  int w = column->width() ? *column->width() : kv::browse::GETWIDTH(*column);
  if (!top) {
    if (narrow.value_or(false)) {
      if (w > 1) --w;
    } else {
      ++w;
    }
  } else {
    std::optional<int> typed = kv::sources::GETNUM(*top, left, w, "New column width \x10 ", "99");
    // Accepting the offered number changes nothing, so an unset width that measures 12 stays unset
    // when 12 is typed.
    if (!typed || *typed == w) return false;
    w = *typed;
  }
  // 0 (and a negative number typed with its sign) leaves the width to the widget.
  column->setWidth(w > 0 ? std::optional<int>(w) : std::nullopt);
  putBack(browse, column);
  return true;
}

bool FREEZE(TBrowse& browse, int top, int left) {
  std::optional<int> count =
      kv::sources::GETNUM(top, left, browse.freeze(), "Number of columns to freeze \x10 ", "9");
  if (!count) return false;
  browse.setFreeze(*count);
  browse.configure();
  return true;
}

bool PICT(TBrowse& browse, int top, int left) {
  (void)left;  // the picture editor spans the screen's width
  ColumnRef column = browse.getColumn(browse.colPos());
  ColumnRecord* record = column ? recordOf(column) : nullptr;
  if (!record) return true;
  std::optional<std::string> edited =
      kv::sources::EDITSTRING(record->cPicture, top, "Picture (do NOT surround with quotes)");
  if (!edited) return true;
  const std::string picture = kv::text::trimRight(*edited);
  if (hasQuoteOrBracket(picture)) {
    kv::widgets::ALERT("INVALID PICTURE: do not use quotes");
    return true;
  }
  // Compiling comes before the record is changed, so a picture that fails leaves the old picture
  // and the old block in step with each other.
  std::optional<kv::Value> block = compileDataAction(record->cContents, picture);
  if (!block) return true;
  record->cPicture = picture;
  column->setBlock(kv::browse::dataBlockOf(*block));
  putBack(browse, column);
  return true;
}

bool EDITCONTEN(TBrowse& browse) {
  ColumnRef column = browse.getColumn(browse.colPos());
  ColumnRecord* record = column ? recordOf(column) : nullptr;
  if (!record) return false;
  std::optional<std::string> edited = kv::sources::EDITSTRING(record->cContents, 5, "Column Contents");
  if (!edited) return false;
  const std::string contents = kv::text::trimRight(*edited);
  // Blank contents count as a cancel and show no alert.
  if (contents.empty()) return false;
  if (!kv::sources::VALIDEXPR(contents)) {
    kv::widgets::ALERT("Expression Invalid", {"Ok"});
    return false;
  }
  // The bare contents have passed by now; this compiles them together with the column's existing
  // picture, which can still fail.
  std::optional<kv::Value> block = compileDataAction(contents, record->cPicture);
  if (!block) return false;
  record->cContents = contents;
  column->setBlock(kv::browse::dataBlockOf(*block));
  putBack(browse, column);
  return true;
}

bool CLEARHEADE(bool footing, TBrowse& browse) {
  // Answering No also returns true, so the result does not tell whether anything was cleared.
  if (!confirmed(footing ? "Clear all footers?" : "Clear all headers?")) return true;
  if (footing) browse.setFootSep("");
  else browse.setHeadSep("");
  for (int i = 1; i <= browse.colCount(); ++i) {
    ColumnRef column = browse.getColumn(i);
    if (footing) column->setFooting("");
    else column->setHeading("");
  }
  browse.configure();
  return true;
}

bool CLEARCOLUM(TBrowse& browse) {
  if (!confirmed("Clear all columns (except current)?")) return false;
  // The current column is put in place 1 before the rest go. With column 3 of 4 current, it
  // replaces column 1, then 4, 3 and 2 are deleted; counting down keeps the positions still to be
  // deleted from shifting.
  browse.setColumn(1, browse.getColumn(browse.colPos()));
  for (int i = browse.colCount(); i >= 2; --i) browse.delColumn(i);
  // The old cursor position may no longer exist, as only one column is left.
  browse.setColPos(1);
  return true;
}

}  // namespace kv::designer
