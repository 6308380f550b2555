// The array window's data: type repair of samples, the preview rows built from
// the definitions, and the columns on its elements with their renumbering.
#include "sources/arrays.h"

#include <algorithm>
#include <cctype>

#include "platform/date.h"
#include "platform/error.h"
#include "platform/expr/expr.h"
#include "platform/text.h"
#include "platform/widgets/alert.h"
#include "sources/pickers.h"

namespace kv::sources {

using kv::browse::TBrowse;
using model::ArrayDef;
using model::ColumnRecord;

namespace {

const char* const kTypeNames[] = {"Char", "Log", "Num", "Date"};

// The type letter a sample of the value's kind answers to.
char sampleLetter(const Value& v) {
  // The letters match the first letters of kTypeNames; U belongs to no known type, so such a
  // sample never passes for one.
  if (v.isText()) return 'C';
  if (v.isLogical()) return 'L';
  if (v.isNumber()) return 'N';
  if (v.isDate()) return 'D';
  return 'U';
}

char typeLetter(const std::string& cType) {
  return cType.empty() ? ' ' : text::upper(cType[0]);
}

// The whole name must match, case included: "char" is unknown here although typeLetter answers C
// for it.
bool knownType(const std::string& cType) {
  return std::find(std::begin(kTypeNames), std::end(kTypeNames), cType) != std::end(kTypeNames);
}

// The data action of a column record. Contents the evaluator cannot compile
// (an element number past 99) give a cell that shows the error.
browse::DataBlock dataActionOf(const ColumnRecord& rec) {
  // Compiling happens when the column is built. A failure is kept in the returned block and thrown
  // on each evaluation, so the column itself can still be made.
  try {
    return browse::dataBlockOf(expr::compileBlock(GENBLOCK(rec.cContents, rec.cPicture).value_or("{|| NIL }")));
  } catch (const RuntimeError& e) {
    return [e]() -> Value { throw e; };
  }
}

std::string elementLabel(int j, const ArrayDef& def) {
  return "Array element " + std::to_string(j) + (def.cName.empty() ? "" : " (" + def.cName + ")");
}

}  // namespace

ArrayDef newArrayDef() { return ArrayDef{"", "Char", Value::str(" ")}; }

ArrayDef MAKEJIVE(ArrayDef def) {
  const char c = typeLetter(def.cType);
  // A sample that already fits is kept as the user left it; type Num with a text sample gets 0.
  if (c == sampleLetter(def.xSample)) return def;
  switch (c) {
    case 'C': def.xSample = Value::str(" "); break;
    case 'L': def.xSample = Value::logical(true); break;
    case 'D': def.xSample = Value::date(julianToday()); break;
    case 'N': def.xSample = Value::integer(0); break;
    default: break;
  }
  return def;
}

std::optional<std::string> arrayDefsProblem(const model::ArrayDefList& list, int b) {
  if (b < 1 || b > kMaxArrayElements)
    return "Window " + std::to_string(b) + " cannot show an array;only windows 1 to 99 can";
  if (list.size() > static_cast<size_t>(kMaxArrayElements))
    return "The array has " + std::to_string(list.size()) + " elements;an array window holds at most 99";
  for (size_t i = 0; i < list.size(); ++i) {
    const ArrayDef& def = list[i];
    const int j = static_cast<int>(i) + 1;
    // The name is checked before the letters are compared, because the letter alone would accept
    // any name that begins like a known type.
    if (!knownType(def.cType)) return elementLabel(j, def) + " has the unknown type \"" + def.cType + "\"";
    if (typeLetter(def.cType) != sampleLetter(def.xSample))
      return elementLabel(j, def) + ";its sample is not of type " + def.cType;
  }
  return std::nullopt;
}

bool SETARRAY(TBrowse& browse, Value& AARRAY, int b, const model::ArrayDefList& list, bool makeColumns) {
  // Both refusals come before the first change, so a false answer leaves AARRAY and the browse as
  // they were. AARRAY is not extended here: entry b must exist already.
  if (auto problem = arrayDefsProblem(list, b)) {
    widgets::ALERT(*problem);
    return false;
  }
  if (!AARRAY.isArray() || static_cast<int>(AARRAY.items().size()) < b) {
    widgets::ALERT("Window " + std::to_string(b) + " has no place for its array rows");
    return false;
  }
  Array row;
  for (const ArrayDef& def : list) row.push_back(def.xSample);
  Array rows;
  // Each row is made by its own call from the same samples, instead of one array value being added
  // 55 times.
  for (int i = 0; i < kArrayPreviewRows; ++i) rows.push_back(Value::array(row));
  AARRAY.items()[static_cast<size_t>(b) - 1] = Value::array(std::move(rows));
  // Columns are appended to those present, so asking for them again would show each element twice.
  if (makeColumns)
    for (size_t j = 0; j < list.size(); ++j) browse.addColumn(arrayColumn(b, static_cast<int>(j) + 1, list[j]));
  return true;
}

browse::ColumnRef arrayColumn(int bb, int cc, const ArrayDef& def) {
  ColumnRecord rec{model::arrayColumnContents(bb, cc), "", cc, {1, 2}};
  auto column = browse::TBCOLUMNNE(def.cName, dataActionOf(rec));
  // Only text samples set the width: 12 characters give 12, and an empty text gives 1.
  if (def.xSample.isText()) column->setWidth(std::max<int>(1, static_cast<int>(def.xSample.text().size())));
  column->setCargo(rec);
  return column;
}

int arrayElementOf(const browse::TBColumn& column) {
  // The pointer form of any_cast answers null for cargo of another type, so a column without a
  // column record counts as showing no element.
  const auto* rec = std::any_cast<ColumnRecord>(&column.cargo());
  return rec ? rec->nArrayCol : 0;
}

void renumberArrayColumns(TBrowse& browse, int b, int p, int delta) {
  for (int i = 1; i <= browse.colCount(); ++i) {
    browse::ColumnRef column = browse.getColumn(i);
    auto* rec = column ? std::any_cast<ColumnRecord>(&column->cargo()) : nullptr;
    if (!rec || rec->nArrayCol == 0) continue;
    // Inserting at 3 moves element 3 to 4 and leaves 2 alone; deleting 3 moves 4 to 3 and leaves a
    // column on 3 itself unchanged.
    if (delta > 0 ? rec->nArrayCol < p : rec->nArrayCol <= p) continue;
    // rec points into the column's own cargo, so the new number is stored in place. The block must
    // be rebuilt as well, since the old one was compiled with the former element number.
    rec->nArrayCol += delta;
    rec->cContents = model::arrayColumnContents(b, rec->nArrayCol);
    column->setBlock(dataActionOf(*rec));
    browse.setColumn(i, column);
  }
  browse.configure();
}

}  // namespace kv::sources
