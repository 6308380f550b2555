// Value markers, element markers, design-wide markers and block markers.
#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "codegen/expander.h"
#include "platform/date.h"
#include "platform/expr/textform.h"

namespace kv::codegen::detail {
namespace {

// The order of the enumerators carries meaning: tag() treats every value from AllBrowse on as a
// block marker, so value markers must stay before it and block markers after it.
enum class Tag {
  BrowseNum, BrowseCnt, BrowseNo, BoxTop, BoxLeft, BoxBottom, BoxRight, BoxType, OutlineColor, InsideColor,
  BrowseTop, BrowseLeft, BrowseBottom, BrowseRight, ColorSpec, HeadSep, FootSep, ColSep, Freeze,
  DbfFile, Alias, Prefix, Filter, Relations, Fields,
  Contents, Field, FldAlias, Picture, Heading, Footing, ColHeadSep, ColFootSep, ColColSep, ColWidth,
  AbsWidth, ColColor, ColorBlock, ArrayPos, ArrayName,
  Dbf, Ntx, Inkey, Key, Action, RelTo, RelInto, RelOrder, ArraySample,
  MaxRow, FileName, Date, Exit,
  AllBrowse, EndBrowse, AllColumns, EndColumns, AllDbf, EndDbf, AllKeys, EndKeys,
  AllRelations, EndRelations, AllArray, EndArray,
};

// Built on the first call and kept. The keys are views of string literals, so they stay valid for
// the whole run. A lookup needs the exact marker text, with its angle brackets and in upper case.
const std::unordered_map<std::string_view, Tag>& tagTable() {
  static const std::unordered_map<std::string_view, Tag> table = {
      {"<BROWSENUM>", Tag::BrowseNum}, {"<BROWSECNT>", Tag::BrowseCnt}, {"<BROWSENO>", Tag::BrowseNo}, {"<BOXTOP>", Tag::BoxTop},
      {"<BOXLEFT>", Tag::BoxLeft}, {"<BOXBOTTOM>", Tag::BoxBottom}, {"<BOXRIGHT>", Tag::BoxRight},
      {"<BOXTYPE>", Tag::BoxType}, {"<OUTLINECOLOR>", Tag::OutlineColor}, {"<INSIDECOLOR>", Tag::InsideColor},
      {"<BROWSETOP>", Tag::BrowseTop}, {"<BROWSELEFT>", Tag::BrowseLeft}, {"<BROWSEBOTTOM>", Tag::BrowseBottom},
      {"<BROWSERIGHT>", Tag::BrowseRight}, {"<COLORSPEC>", Tag::ColorSpec}, {"<HEADSEP>", Tag::HeadSep},
      {"<FOOTSEP>", Tag::FootSep}, {"<COLSEP>", Tag::ColSep}, {"<FREEZE>", Tag::Freeze},
      {"<DBFFILE>", Tag::DbfFile}, {"<ALIAS>", Tag::Alias}, {"<PREFIX>", Tag::Prefix},
      {"<FILTER>", Tag::Filter}, {"<RELATIONS>", Tag::Relations}, {"<FIELDS>", Tag::Fields}, {"<CONTENTS>", Tag::Contents},
      {"<FIELD>", Tag::Field}, {"<FLDALIAS>", Tag::FldAlias}, {"<PICTURE>", Tag::Picture},
      {"<HEADING>", Tag::Heading}, {"<FOOTING>", Tag::Footing}, {"<COLHEADSEP>", Tag::ColHeadSep},
      {"<COLFOOTSEP>", Tag::ColFootSep}, {"<COLCOLSEP>", Tag::ColColSep}, {"<COLWIDTH>", Tag::ColWidth},
      {"<ABSWIDTH>", Tag::AbsWidth}, {"<COLCOLOR>", Tag::ColColor}, {"<COLORBLOCK>", Tag::ColorBlock},
      {"<ARRAYPOS>", Tag::ArrayPos}, {"<ARRAYNAME>", Tag::ArrayName}, {"<DBF>", Tag::Dbf},
      {"<NTX>", Tag::Ntx}, {"<INKEY>", Tag::Inkey}, {"<KEY>", Tag::Key}, {"<ACTION>", Tag::Action},
      {"<RELTO>", Tag::RelTo}, {"<RELINTO>", Tag::RelInto}, {"<RELORDER>", Tag::RelOrder}, {"<ARRAYSAMPLE>", Tag::ArraySample},
      {"<MAXROW>", Tag::MaxRow}, {"<FILENAME>", Tag::FileName}, {"<DATE>", Tag::Date},
      {"<EXIT>", Tag::Exit}, {"<ALLBROWSE>", Tag::AllBrowse}, {"<ENDBROWSE>", Tag::EndBrowse},
      {"<ALLCOLUMNS>", Tag::AllColumns}, {"<ENDCOLUMNS>", Tag::EndColumns}, {"<ALLDBF>", Tag::AllDbf},
      {"<ENDDBF>", Tag::EndDbf}, {"<ALLKEYS>", Tag::AllKeys}, {"<ENDKEYS>", Tag::EndKeys},
      {"<ALLRELATIONS>", Tag::AllRelations}, {"<ENDRELATIONS>", Tag::EndRelations},
      {"<ALLARRAY>", Tag::AllArray}, {"<ENDARRAY>", Tag::EndArray},
  };
  return table;
}

// Markers this system adds to the template language. A template written to the
// language as documented may use these names for variables of its own, and then
// gets its own value.
bool addedMarker(Tag t) { return t == Tag::BrowseNo || t == Tag::RelOrder || t == Tag::Fields; }

// Indexed by the numeric value of BlockKind, so both lists must keep the same order, or the error
// texts would name the wrong block.
const char* const kBlockNames[] = {"BROWSE", "COLUMNS", "DBF", "KEYS", "RELATIONS", "ARRAY"};

// A known marker that writes no text. It differs from an empty Expansion{}, whose present flag is
// false and which tells the caller that the name is unknown.
Expansion nothing() { return {true, {}, false}; }
// Only a view is returned, so the string behind it must outlive the call: a string of the design,
// a literal, or scratch, but not a local.
Expansion text(std::string_view s) { return {true, s, false}; }

// Element k (1-based) of a list, or nullptr when the counter designates none.
template <class T>
const T* element(const std::vector<T>& list, int k) {
  // Both ends need the test: a counter is 0 before its block is first opened, and it runs one past
  // the last element when a block over an empty list is expanded or a block has ended.
  return k >= 1 && k <= int(list.size()) ? &list[size_t(k - 1)] : nullptr;
}

// A number for generated code: right-aligned in two places, and written in full
// when wider, because two asterisks in its place would not compile.
std::string codeNumber(int n) {
  // Sixteen bytes hold the longest 32-bit int with its sign and terminator. 7 gives " 7", 12 gives
  // "12" and 123 gives "123".
  char buf[16];
  std::snprintf(buf, sizeof buf, "%2d", n);
  return buf;
}

std::string bareNumber(int n) { return std::to_string(n); }

// Turns a day number into text such as "March  7, 1994": the day is padded to three places and the
// year to five, which supplies the blanks between the parts.
std::string longDate(int32_t day) {
  static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
  Civil c = civilFromJulian(day);
  char buf[64];
  // Month 1 becomes index 0 and month 12 becomes 23 % 12 = 11. The remainder also keeps a month of
  // 0 inside the table.
  std::snprintf(buf, sizeof buf, "%s%3d,%5d", months[(c.month + 11) % 12], c.day, c.year);
  return buf;
}

std::string relationsText(const kv::model::RelationList& list) {
  std::string out;
  for (const auto& r : list) {
    // A relation without a key expression is left out whole. The comma depends on the text
    // collected so far, so a skipped first entry leaves no separator behind.
    if (r.cKeyExpr.empty()) continue;
    if (!out.empty()) out += ", ";
    out += r.cKeyExpr + " INTO " + r.cChildTable;
  }
  return out;
}

// The field names of the window's table, comma-separated, for a FIELD declaration.
std::string fieldList(const GenDesign& d, const GenWindow& w) {
  // The first table whose name equals the browse source supplies the names. Without a match the
  // result is empty.
  std::string out;
  for (const auto& t : d.tables) {
    if (t.entry.cTable != w.source) continue;
    for (const auto& f : t.fieldNames) out += (out.empty() ? "" : ", ") + f;
    break;
  }
  return out;
}

// The pair 1 and 2 gives "{ 1, 2}", since each number is padded to two places.
std::string colorPair(int a, int b) { return "{" + codeNumber(a) + "," + codeNumber(b) + "}"; }

}  // namespace

// Takes a 1-based place in layerOrder and stores the 0-based window number found there. With
// layerOrder {2, 0, 1}, position 1 selects window 2. A position out of range, as in a design
// without windows, leaves no window current.
void Expander::selectLayer(int position) {
  current = position >= 1 && position <= int(layerOrder.size()) ? layerOrder[size_t(position - 1)] : -1;
}

// Remembers where the template source stands while the opening marker is expanded. repeatOrClose()
// returns to this place for each further pass.
void Expander::openBlock(BlockKind kind) { positions.emplace_back(source.tell(), kind); }

bool Expander::blockMarkerAllowed(std::string_view marker) {
  // After a rewind the template already stands on the block's first line: a
  // further block marker on this line would act on the wrong line and could
  // repeat forever.
  if (!repositioned) return true;
  fail(std::string(marker) + " after a closing marker on the same line");
  return false;
}

// Only the innermost block may be closed, so blocks must nest. On a mismatch the stack is left as
// it is and the callers change neither counter nor position. <ENDDBF> inside a key block reports
// "<ENDDBF> closes a block opened by <ALLKEYS>".
bool Expander::closeBlockMatches(BlockKind kind, std::string_view marker) {
  if (!positions.empty() && positions.back().second == kind) return true;
  std::string opening = std::string("<ALL") + kBlockNames[int(kind)] + ">";
  if (positions.empty()) {
    fail(std::string(marker) + " without " + opening);
  } else {
    fail(std::string(marker) + " closes a block opened by <ALL" + kBlockNames[int(positions.back().second)] + ">");
  }
  return false;
}

// Names the innermost open block only, even when several are open.
void Expander::checkBlocksClosed() {
  if (!positions.empty())
    fail("the template ends inside <ALL" + std::string(kBlockNames[int(positions.back().second)]) + "> without <END" +
         kBlockNames[int(positions.back().second)] + ">");
}

// Call this only after closeBlockMatches() has succeeded, because it uses the top of the stack
// unchecked. On a repeat the entry stays on the stack, so the next closing marker finds the same
// start again. As the decision falls at the closing marker, a block's body is passed once even
// when its list is empty.
void Expander::repeatOrClose(bool repeat) {
  if (repeat) {
    source.seek(positions.back().first);
    repositioned = true;
  } else {
    positions.pop_back();
  }
}

// Looks the marker up, then answers from the current window, column or block counter. Value
// markers with no current element yield nothing(), while block markers move the counters and the
// template position. Computed texts live in scratch, which the next marker overwrites, so the
// caller must use the view before it expands another.
Expansion Expander::tag(std::string_view marker) {
  const auto& table = tagTable();
  auto it = table.find(marker);
  if (it == table.end()) return {};
  // Reporting the name as unknown here gives way to a text variable of the same name.
  if (addedMarker(it->second) && hasTextVar(marker)) return {};
  const GenWindow* w = window();
  const GenColumn* c = column();
  // Gives the same text as codeNumber() but builds 0 to 99 by hand: 7 becomes a blank and "7", 42
  // becomes "4" and "2". Negative and wider numbers take the general path.
  auto number = [&](int n) {
    if (n >= 0 && n <= 99) {
      scratch.assign(1, n >= 10 ? char('0' + n / 10) : ' ');
      scratch.push_back(char('0' + n % 10));
    } else {
      scratch = codeNumber(n);
    }
    return text(scratch);
  };
  auto quoted = [&](std::string_view s) {
    scratch = quoteText(s);
    return text(scratch);
  };
  // Takes over a computed string, because a view of the temporary itself would dangle once tag()
  // returns.
  auto owned = [&](std::string s) {
    scratch = std::move(s);
    return text(scratch);
  };

  // The marker counts as consumed although fail() has been called, so it is not taken for an
  // unknown name.
  if (it->second >= Tag::AllBrowse && !blockMarkerAllowed(marker)) return nothing();
  switch (it->second) {
    // This is the number of the pass through the browse block, while BrowseNo gives the window's
    // own place in the design. With layerOrder {2, 0, 1} the first pass yields 1 here and 3 there.
    case Tag::BrowseNum: return owned(bareNumber(browseCounter));
    case Tag::BrowseCnt: return owned(bareNumber(int(design.windows.size())));
    case Tag::BrowseNo: return w ? owned(bareNumber(current + 1)) : nothing();
    case Tag::BoxTop: return w ? number(w->box.nTop) : nothing();
    case Tag::BoxLeft: return w ? number(w->box.nLeft) : nothing();
    case Tag::BoxBottom: return w ? number(w->box.nBottom) : nothing();
    case Tag::BoxRight: return w ? number(w->box.nRight) : nothing();
    case Tag::BoxType: return w ? quoted(w->box.cFrame) : nothing();
    case Tag::OutlineColor: return w ? quoted(w->box.cOutsideColor) : nothing();
    case Tag::InsideColor: return w ? quoted(w->box.cInsideColor) : nothing();
    case Tag::BrowseTop: return w ? number(w->area.nTop) : nothing();
    case Tag::BrowseLeft: return w ? number(w->area.nLeft) : nothing();
    case Tag::BrowseBottom: return w ? number(w->area.nBottom) : nothing();
    case Tag::BrowseRight: return w ? number(w->area.nRight) : nothing();
    case Tag::ColorSpec: return w ? quoted(w->colorSpec) : nothing();
    case Tag::HeadSep: return w ? quoted(w->headSep) : nothing();
    case Tag::FootSep: return w ? quoted(w->footSep) : nothing();
    case Tag::ColSep: return w ? quoted(w->colSep) : nothing();
    case Tag::Freeze: return w && w->freeze != 0 ? number(w->freeze) : nothing();
    case Tag::DbfFile:
    case Tag::Alias: return w && !w->isArray() ? text(w->source) : nothing();
    case Tag::Prefix: {
      if (!w) return nothing();
      if (w->isArray()) return text("Arr");
      std::string s = w->source;
      // Every ".DBF" is removed before the cut to four characters, so "AB.DBF" gives "AB" and not
      // "AB.D", and "CUSTOMER.DBF" gives "CUST". The search is case-sensitive.
      for (size_t at; (at = s.find(".DBF")) != std::string::npos;) s.erase(at, 4);
      return owned(s.substr(0, 4));
    }
    case Tag::Filter: return w ? text(w->filter) : nothing();
    case Tag::Relations: return w ? owned(relationsText(w->relations)) : nothing();
    case Tag::Fields: return w && !w->isArray() ? owned(fieldList(design, *w)) : nothing();

    case Tag::Contents: return c ? text(c->record.cContents) : nothing();
    case Tag::Field: return c ? text(STRIPPREFI(c->record.cContents)) : nothing();
    case Tag::FldAlias: {
      if (!c) return nothing();
      // "CUST->NAME" gives "CUST". Contents without an arrow belong to the browse's own source.
      size_t at = c->record.cContents.find("->");
      if (at != std::string::npos) return text(std::string_view(c->record.cContents).substr(0, at));
      return text(w->source);
    }
    case Tag::Picture: return c ? text(c->record.cPicture) : nothing();
    // A heading that was not set is written as NIL, while one set to an empty text is written as
    // an empty literal. Footings and the column's head and foot separators write nothing in both
    // cases.
    case Tag::Heading: return c ? (c->heading ? quoted(*c->heading) : text("NIL")) : nothing();
    case Tag::Footing: return c && c->footing && !c->footing->empty() ? quoted(*c->footing) : nothing();
    case Tag::ColHeadSep: return c && c->headSep && !c->headSep->empty() ? quoted(*c->headSep) : nothing();
    case Tag::ColFootSep: return c && c->footSep && !c->footSep->empty() ? quoted(*c->footSep) : nothing();
    case Tag::ColColSep: return c && c->colSep ? quoted(*c->colSep) : nothing();
    case Tag::ColWidth: return c && c->width.value_or(0) != 0 ? number(*c->width) : nothing();
    case Tag::AbsWidth:
      if (!c) return nothing();
      // A width of 0 counts as unset, so with a natural width of 14 the result is 14.
      return number(c->width.value_or(0) != 0 ? *c->width : c->displayWidth);
    case Tag::ColColor:
      // The pair 1, 2 is the default of GenColumn, so a column that still has it writes nothing.
      if (!c || (c->defColor[0] == 1 && c->defColor[1] == 2)) return nothing();
      return owned(colorPair(c->defColor[0], c->defColor[1]));
    case Tag::ColorBlock: {
      // The size test must come first, as the two entries are read by index below. A pair equal to
      // the column's default colours adds nothing and is left out too.
      if (!c || !c->hasColorBlock || c->record.aColorPair.size() < 2) return nothing();
      const auto& p = c->record.aColorPair;
      if (p[0] == c->defColor[0] && p[1] == c->defColor[1]) return nothing();
      return owned(colorPair(p[0], p[1]));
    }
    case Tag::ArrayPos:
      // Inside an array block the counter decides, and once it is past the end nothing is written.
      // The column's own array position is used only while the counter is 0.
      if (arrayCounter > 0) return w && element(w->arrayDefs, arrayCounter) ? number(arrayCounter) : nothing();
      return c ? number(c->record.nArrayCol) : nothing();
    case Tag::ArrayName: {
      if (!w) return nothing();
      int k = arrayCounter > 0 ? arrayCounter : (c ? c->record.nArrayCol : 0);
      const auto* def = element(w->arrayDefs, k);
      return def ? text(def->cName) : nothing();
    }

    case Tag::Dbf: {
      const auto* t = element(design.tables, tableCounter);
      return t ? text(t->entry.cTable) : nothing();
    }
    case Tag::Ntx: {
      const auto* t = element(design.tables, tableCounter);
      if (!t) return nothing();
      std::string s;
      // Indexes are joined in the table's order, the same order from which RelOrder counts its
      // position.
      for (const auto& ix : t->entry.aIndexes) s += (s.empty() ? "" : ", ") + ix;
      return owned(std::move(s));
    }
    case Tag::Inkey: {
      const auto* k = element(design.actionKeys, keyCounter);
      return k ? owned(std::to_string(k->nKey)) : nothing();
    }
    case Tag::Key: {
      const auto* k = element(design.actionKeys, keyCounter);
      return k ? text(k->cKeyName) : nothing();
    }
    case Tag::Action: {
      const auto* k = element(design.actionKeys, keyCounter);
      if (!k) return nothing();
      // The third value asks for a rescan, so markers inside the action text are expanded as well.
      // No other marker here sets it.
      return {true, k->cAction, true};
    }
    case Tag::RelTo:
    case Tag::RelInto: {
      const auto* r = w ? element(w->relations, relationCounter) : nullptr;
      if (!r) return nothing();
      return text(it->second == Tag::RelTo ? r->cKeyExpr : r->cChildTable);
    }
    case Tag::RelOrder: {
      // The relation's index orders the child: its position among the child's indexes.
      const auto* r = w ? element(w->relations, relationCounter) : nullptr;
      if (!r) return nothing();
      for (const auto& t : design.tables) {
        if (t.entry.cTable != r->cChildTable) continue;
        const auto& ix = t.entry.aIndexes;
        for (size_t i = 0; i < ix.size(); ++i) {
          // Positions are 1-based: in a child table with the indexes A and B, a relation using B
          // gives 2. If the index or the table is not found, nothing is written.
          if (ix[i] == r->cChildIndex) return owned(std::to_string(i + 1));
        }
        break;
      }
      return nothing();
    }
    case Tag::ArraySample: {
      const auto* def = w ? element(w->arrayDefs, arrayCounter) : nullptr;
      // An empty type must be refused before its first character is read.
      if (!def || def->cType.empty()) return nothing();
      switch (def->cType[0]) {
        // The declared type decides, not the sample: a sample of another type becomes an empty
        // literal here and 0 for a numeric element. Date and logical elements get a fixed
        // expression whatever the sample holds.
        case 'C': return quoted(def->xSample.isText() ? def->xSample.text() : std::string());
        case 'N': return owned(def->xSample.isNumber() ? kv::expr::strOf(def->xSample.number()) : "0");
        case 'D': return text("DATE()");
        case 'L': return text(".T.");
        default: return nothing();
      }
    }

    // A screen of 25 rows writes nothing, so a template can tell it from other sizes by the empty
    // result.
    case Tag::MaxRow: return design.screenRows == 25 ? nothing() : number(design.screenRows);
    case Tag::FileName: return text(fileName);
    case Tag::Date: return owned(longDate(host.today()));
    // Only raises the flag; the marker itself adds no text.
    case Tag::Exit: exitFlag = true; return nothing();

    case Tag::AllBrowse:
      insideBrowse = true;
      browseCounter = 1;
      // The first layer is selected before the body is read, so its value markers already refer to
      // it on the first pass.
      selectLayer(1);
      openBlock(BlockKind::Browse);
      return nothing();
    case Tag::EndBrowse:
      if (!closeBlockMatches(BlockKind::Browse, marker)) return nothing();
      // With three windows the closing marker repeats at counter 1 and 2 and closes at 3. The next
      // layer is selected before the rewind, so the new pass starts on it.
      if (browseCounter < int(design.windows.size())) {
        selectLayer(++browseCounter);
        repeatOrClose(true);
      } else {
        repeatOrClose(false);
        insideBrowse = false;
        // After the block the first layer is current again, not the last one passed.
        selectLayer(1);
      }
      return nothing();
    case Tag::AllColumns:
      columnCounter = 1;
      currentColumn = 0;
      openBlock(BlockKind::Columns);
      return nothing();
    case Tag::EndColumns:
      if (!closeBlockMatches(BlockKind::Columns, marker)) return nothing();
      // The counter is 1-based and currentColumn 0-based. With two columns the first closing
      // marker moves to counter 2 and column 1, and the second reaches 3, so no column stays
      // current.
      ++columnCounter;
      if (w && columnCounter <= int(w->columns.size())) {
        currentColumn = columnCounter - 1;
        repeatOrClose(true);
      } else {
        currentColumn = -1;
        repeatOrClose(false);
      }
      return nothing();
    case Tag::AllDbf: tableCounter = 1; openBlock(BlockKind::Dbf); return nothing();
    case Tag::EndDbf:
      // The counter advances only when the block matches. After the last pass it stays one past
      // the end, so table markers behind the block yield nothing. The key and relation blocks work
      // the same way.
      if (closeBlockMatches(BlockKind::Dbf, marker)) repeatOrClose(++tableCounter <= int(design.tables.size()));
      return nothing();
    case Tag::AllKeys: keyCounter = 1; openBlock(BlockKind::Keys); return nothing();
    case Tag::EndKeys:
      if (closeBlockMatches(BlockKind::Keys, marker)) repeatOrClose(++keyCounter <= int(design.actionKeys.size()));
      return nothing();
    case Tag::AllRelations: relationCounter = 1; openBlock(BlockKind::Relations); return nothing();
    case Tag::EndRelations:
      if (closeBlockMatches(BlockKind::Relations, marker))
        repeatOrClose(++relationCounter <= (w ? int(w->relations.size()) : 0));
      return nothing();
    case Tag::AllArray: arrayCounter = 1; openBlock(BlockKind::Array); return nothing();
    case Tag::EndArray:
      if (closeBlockMatches(BlockKind::Array, marker)) {
        // With three definitions the inner block ends at counter 4, and an enclosing array block
        // then moves to 5 and ends as well.
        bool again = ++arrayCounter <= (w ? int(w->arrayDefs.size()) : 0);
        repeatOrClose(again);
        // Outside every array block no element is current. Inside an enclosing
        // one the counter stays past the end, so that block ends too instead of
        // starting over with the inner one for ever.
        bool enclosed = std::any_of(positions.begin(), positions.end(),
                                    [](const auto& p) { return p.second == BlockKind::Array; });
        // ArrayPos and ArrayName read a counter above 0 as being inside an array block, so it must
        // return to 0 here for column markers to work again. The search above has to follow
        // repeatOrClose(), which has by then removed this block's own entry.
        if (!again && !enclosed) arrayCounter = 0;
      }
      return nothing();
  }
  return {};
}

}  // namespace kv::codegen::detail
