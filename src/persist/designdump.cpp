/*
 * Renders a design as text by walking it from the screen rows down to the single column.
 * dumpDesign owns the output string and puts one Lines object over it, which the helpers share.
 * Each helper receives a key prefix, extends it and appends its lines, so the order of the calls
 * is the order of the dump. Texts pass through quotedText on their way out, while numbers,
 * rectangles and words such as "unset" stay unquoted.
 */
#include "persist/designdump.h"

#include <cstdio>

#include "platform/date.h"
#include "platform/expr/textform.h"

namespace kv::persist {
namespace {

using kv::model::ArrayDef;
using kv::model::BoxRecord;
using kv::model::RelationTriple;

// Collects "key = value" lines under a key prefix.
class Lines {
 public:
  // The string is held by reference and must outlive this object; lines appear in it as soon as
  // they are added.
  explicit Lines(std::string& out) : out_(out) {}
  void add(const std::string& key, const std::string& value) { out_ += key + " = " + value + "\n"; }
  void text(const std::string& key, const std::string& value) { add(key, quotedText(value)); }
  // The word for a missing value carries no quotes, so it cannot be confused with a stored text
  // that reads unset, which prints as "unset" in quotes.
  void text(const std::string& key, const std::optional<std::string>& value) {
    add(key, value ? quotedText(*value) : "unset");
  }
  void number(const std::string& key, int value) { add(key, std::to_string(value)); }

 private:
  std::string& out_;
};

// The form shows the type as well as the value: the text .T. comes out quoted, the logical .T.
// does not. An empty date is caught before the conversion from a day number. Kinds not tested here
// come out as NIL.
std::string sampleText(const kv::Value& v) {
  if (v.isText()) return quotedText(v.text());
  if (v.isNumber()) return kv::expr::strOf(v.number());
  if (v.isDate()) return v.dateValue().empty() ? "date(empty)" : "date(" + kv::dtosFromJulian(v.dateValue().day) + ")";
  if (v.isLogical()) return v.logicalValue() ? ".T." : ".F.";
  return "NIL";
}

// The order is top, left, bottom, right, for boxes and areas alike. The design file stores the
// same four numbers as bottom, left, top, right.
std::string rect(int top, int left, int bottom, int right) {
  return std::to_string(top) + " " + std::to_string(left) + " " + std::to_string(bottom) + " " +
         std::to_string(right);
}

void dumpBox(Lines& l, const std::string& key, const BoxRecord& b) {
  l.add(key, rect(b.nTop, b.nLeft, b.nBottom, b.nRight));
  l.text(key + ".frame", b.cFrame);
  l.text(key + ".outsideColor", b.cOutsideColor);
  l.text(key + ".insideColor", b.cInsideColor);
  l.number(key + ".layer", b.nLayer);
}

void dumpColumn(Lines& l, const std::string& key, const SavedColumn& c) {
  l.text(key + ".contents", c.record.cContents);
  l.text(key + ".heading", c.heading);
  l.text(key + ".footing", c.footing);
  l.text(key + ".picture", c.record.cPicture);
  l.add(key + ".width", c.width ? std::to_string(*c.width) : "unset");
  l.text(key + ".colSep", c.colSep);
  l.text(key + ".headSep", c.headSep);
  l.text(key + ".footSep", c.footSep);
  l.add(key + ".defColor", std::to_string(c.defNormal) + " " + std::to_string(c.defHighlight));
  // The blank goes in front of a number only when something precedes it, so the pair 1 and 2 gives
  // "1 2" and an empty list gives an empty value.
  std::string pair;
  for (int n : c.record.aColorPair) pair += (pair.empty() ? "" : " ") + std::to_string(n);
  l.add(key + ".colorPair", pair + (c.hasColorAction ? " (colour action)" : ""));
  l.number(key + ".arrayColumn", c.record.nArrayCol);
}

void dumpWindow(Lines& l, const std::string& key, const SavedWindow& w) {
  l.text(key + ".source", w.source);
  dumpBox(l, key + ".box", w.box);
  l.add(key + ".area", rect(w.area.nTop, w.area.nLeft, w.area.nBottom, w.area.nRight));
  l.text(key + ".colorSpec", w.colorSpec);
  l.text(key + ".colSep", w.colSep);
  l.text(key + ".headSep", w.headSep);
  l.text(key + ".footSep", w.footSep);
  l.add(key + ".autoLite", w.autoLite ? "yes" : "no");
  l.number(key + ".freeze", w.freeze);
  l.text(key + ".filter", w.filter);
  // Keys count from 1 while the vectors count from 0: the entry at i = 0 prints as relation.1.
  // Arrays, columns, tables, keys and windows follow the same rule.
  for (size_t i = 0; i < w.relations.size(); ++i) {
    const RelationTriple& r = w.relations[i];
    const std::string rk = key + ".relation." + std::to_string(i + 1);
    l.text(rk + ".key", r.cKeyExpr);
    l.text(rk + ".child", r.cChildTable);
    l.text(rk + ".childIndex", r.cChildIndex);
  }
  for (size_t i = 0; i < w.arrayDefs.size(); ++i) {
    const ArrayDef& a = w.arrayDefs[i];
    const std::string ak = key + ".array." + std::to_string(i + 1);
    l.text(ak + ".name", a.cName);
    l.text(ak + ".type", a.cType);
    l.add(ak + ".sample", sampleText(a.xSample));
  }
  l.number(key + ".columns", int(w.columns.size()));
  for (size_t i = 0; i < w.columns.size(); ++i) dumpColumn(l, key + ".column." + std::to_string(i + 1), w.columns[i]);
}

}  // namespace

std::string quotedText(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    // Escaping the backslash too keeps the dump unambiguous: a text that really contains the four
    // characters \x41 prints as \\x41, which differs from an escaped byte.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c >= 0x7F) {
      // Room for the backslash, the x, two hex digits and the closing zero. Because c is unsigned,
      // a byte such as 0xC4 prints as \xC4 and not as a sign-extended number.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

std::string dumpDesign(const SavedDesign& design) {
  std::string out;
  Lines l(out);
  l.number("screen.rows", design.screenRows);
  l.number("tables", int(design.tables.size()));
  for (size_t i = 0; i < design.tables.size(); ++i) {
    const std::string key = "table." + std::to_string(i + 1);
    // The table's name is the value of the bare key, as in table.1, and its indexes hang below it
    // as table.1.index.1 and so on.
    l.text(key, design.tables[i].cTable);
    for (size_t x = 0; x < design.tables[i].aIndexes.size(); ++x)
      l.text(key + ".index." + std::to_string(x + 1), design.tables[i].aIndexes[x]);
  }
  l.number("keys", int(design.actionKeys.size()));
  for (size_t i = 0; i < design.actionKeys.size(); ++i) {
    const auto& k = design.actionKeys[i];
    const std::string key = "key." + std::to_string(i + 1);
    l.number(key + ".code", k.nKey);
    l.text(key + ".name", k.cKeyName);
    l.text(key + ".action", k.cAction);
  }
  l.number("windows", int(design.windows.size()));
  for (size_t i = 0; i < design.windows.size(); ++i) dumpWindow(l, "window." + std::to_string(i + 1), design.windows[i]);
  return out;
}

}  // namespace kv::persist
