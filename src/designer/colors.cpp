/*
 * Lets the user pick a colour from a grid of 16 foregrounds by 8 backgrounds and keeps the result
 * in a browse's palette, the comma-separated list in its colour spec. COLORSELEC returns the
 * colour as text, and the two FINDCOLOR overloads translate between that text and a 1-based
 * palette number. Columns hold pairs of such numbers, so entries are replaced in place or appended
 * at the end; removing or reordering them would recolour existing columns.
 */
#include "designer/colors.h"

#include <utility>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/expr/expr.h"

namespace kv::designer {

namespace con = kv::console;

namespace {

constexpr int kForegrounds = 16, kBackgrounds = 8;
constexpr char kMark = '\x1E';    // a cell of the grid
constexpr char kCursor = '\x08';  // the current cell

std::string colorText(int f, int g) { return std::string(kColorNames[f - 1]) + "/" + kColorNames[g - 1]; }

// 1-based index of the name among the first `count` names, 0 when not one of them.
int nameIndex(std::string_view name, int count) {
  for (int i = 0; i < count; ++i)
    if (name == kColorNames[i]) return i + 1;
  return 0;
}

// Grid position {foreground, background} a colour starts on.
std::pair<int, int> startOf(std::string_view colour) {
  std::string c(colour);
  // For an all-blank text the search gives npos, and npos + 1 wraps to 0, so the whole string is
  // erased.
  c.erase(c.find_last_not_of(' ') + 1);
  const size_t slash = c.find('/');
  if (slash != std::string::npos) {
    const int f = nameIndex(std::string_view(c).substr(0, slash), kForegrounds);
    const int g = nameIndex(std::string_view(c).substr(slash + 1), kBackgrounds);
    // Both names must be known, otherwise the parsed attribute decides: 0x9F gives {16, 2},
    // because the mask drops the top bit.
    if (f && g) return {f, g};
  }
  // Not plain names (a blink mark, a number, a bright background): where it shows.
  if (std::optional<con::Attr> a = con::parseColor(c)) return {(*a & 0x0F) + 1, ((*a >> 4) & 0x07) + 1};
  return {1, 1};
}

void drawGrid(int top, int left) {
  // Cells fill rows top+2 to top+9 and columns left+3 to left+18, which leaves a blank margin
  // inside the frame. COLORSELEC uses the same offsets for its cursor.
  con::dispBox(top, left, top + 11, left + 21, std::string(con::B_SINGLE) + " ", con::firstPair("W/N"));
  for (int g = 1; g <= kBackgrounds; ++g)
    for (int f = 1; f <= kForegrounds; ++f)
      con::dispOutAt(top + g + 1, left + f + 2, std::string(1, kMark), con::firstPair(colorText(f, g)));
}

// The palette's entries, every blank removed; "" gives one empty entry.
std::vector<std::string> paletteEntries(const std::string& spec) {
  // Starting with one entry makes n commas give n+1 entries. Empty ones are kept, so the numbers
  // after them do not shift.
  std::vector<std::string> entries(1);
  for (char ch : spec) {
    if (ch == ',') entries.emplace_back();
    else if (ch != ' ') entries.back() += ch;
  }
  return entries;
}

std::string twoPlaceBlock(int p1, int p2) {
  return "{|| {" + model::twoPlace(p1) + "," + model::twoPlace(p2) + " } }";
}

// Palette entry of a colour number of the column, or of `fallback` when unset or 0.
std::string startingColour(const kv::browse::TBColumn& column, size_t which, int fallback,
                           const kv::browse::TBrowse& browse) {
  const std::vector<int>& pair = column.defColor();
  const int n = which < pair.size() && pair[which] != 0 ? pair[which] : fallback;
  return FINDCOLOR(n, browse);
}

}  // namespace

std::string COLORSELEC(int top, int left, std::string_view title, std::string_view colour) {
  const std::string heading = title.empty() ? std::string(" Sample Color ") : std::string(title);
  const std::string under = con::saveScreen(top, left, top + 11, left + 21);
  auto [f, g] = startOf(colour);
  {
    con::DispBatch batch;
    drawGrid(top, left);
  }
  int key = 0;
  for (;;) {
    const con::Attr current = con::firstPair(colorText(f, g));
    // The heading doubles as the sample, painted in the current colour. The default one has 14
    // characters and so starts at left+4.
    con::dispOutAt(top, left + 11 - static_cast<int>(heading.size()) / 2, heading, current);
    con::dispOutAt(top + g + 1, left + f + 2, std::string(1, kCursor), current);
    key = con::inkeyWait();
    // The mark is put back before f and g change, or the cursor would leave a trail.
    con::dispOutAt(top + g + 1, left + f + 2, std::string(1, kMark), current);
    if (key == con::K_ESC || key == con::K_ENTER) break;
    if (key == con::K_DOWN && g < kBackgrounds) ++g;
    if (key == con::K_UP && g > 1) --g;
    if (key == con::K_RIGHT && f < kForegrounds) ++f;
    if (key == con::K_LEFT && f > 1) --f;
  }
  con::restScreen(top, left, top + 11, left + 21, under);
  // Esc hands back the colour passed in, so the result is empty only when that was empty too.
  return key == con::K_ESC ? std::string(colour) : colorText(f, g);
}

std::string FINDCOLOR(int n, const kv::browse::TBrowse& browse) {
  const std::vector<std::string> entries = paletteEntries(browse.colorSpec());
  return n >= 1 && n <= static_cast<int>(entries.size()) ? entries[n - 1] : std::string();
}

int FINDCOLOR(const std::string& colour, kv::browse::TBrowse& browse) {
  const std::vector<std::string> entries = paletteEntries(browse.colorSpec());
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i] == colour) return static_cast<int>(i) + 1;
  // The new number is one past the old count. An empty spec counts as one empty entry, so adding
  // "W/N" makes it ",W/N" and returns 2.
  browse.setColorSpec(browse.colorSpec() + "," + colour);
  return static_cast<int>(entries.size()) + 1;
}

