/*
 * Converts a design to a flat run of length-prefixed records and back. Since no record names its
 * type or meaning, the write functions and the read functions must handle the same fields in the
 * same order; a change to one side needs the matching change on the other. Reading goes through
 * one RecordReader, whose position and record number advance with each record taken. Tables come
 * before windows because window sources and relation children are looked up among the tables
 * already read. Values are checked as they arrive, and rules that span several records are checked
 * once the last of those is in. Any violation throws DesignFileError, so a caller never receives a
 * half-read design.
 */
#include "persist/designfile.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "persist/varfile.h"
#include "platform/expr/textform.h"
#include "platform/os/os.h"
#include "platform/text.h"

namespace kv::persist {

namespace {

// Bounds that no design made with the designer comes near; they keep a damaged
// count from building a huge design.
constexpr int kMaxTables = 250;
constexpr int kMaxIndexes = 15;
constexpr int kMaxKeys = 999;
constexpr int kMaxWindows = 99;
constexpr int kMaxRelations = 99;
constexpr int kMaxColumns = 999;
constexpr int kMaxArrayDefs = 999;
// Applies to the default colours and to the colour pair of a column.
constexpr int kMaxColorNumber = 99;
constexpr int kMaxWidth = 999;
// The width is fixed, giving columns 0 to 79, whereas the number of rows is read from the file.
constexpr int kScreenCols = 80;

// Marked noreturn because callers go on as if the checked condition held; none of them handles a
// return from here.
[[noreturn]] void fail(const std::string& why) { throw DesignFileError(why); }



// ---- writing -----------------------------------------------------------------

class RecordWriter {
 public:
  // The test comes before the append, so out_ holds nothing but whole records even when this
  // throws.
  void put(const kv::Value& v) {
    std::optional<std::string> record = valueRecord(v);
    if (!record) fail("a text of the design is longer than 99,999 bytes");
    out_ += *record;
  }
  void number(int n) { put(kv::Value::integer(n)); }
  void text(const std::string& s) { put(kv::Value::str(s)); }
  // An unset text becomes a NIL record, while an empty text becomes a record of length 0, and so
  // the two stay distinct in the file.
  void optText(const std::optional<std::string>& s) { put(s ? kv::Value::str(*s) : kv::Value()); }
  void logical(bool b) { put(kv::Value(b)); }
  // Moves the buffer out, so this has to be the last call on the writer.
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// readColumn takes these fourteen records in exactly this order.
void writeColumn(RecordWriter& w, const SavedColumn& c) {
  w.optText(c.heading);
  w.optText(c.colSep);
  w.number(c.defNormal);
  w.number(c.defHighlight);
  w.optText(c.footing);
  w.optText(c.footSep);
  w.optText(c.headSep);
  w.put(c.width ? kv::Value::integer(*c.width) : kv::Value());
  w.text(c.record.cContents);
  w.text(c.record.cPicture);
  w.number(c.record.nArrayCol);
  // The file has two places for the pair whatever the list's size. A missing colour is written as
  // 1 or 2, the same numbers SavedColumn uses as its defaults.
  w.number(c.record.aColorPair.size() > 0 ? c.record.aColorPair[0] : 1);
  w.number(c.record.aColorPair.size() > 1 ? c.record.aColorPair[1] : 2);
  w.logical(c.hasColorAction);
}

// The column count is written well ahead of the columns themselves: the separators, the box, the
// relations and the filter lie between them. readWindow therefore has to remember the count.
void writeWindow(RecordWriter& w, const SavedWindow& win) {
  w.text(win.source);
  w.number(win.area.nBottom);
  w.number(win.area.nLeft);
  w.number(win.area.nTop);
  w.number(win.area.nRight);
  w.logical(win.autoLite);
  w.number(static_cast<int>(win.columns.size()));
  w.text(win.colorSpec);
  w.text(win.colSep);
  w.text(win.headSep);
  w.text(win.footSep);
  w.number(win.box.nBottom);
  w.number(win.box.nLeft);
  w.number(win.box.nTop);
  w.number(win.box.nRight);
  w.text(win.box.cFrame);
  w.text(win.box.cInsideColor);
  w.text(win.box.cOutsideColor);
  w.number(win.box.nLayer);
  w.number(static_cast<int>(win.relations.size()));
  for (const auto& r : win.relations) {
    w.text(r.cKeyExpr);
    w.text(r.cChildTable);
    w.text(r.cChildIndex);
  }
  w.text(win.filter);
  for (const auto& c : win.columns) writeColumn(w, c);
  w.number(win.freeze);
  w.number(static_cast<int>(win.arrayDefs.size()));
  for (const auto& def : win.arrayDefs) {
    w.text(def.cName);
    w.text(def.cType);
    // The sample is written in the form of its own value type, but it is read back according to
    // the first letter of cType, so the two must agree.
    w.put(def.xSample);
  }
}

// ---- reading -----------------------------------------------------------------

// Strict number text: blanks, an optional minus, digits with at most one point.
bool isNumberText(std::string_view s) {
  // Blanks may only lead. "  -1.5" passes; "1 2", "1.2.3", "12 " and a lone "-" or "." fail, the
  // last two for want of a digit.
  size_t i = s.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  if (s[i] == '-') ++i;
  bool digit = false, point = false;
  for (; i < s.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(s[i]))) digit = true;
    else if (s[i] == '.' && !point) point = true;
    else return false;
  }
  return digit;
}

// Cuts the bytes into records and converts each to the type the caller expects at that place. It
// keeps a view, not a copy, so the bytes must outlive the reader. The position never moves
// backwards, and failures are reported with the number of the record.
class RecordReader {
 public:
  explicit RecordReader(std::string_view bytes) : bytes_(bytes) {}

