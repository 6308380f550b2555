// FLDSELECT, the field picker that proposes a new column's contents, and
// VALIDEXPR, the check that an expression compiles and evaluates.
#include <algorithm>

#include "platform/console/console.h"
#include "platform/expr/expr.h"
#include "platform/table/table.h"
#include "platform/text.h"
#include "platform/widgets/achoice.h"
#include "platform/widgets/alert.h"
#include "sources/pickers.h"
#include "sources/pickers_internal.h"

namespace kv::sources {
namespace {

// Turns a pick from a list into the source text of a code block. The list holds these two entries,
// unless the caller leaves them out, and then the array elements or the fields of the current work
// area. Picking another table selects its area and builds the list again; a typed expression must
// pass VALIDEXPR first. Work area, colour and screen are put back at the single exit, so every
// early end leaves the loop by break.
const std::string kExpression = "<Expression>";
const std::string kOtherDbf = "<Other DBF>";

std::string withoutDbf(std::string name) {
  // Removes each upper-case ".DBF" wherever it stands: "CUST.DBF" gives "CUST", while "cust.dbf"
  // stays as it is.
  for (size_t p; (p = name.find(".DBF")) != std::string::npos;) name.erase(p, 4);
  return name;
}

// The list entry of array element n: its name, or for an element not named yet
// "<Element n>", because the pick list ends at the first empty entry.
std::string elementEntry(const model::ArrayDef& def, int n) {
  return def.cName.empty() ? "<Element " + std::to_string(n) + ">" : def.cName;
}

}  // namespace

// The expression is really run, so its side effects happen and the answer depends on the current
// work area and record.
bool VALIDEXPR(const std::string& expression) {
  try {
    auto error = expr::catchError([&] { expr::compileBlock("{|| " + expression + " }").call(); });
    return !error;
  } catch (const RuntimeError&) {
    return false;
  }
}

// contents is both the text first offered for editing and an output. width changes only for an
// array element with a text sample, elementNo only for an array element; a typed expression leaves
// name alone.
std::optional<std::string> FLDSELECT(int top, int left, int& elementNo, std::optional<int>& width,
                                     std::string& name, std::string& contents,
                                     const std::vector<std::string>& otherTables,
                                     const model::ArrayDefList& arrayDefs, int browseNo,
                                     bool noExtras) {
  const bool arrayMode = !arrayDefs.empty();
  const int extras = noExtras ? 0 : 2;
  std::string oldColor = console::setColor(model::byMode("W+/B,N/W", "W/N,W/W+"));
  const int savedArea = SELECT();

  std::optional<std::string> result;
  std::vector<std::string> entries;
  int bottom = top, right = left;
  std::string saved;
  while (entries.empty()) {
    if (!noExtras) entries = {kExpression, kOtherDbf};
    std::string title;
    if (arrayMode) {
      for (size_t i = 0; i < arrayDefs.size(); ++i)
        entries.push_back(elementEntry(arrayDefs[i], static_cast<int>(i) + 1));
      title = "ARRAY";
    } else {
      for (int i = 1; i <= FCOUNT(); ++i) entries.push_back(FIELDNAME(i));
      title = ALIAS() + ".DBF";
    }
    // Ten entries at top 5 give bottom 16, with rows 6 to 15 for the list. Near the screen's end
    // the box is cut and shows fewer rows.
    bottom = std::min(top + static_cast<int>(entries.size()) + 1, console::maxRow());
    right = std::min(left + 15, console::maxCol());
    saved = console::saveScreen(top, left, bottom, right);
    {
      console::DispBatch batch;
      console::dispBox(top, left, bottom, right, dialogFrame(), modeAttr("W/B", "W/N"));
      console::dispOutAt(top, left + 2, title, modeAttr("GR+/B", "W/N"));
    }

    const int k = widgets::ACHOICE(top + 1, left + 2, bottom - 1, right - 2, entries);
    if (k == 0) break;
    const std::string chosen = entries[k - 1];

    // The position is tested as well as the text, so an array element that bears the same name is
    // still taken as an element.
    if (extras && chosen == kOtherDbf && k == 2) {
      auto table = GETFILE(top + 3, left + 2, otherTables, std::nullopt, std::nullopt, "");
      if (!table || table->empty()) break;
      try {
        DBSELECTAR(withoutDbf(*table));
      } catch (const RuntimeError&) {
        break;
      }
      // The empty list keeps the loop going. The old box must be restored before the next pass
      // computes a new bottom and saves the screen again.
      entries.clear();
      console::restScreen(top, left, bottom, right, saved);
      continue;
    }
    if (extras && chosen == kExpression && k == 1) {
      auto edited = EDITSTRING(contents, top + 2, "Column Contents");
      if (!edited) break;
      const std::string text = text::trimRight(*edited, " \t");
      if (!VALIDEXPR(text)) {
        widgets::ALERT("Expression Invalid", {"Ok"});
        break;
      }
      contents = text;
    } else {
      // Takes the two leading entries off: with them shown, k = 3 is field or element 1.
      const int item = k - extras;
      name = chosen;
      if (arrayMode) {
        // An unnamed element is listed under a made-up label, so its real, empty name is put back
        // here.
        name = arrayDefs[item - 1].cName;
        elementNo = item;
        contents = model::arrayColumnContents(browseNo, item);
        const Value& sample = arrayDefs[item - 1].xSample;
        if (sample.isText()) width = static_cast<int>(sample.text().size());
      } else {
        const FieldInfo* field = fieldInfo(item);
        // The alias ties the column to its table even after the caller's area is selected again:
        // field NAME in CUST gives "{|| CUST->NAME }". A memo field gets a quoted constant
        // instead.
        contents = field && field->type == 'M' ? std::string("'<memo>'") : ALIAS() + "->" + chosen;
      }
    }
    if (!contents.empty()) result = "{|| " + contents + " }";
  }

  DBSELECTAR(savedArea);
  console::setColor(oldColor);
  console::restScreen(top, left, bottom, right, saved);
  return result;
}

}  // namespace kv::sources
