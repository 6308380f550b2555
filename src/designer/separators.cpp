// HEADING and SEPARATORS: the framed dialog of heading, footing and separator
// fields, with separators shown in their "~" form and F2 bound to the chart.
#include "designer/columns.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/widgets/get.h"
#include "shell/model/display.h"
#include "sources/asciitable.h"
#include "sources/pickers_internal.h"

namespace kv::designer {

using kv::browse::ColumnRef;
using kv::browse::TBrowse;

namespace {

constexpr size_t kSepWidth = 21;
constexpr size_t kTextWidth = 78;
constexpr int kDialogWidth = 47;

// One labelled field of the dialog: its label and its variable.
struct Field {
  std::string label;
  kv::Value var;
  std::string picture;
};

// Shows the dialog box at (top, left) with one field per row from top + 1 and
// edits them. True when the user changed something and did not leave with Esc.
// The screen under the box is restored in either case.
bool editDialog(int top, int left, std::vector<Field>& fields) {
  const int bottom = top + 4, right = left + kDialogWidth - 1;
  const std::string dialogColor = kv::model::byMode("W+/RB,N/W", "W/N,W/W+");
  const console::Attr attr = console::firstPair(dialogColor);
  const std::string saved = console::saveScreen(top, left, bottom, right);
  std::vector<kv::widgets::Get> gets;
  {
    console::DispBatch batch;
    console::dispBox(top, left, bottom, right, kv::sources::dialogFrame(), attr);
    console::dispOutAt(top, left + 2, " (Suffix separators with ~) ", attr);
    console::dispOutAt(bottom, left + 2, " F2 = Ascii Table ", attr);
    for (size_t i = 0; i < fields.size(); ++i) {
      Field& f = fields[i];
      gets.push_back(kv::widgets::sayGet(top + 1 + static_cast<int>(i), left + 2, f.label, f.var, f.picture));
      gets.back().label->color = dialogColor;
    }
  }
  kv::widgets::ReadResult r;
  {
    kv::sources::ChartKey chart;
    const int oldShape = console::setCursor(console::SC_NORMAL);
    r = kv::widgets::READMODAL(gets);
    console::setCursor(oldShape);
  }
  console::restScreen(top, left, bottom, right, saved);
  return r.updated && r.lastKey != console::K_ESC;
}

Field separatorInput(std::string label, const std::optional<std::string>& separator) {
  return Field{std::move(label), kv::Value::str(separatorField(separator)), ""};
}

std::string textOf(const Field& f) { return f.var.isText() ? f.var.text() : std::string(); }

// The column's own separator, or the browse's when the column has none.
std::optional<std::string> ownOr(const std::optional<std::string>& own, const std::string& browses) {
  return own ? own : std::optional<std::string>(browses);
}

}  // namespace

std::string separatorField(const std::optional<std::string>& separator) {
  return kv::text::padRight(separator.value_or("") + "~", kSepWidth);
}

std::string readSeparator(const std::string& field) {
  std::string s = kv::text::trimRight(field);
  if (s.find('~') != std::string::npos) s.pop_back();
  return s;
}

bool HEADING(TBrowse& browse, int top, int left, bool footing) {
  ColumnRef column = browse.getColumn(browse.colPos());
  if (!column) return false;
  const std::string& text = footing ? column->footing() : column->heading();
  std::vector<Field> fields{
      {footing ? "New column footing \x10 " : "New column heading \x10 ",
       kv::Value::str(kv::text::padRight(text, kTextWidth)), "@S21"},
      separatorInput(footing ? "Footing separator  \x10 " : "Heading separator  \x10 ",
                     footing ? ownOr(column->footSep(), browse.footSep())
                             : ownOr(column->headSep(), browse.headSep()))};
  if (!footing) fields.push_back(separatorInput("Column Separator   \x10 ", ownOr(column->colSep(), browse.colSep())));
  if (!editDialog(top, left, fields)) return false;

  const std::string newText = kv::text::trimRight(textOf(fields[0]));
  const std::string separator = readSeparator(textOf(fields[1]));
  const std::string& browseSep = footing ? browse.footSep() : browse.headSep();
  const std::optional<std::string> own =
      separator == browseSep ? std::nullopt : std::optional<std::string>(separator);
  if (footing) {
    column->setFooting(newText);
    column->setFootSep(own);
  } else {
    column->setHeading(newText);
    column->setHeadSep(own);
    column->setColSep(readSeparator(textOf(fields[2])));
  }
  browse.setColumn(browse.colPos(), column);
  browse.configure();
  return true;
}

bool SEPARATORS(TBrowse& browse, int top, int left) {
  std::vector<Field> fields{separatorInput("Heading separator \x10 ", browse.headSep()),
                            separatorInput("Footing separator \x10 ", browse.footSep()),
                            separatorInput("Column separator  \x10 ", browse.colSep())};
  if (!editDialog(top, left, fields)) return false;
  browse.setHeadSep(readSeparator(textOf(fields[0])));
  browse.setFootSep(readSeparator(textOf(fields[1])));
  browse.setColSep(readSeparator(textOf(fields[2])));
  browse.configure();
  return true;
}

}  // namespace kv::designer