  // The next record's text, framing checked.
  std::string next() {
    // Counted before anything can fail, so the message names the record being read, the first one
    // being record 1.
    ++record_;
    // pos_ never exceeds the size, so this subtraction cannot wrap around. Comparing what is left
    // also avoids adding an unchecked length to the position.
    if (bytes_.size() - pos_ < kLengthField) fail(where() + "the file ends early");
    std::string_view field = bytes_.substr(pos_, kLengthField);
    // Blanks may stand only in front: "   12" means 12, while "1  2" and five blanks are refused.
    size_t digits = field.find_first_not_of(' ');
    if (digits == std::string_view::npos ||
        !std::all_of(field.begin() + digits, field.end(), [](char c) { return c >= '0' && c <= '9'; }))
      fail(where() + "the length field \"" + printable(field) + "\" is not a length");
    // At most five digits reach this point, so the conversion cannot overflow; the largest length
    // is 99999.
    const size_t length = std::stoul(std::string(field.substr(digits)));
    pos_ += kLengthField;
    if (bytes_.size() - pos_ < length) fail(where() + "the file ends early");
    std::string text(bytes_.substr(pos_, length));
    pos_ += length;
    return text;
  }
  // A record holding exactly NIL counts as unset, as the bytes carry no type that could tell it
  // from a text of those letters.
  std::optional<std::string> optText() {
    std::string t = next();
    if (valueFromText(t, 'C').isNil()) return std::nullopt;
    return t;
  }
  std::string text() { return optText().value_or(std::string()); }
  kv::Value number() {
    std::string t = next();
    // Checked before the conversion because VAL() does not reject bad text. It also turns away a
    // NIL record, so the result is a number.
    if (!isNumberText(t)) fail(where() + "a number was expected");
    return valueFromText(t, 'N');
  }
  int whole(int lo, int hi, const std::string& what) {
    const double v = number().toDouble();
    // The range is tested before the cast, which would be undefined for a value that does not fit
    // an int. Written as a negation, the test would refuse NaN as well. The comparison with trunc
    // refuses fractions such as 2.5.
    if (!(v >= lo && v <= hi) || v != std::trunc(v))
      fail(where() + what + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return static_cast<int>(v);
  }
  // Looks ahead because number() would reject NIL; next() then consumes that record so the
  // following field lines up.
  std::optional<int> optWhole(int lo, int hi, const std::string& what) {
    if (peekNil()) {
      next();
      return std::nullopt;
    }
    return whole(lo, hi, what);
  }
  bool logical() {
    std::string t = next();
    if (t != "1" && t != "0") fail(where() + "a logical (1 or 0) was expected");
    return t == "1";
  }
  // Expects the letter already in upper case and limited to C, N, D or L, as readArrayDefs
  // ensures; whatever is not N, L or C is read as a date.
  kv::Value sample(char type) {
    if (type == 'N') return number();
    if (type == 'L') return kv::Value(logical());
    std::string t = next();
    if (type == 'C') return kv::Value::str(t);  // a sample text "NIL" stays that text
    kv::Value d = valueFromText(t, 'D');
    const bool blank = t == "  /  /  ";
    // The date must format back to the very text it came from, so a loosely written "1/2/24" is
    // refused although it may convert. The blank pattern is the one accepted form of an empty
    // date.
    if (!d.isDate() || (!blank && (d.dateValue().empty() || expr::dateWithPattern(d.dateValue(), "MM/DD/YY") != t)))
      fail(where() + "a date (MM/DD/YY) was expected");
    return d;
  }
  bool atEnd() const { return pos_ == bytes_.size(); }
  // "record 17: " for messages about the record just read.
  std::string where() const { return "record " + std::to_string(record_) + ": "; }

 private:
  // Compares eight bytes, the field "    3" and the letters NIL, without moving the position or
  // the record number. A length written in another way, such as "00003", does not match and is
  // then refused as a number.
  bool peekNil() const {
    return bytes_.size() - pos_ >= kLengthField + 3 && bytes_.substr(pos_, kLengthField) == "    3" &&
           bytes_.substr(pos_ + kLengthField, 3) == "NIL";
  }
  // Control characters become question marks so that a damaged length field cannot break up the
  // message.
  static std::string printable(std::string_view s) {
    std::string out;
    for (unsigned char c : s) out += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    return out;
  }

  std::string_view bytes_;
  size_t pos_ = 0;
  int record_ = 0;
};

std::string plainName(RecordReader& r, const std::string& what) {
  std::string name = r.text();
  if (!kv::os::isPlainFileName(name)) fail(r.where() + what + " \"" + name + "\" is not a plain file name");
  return name;
}

// Case is ignored, so CUSTOMER and customer are the same table, both for duplicates and for
// lookups.
bool listsTable(const std::vector<model::TableEntry>& tables, const std::string& name) {
  return std::any_of(tables.begin(), tables.end(), [&](const auto& t) { return text::equalNoCase(t.cTable, name); });
}

void readTables(RecordReader& r, SavedDesign& d) {
  const int count = r.whole(0, kMaxTables, "the table count");
  for (int i = 0; i < count; ++i) {
    model::TableEntry t;
    t.cTable = plainName(r, "the table name");
    // Tested before the table is added, so a name is compared with the earlier ones and not with
    // itself.
    if (listsTable(d.tables, t.cTable)) fail(r.where() + "the table " + t.cTable + " is listed twice");
    const int indexes = r.whole(0, kMaxIndexes, "the index count");
    for (int x = 0; x < indexes; ++x) t.aIndexes.push_back(plainName(r, "the index name"));
    d.tables.push_back(std::move(t));
  }
}

void readKeys(RecordReader& r, SavedDesign& d) {
  const int count = r.whole(0, kMaxKeys, "the action key count");
  for (int i = 0; i < count; ++i) {
    model::ActionKeyRow k;
    // Key codes may be negative; the limits are those of a signed 16-bit number.
    k.nKey = r.whole(-32768, 32767, "a key code");
    k.cKeyName = r.text();
    k.cAction = r.text();
    d.actionKeys.push_back(std::move(k));
  }
}

void readRelations(RecordReader& r, const SavedDesign& d, SavedWindow& w) {
  const int count = r.whole(0, kMaxRelations, "the relation count");
  for (int i = 0; i < count; ++i) {
    model::RelationTriple t;
    t.cKeyExpr = r.text();
    t.cChildTable = r.text();
    t.cChildIndex = r.text();
    // A relation with a blank key expression is kept as it stands, without checking its table or
    // index names. With a key, the child table must be listed, but the index may be empty.
    if (!text::isBlank(t.cKeyExpr)) {
      if (!kv::os::isPlainFileName(t.cChildTable) || !listsTable(d.tables, t.cChildTable))
        fail(r.where() + "the relation's table \"" + t.cChildTable + "\" is not one of the design's tables");
      if (!t.cChildIndex.empty() && !kv::os::isPlainFileName(t.cChildIndex))
        fail(r.where() + "the index name \"" + t.cChildIndex + "\" is not a plain file name");
    }
    w.relations.push_back(std::move(t));
  }
  // Code that uses the list can rely on a first element, even when the stored count is 0.
  if (w.relations.empty()) w.relations.push_back(model::RelationTriple{});
}

SavedColumn readColumn(RecordReader& r) {
  SavedColumn c;
  c.heading = r.optText();
  c.colSep = r.optText();
  c.defNormal = r.whole(0, kMaxColorNumber, "a colour number");
  c.defHighlight = r.whole(0, kMaxColorNumber, "a colour number");
  c.footing = r.optText();
  c.footSep = r.optText();
  c.headSep = r.optText();
  c.width = r.optWhole(0, kMaxWidth, "a column width");
  c.record.cContents = r.text();
  c.record.cPicture = r.text();
  // This is just the general limit. Whether the browse really has that element can be told only
  // after its array definitions, which follow the columns; readWindow checks it then.
  c.record.nArrayCol = r.whole(0, kMaxArrayDefs, "an array element number");
  const int normal = r.whole(0, kMaxColorNumber, "a colour number");
  const int highlight = r.whole(0, kMaxColorNumber, "a colour number");
  c.record.aColorPair = {normal, highlight};
  c.hasColorAction = r.logical();
  return c;
}

void readArrayDefs(RecordReader& r, SavedWindow& w) {
  const int count = r.whole(0, kMaxArrayDefs, "the array element count");
  for (int i = 0; i < count; ++i) {
    model::ArrayDef def;
    def.cName = r.text();
    def.cType = r.text();
    // The first letter decides, in either case, so "Num" and "n" both mean a number. An empty type
    // becomes a blank, which is not in the list and fails below.
    const char type = def.cType.empty() ? ' ' : text::upper(def.cType[0]);
    if (std::string_view("CNDL").find(type) == std::string_view::npos)
      fail(r.where() + "the array element type \"" + def.cType + "\" is not Char, Num, Date or Log");
    def.xSample = r.sample(type);
    w.arrayDefs.push_back(std::move(def));
  }
}

// The box may touch the screen's edges, but the area must leave the frame free on all four sides.
// With 25 rows the lowest box row is 24, and a box on rows 2 to 10 allows area rows 3 to 9.
void checkGeometry(const RecordReader& r, const SavedWindow& w, int rows) {
  const model::BoxRecord& b = w.box;
  const model::AreaRecord& a = w.area;
  if (b.nTop < 0 || b.nTop > b.nBottom || b.nBottom >= rows || b.nLeft < 0 || b.nLeft > b.nRight ||
      b.nRight >= kScreenCols)
    fail(r.where() + "the browse box does not lie on the screen");
  if (a.nTop <= b.nTop || a.nTop > a.nBottom || a.nBottom >= b.nBottom || a.nLeft <= b.nLeft ||
      a.nLeft > a.nRight || a.nRight >= b.nRight)
    fail(r.where() + "the browse area does not lie inside its box");
}

// Needs the screen rows and the tables in d already, and the total number of windows as the upper
// limit for the layer. The calls follow the file order of writeWindow and cannot be rearranged.
SavedWindow readWindow(RecordReader& r, const SavedDesign& d, int windows) {
  SavedWindow w;
  w.source = r.text();
  if (w.source != model::kArraySource && !listsTable(d.tables, w.source))
    fail(r.where() + "the browse's table \"" + w.source + "\" is not one of the design's tables");
  w.area.nBottom = r.whole(0, d.screenRows - 1, "a screen row");
  w.area.nLeft = r.whole(0, kScreenCols - 1, "a screen column");
  w.area.nTop = r.whole(0, d.screenRows - 1, "a screen row");
  w.area.nRight = r.whole(0, kScreenCols - 1, "a screen column");
  // The file holds no frame for the area, so whatever the record starts with is cleared.
  w.area.cFrame.clear();
  w.autoLite = r.logical();
  const int columns = r.whole(0, kMaxColumns, "the column count");
  w.colorSpec = r.text();
  w.colSep = r.text();
  w.headSep = r.text();
  w.footSep = r.text();
  w.box.nBottom = r.whole(0, d.screenRows - 1, "a screen row");
  w.box.nLeft = r.whole(0, kScreenCols - 1, "a screen column");
  w.box.nTop = r.whole(0, d.screenRows - 1, "a screen row");
  w.box.nRight = r.whole(0, kScreenCols - 1, "a screen column");
  // Runs once all eight coordinates are in, since each was so far checked only against the screen
  // and not against the others.
  checkGeometry(r, w, d.screenRows);
  w.box.cFrame = r.text();
  w.box.cInsideColor = r.text();
  w.box.cOutsideColor = r.text();
  // Keeping the layer within 1 to the window count is what lets checkLayers use it as an index.
  w.box.nLayer = r.whole(1, windows, "the layer");
  readRelations(r, d, w);
  w.filter = r.text();
  for (int i = 0; i < columns; ++i) w.columns.push_back(readColumn(r));
  w.freeze = r.whole(0, columns, "the frozen column count");
  readArrayDefs(r, w);
  const bool isArray = w.source == model::kArraySource;
  if (!isArray && !w.arrayDefs.empty()) fail(r.where() + "a table browse has array elements");
  // For a table browse the definitions are empty at this point, so its columns must all carry
  // element number 0.
  for (const auto& c : w.columns)
    if (c.record.nArrayCol > static_cast<int>(w.arrayDefs.size()))
      fail(r.where() + "a column shows an array element the browse does not have");
  return w;
}

// readWindow has limited the layers to 1..W, so W windows without a repeat use each layer exactly
// once. Slot 0 stays unused. Layers 1, 3, 3 fail at the third window.
void checkLayers(const SavedDesign& d) {
  std::vector<bool> seen(d.windows.size() + 1, false);
  for (const auto& w : d.windows) {
    if (seen[w.box.nLayer]) fail("two browse boxes are on layer " + std::to_string(w.box.nLayer));
    seen[w.box.nLayer] = true;
  }
}

}  // namespace

std::string encodeDesign(const SavedDesign& design) {
  RecordWriter w;
  w.number(design.screenRows);
  w.number(static_cast<int>(design.tables.size()));
  for (const auto& t : design.tables) {
    w.text(t.cTable);
    w.number(static_cast<int>(t.aIndexes.size()));
    for (const auto& x : t.aIndexes) w.text(x);
  }
  w.number(static_cast<int>(design.actionKeys.size()));
  for (const auto& k : design.actionKeys) {
    w.number(k.nKey);
    w.text(k.cKeyName);
    w.text(k.cAction);
  }
  w.number(static_cast<int>(design.windows.size()));
  for (const auto& win : design.windows) writeWindow(w, win);
  return w.take();
}

// The screen rows come first because they bound the coordinates in every window. The layers are
// compared after the last window, and the end of the data is tested last, so extra bytes make the
// whole file invalid.
SavedDesign decodeDesign(std::string_view bytes) {
  RecordReader r(bytes);
  SavedDesign d;
  d.screenRows = r.whole(0, 99, "the screen rows");
  if (d.screenRows != 25 && d.screenRows != 43 && d.screenRows != 50)
    fail(r.where() + "the screen rows must be 25, 43 or 50");
  readTables(r, d);
  readKeys(r, d);
  const int windows = r.whole(1, kMaxWindows, "the browse count");
  for (int i = 0; i < windows; ++i) d.windows.push_back(readWindow(r, d, windows));
  checkLayers(d);
  if (!r.atEnd()) fail("there are bytes after the last browse box");
  return d;
}

}  // namespace kv::persist