std::string SETCOLCOLO(std::string_view colour, int n, const kv::browse::TBrowse& browse) {
  const std::string& spec = browse.colorSpec();
  if (n < 1) return spec;
  // Entry n runs from just after the (n-1)th comma to the nth comma or the end.
  size_t start = 0;
  for (int entry = 1; entry < n; ++entry) {
    start = spec.find(',', start);
    // A palette with fewer than n entries comes back unchanged. With "W/N,N/W,R/N" and n 2, start
    // is 4 and end is 7, so only "N/W" is replaced.
    if (start == std::string::npos) return spec;
    ++start;
  }
  const size_t end = spec.find(',', start);
  return spec.substr(0, start) + std::string(colour) + (end == std::string::npos ? "" : spec.substr(end));
}

bool DEFAULTCOL(kv::browse::TBrowse& browse, model::BoxRecord& box) {
  const std::string c1 = COLORSELEC(1, 0, "Default Un-hilited", FINDCOLOR(1, browse));
  if (c1.empty()) return false;
  const std::string c2 = COLORSELEC(1, 0, "Default Hilited", FINDCOLOR(2, browse));
  if (c2.empty()) return false;
  // Both colours are chosen before either is stored, so stopping at the second picker changes
  // nothing. The second call then works on the spec the first has just set.
  browse.setColorSpec(SETCOLCOLO(c1, 1, browse));
  browse.setColorSpec(SETCOLCOLO(c2, 2, browse));
  box.cInsideColor = box.cOutsideColor = c1;
  return true;
}

bool COLUMNCOLO(kv::browse::TBrowse& browse, bool colourOnly) {
  kv::browse::ColumnRef column = browse.getColumn(browse.colPos());
  if (!column) return true;
  const std::string normal = COLORSELEC(1, 0, "Un-hilited Column", startingColour(*column, 0, 1, browse));
  if (normal.empty()) return true;
  const int p1 = FINDCOLOR(normal, browse);
  const std::string high = COLORSELEC(1, 0, "Hilited Column", startingColour(*column, 1, 2, browse));
  if (high.empty()) return true;
  // A new colour is appended, so p1 still points at its entry.
  const int p2 = FINDCOLOR(high, browse);
  // Without colourOnly just the column's default pair changes; its colour block and design record
  // are left alone.
  if (!colourOnly) {
    column->setDefColor({p1, p2});
    return true;
  }
  column->setColorBlock(kv::browse::colorBlockOf(kv::expr::compileBlock(twoPlaceBlock(p1, p2))));
  // The pointer form of any_cast gives null for cargo of another type, so only a column carrying a
  // design record has its pair updated.
  if (auto* record = std::any_cast<model::ColumnRecord>(&column->cargo())) record->aColorPair = {p1, p2};
  return true;
}

}  // namespace kv::designer
