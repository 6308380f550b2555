// TBrowse properties, the column list, configuration and the stabilize loop.
#include <algorithm>

#include "platform/browse/state.h"
#include "platform/error.h"
#include "platform/expr/textform.h"

namespace kv::browse {

// Nothing is laid out here: needConfigure starts out true, so the first call that needs the
// geometry computes it.
TBrowse::TBrowse(int top, int left, int bottom, int right)
    : top_(top), left_(left), bottom_(bottom), right_(right), colorSpec_(console::getColor()),
      st_(std::make_unique<BrowseState>(*this)) {}

// Defined here because unique_ptr can delete a BrowseState only where its full definition is
// known.
TBrowse::~TBrowse() = default;

// The setters that affect the layout only mark it as outdated, so several changes in a row cost
// one configuration.
void TBrowse::setNTop(int v) { top_ = v; configure(); }
void TBrowse::setNLeft(int v) { left_ = v; configure(); }
void TBrowse::setNBottom(int v) { bottom_ = v; configure(); }
void TBrowse::setNRight(int v) { right_ = v; configure(); }

// No configuration is needed: stabilize compares this text with the one parsed last and repaints
// everything when they differ.
void TBrowse::setColorSpec(std::string spec) {
  colorSpec_ = std::move(spec);
  stable_ = false;
}
void TBrowse::setColSep(std::string s) { colSep_ = std::move(s); configure(); }
void TBrowse::setHeadSep(std::string s) { headSep_ = std::move(s); configure(); }
void TBrowse::setFootSep(std::string s) { footSep_ = std::move(s); configure(); }

void TBrowse::setFreeze(int k) {
  st_->ensureConfigured();
  // The test needs current column widths, hence the configuration above. A count that does not fit
  // is ignored and the old one stays.
  if (k == freeze_ || !layout::freezeFits(st_->fits, k, st_->width)) return;
  freeze_ = k;
  // The unfrozen part starts again right behind the new frozen block, which undoes earlier
  // panning.
  st_->leftVisible = k;
  st_->needPlace = true;
  stable_ = false;
}

void TBrowse::setColPos(int n) {
  deHilite();
  colPos_ = std::clamp(n, 1, std::max(1, colCount()));
  stable_ = false;
}

// The source is not moved here; stabilize later skips by the difference between rowPos_ and
// srcRow.
void TBrowse::setRowPos(int n) {
  st_->ensureConfigured();
  deHilite();
  rowPos_ = std::clamp(n, 1, std::max(1, st_->rowCount));
  stable_ = false;
}

int TBrowse::rowCount() {
  st_->ensureConfigured();
  return st_->rowCount;
}

int TBrowse::leftVisible() {
  st_->ensureConfigured();
  st_->ensureColVisible();
  // across counts from 0 and uses -1 for none, so callers get a 1-based column or 0.
  return st_->across.leftVisible + 1;
}

int TBrowse::rightVisible() {
  st_->ensureConfigured();
  st_->ensureColVisible();
  return st_->across.rightVisible + 1;
}

int TBrowse::colWidth(int n) {
  st_->ensureConfigured();
  if (n < 1 || n > colCount()) return 0;
  return st_->fits[n - 1].width;
}

TBrowse& TBrowse::addColumn(ColumnRef c) {
  columns_.push_back(std::move(c));
  configure();
  return *this;
}

ColumnRef TBrowse::insColumn(int pos, ColumnRef c) {
  // An out-of-range position is moved to the nearest end, so 9 with three columns appends a
  // fourth; the other column calls return null instead.
  pos = std::clamp(pos, 1, colCount() + 1);
  columns_.insert(columns_.begin() + (pos - 1), c);
  configure();
  return c;
}

ColumnRef TBrowse::delColumn(int pos) {
  if (pos < 1 || pos > colCount()) return nullptr;
  // Must come before the erase, because the repaint still uses the column and its place on screen.
  deHilite();
  ColumnRef old = columns_[pos - 1];
  columns_.erase(columns_.begin() + (pos - 1));
  freeze_ = std::min(freeze_, colCount());
  colPos_ = std::clamp(colPos_, 1, std::max(1, colCount()));
  configure();
  return old;
}

ColumnRef TBrowse::getColumn(int pos) const {
  if (pos < 1 || pos > colCount()) return nullptr;
  return columns_[pos - 1];
}

ColumnRef TBrowse::setColumn(int pos, ColumnRef c) {
  if (pos < 1 || pos > colCount()) return nullptr;
  ColumnRef old = std::move(columns_[pos - 1]);
  columns_[pos - 1] = std::move(c);
  configure();
  return old;
}

void TBrowse::configure() {
  st_->needConfigure = true;
  stable_ = false;
}

void TBrowse::refreshAll() {
  st_->invalidateRows();
  stable_ = false;
}

// Only the cursor row is read again; the other rows keep their buffered cells.
void TBrowse::refreshCurrent() {
  if (rowPos_ >= 1 && rowPos_ <= static_cast<int>(st_->rows.size())) {
    st_->rows[rowPos_ - 1].valid = false;
    st_->rows[rowPos_ - 1].dirty = true;
  }
  stable_ = false;
}

// Asks for a repaint only: the rows stay valid, so their text and colours come from the buffer and
// the source is not read for them.
void TBrowse::invalidate() {
  st_->headDirty = true;
  for (RowBuf& r : st_->rows) r.dirty = true;
  stable_ = false;
}

// Does one step of work and reads at most one unread row from the source, so that a key loop can
// poll between calls. Ten unread rows that all exist, read from the top, take ten calls, and the
// tenth returns true. The result is true only when the buffer is complete and the source has been
// sent back to the cursor row.
bool TBrowse::stabilize() {
  BrowseState& s = *st_;
  s.ensureConfigured();
  if (!s.specParsed || s.parsedSpec != colorSpec_) {
    s.parseColors();
    s.headDirty = true;
    for (RowBuf& r : s.rows) r.dirty = true;
  }
  if (s.rowCount <= 0) {
    stable_ = true;
    return true;
  }
  if (stable_) {
    if (autoLite_) hilite();
    return true;
  }
  // The move comes first because it scrolls and invalidates rows, then the column placement, which
  // may mark headings and rows for repainting; painting must follow both.
  if (s.movePending) s.doMove();
  s.ensureColVisible();
  if (s.headDirty) s.paintHeadings();
  // Rows already in the buffer are painted before the next read, so the screen is up to date while
  // the source works.
  for (int i = 1; i <= s.rowCount; ++i)
    if (s.rows[i - 1].valid && s.rows[i - 1].dirty) s.paintRow(i);

  for (int i = 1; i <= s.rowCount; ++i) {
    if (s.rows[i - 1].valid) continue;
    s.readRow(i);
    // All rows are checked again because one read can settle several, as when the source ends and
    // the rest are marked empty.
    for (int j = 1; j <= s.rowCount; ++j)
      if (s.rows[j - 1].valid && s.rows[j - 1].dirty) s.paintRow(j);
    break;
  }
  for (const RowBuf& r : s.rows)
    if (!r.valid) return false;

  int last = s.lastExistingRow();
  // The cursor may stand on a row that turned out to be empty and then goes up to the last one
  // that exists.
  rowPos_ = std::clamp(rowPos_, 1, std::max(1, last));
  // Reading left the source on the last row fetched. Callers of a stable browse expect it on the
  // cursor row.
  if (long d = rowPos_ - s.srcRow; d != 0) s.srcRow += static_cast<int>(s.skip(d));
  stable_ = true;
  if (autoLite_) {
    hilite();
  } else if (const layout::Placed* p = s.placedOf(colPos_ - 1)) {
    // Without automatic highlighting the console cursor is still set on the current cell, by the
    // same offset rule as in paintCell.
    int off = 0;
    const RowBuf& r = s.rows[rowPos_ - 1];
    if (r.exists && colPos_ - 1 < static_cast<int>(r.cells.size())) off = r.cells[colPos_ - 1].offset;
    console::setPos(s.dataTop + rowPos_ - 1, s.left + p->x + std::min(off, std::max(0, p->w - 1)));
  }
  return true;
}

// ---- BrowseState ----------------------------------------------------------

void BrowseState::ensureConfigured() {
  if (needConfigure) doConfigure();
}

namespace {
int longestLine(const std::vector<std::string>& lines) {
  size_t n = 0;
  for (const std::string& l : lines) n = std::max(n, l.size());
  return static_cast<int>(n);
}

// A colour number from a colour action; one no colour list can hold (huge,
// negative, not a number) becomes -1, which falls back to the default colour.
int colourNumber(double d) {
  return d >= 0 && d <= 1e6 ? static_cast<int>(d) : -1;
}

// The text a cell shows and how it aligns; a failing block shows the error.
struct CellValue {
  kv::Value value;
  std::string text;
  // Tells readRow not to pass the value of a failed cell to the colour block.
  bool failed = false;
};
CellValue evalCell(const TBColumn& c) {
  CellValue cv;
  try {
    if (c.block()) cv.value = c.block()();
    cv.text = expr::displayText(cv.value);
  } catch (const kv::RuntimeError& e) {
    // Clearing the value keeps an error text aligned left, even if a number was read before the
    // failure.
    cv.value = kv::Value();
    cv.text = e.description();
    cv.failed = true;
  }
  return cv;
}
}  // namespace

void BrowseState::doConfigure() {
  // Cleared before any column block runs below: a block that asks the browse for its row count
  // would otherwise start the configuration again.
  needConfigure = false;
  const int n = b.colCount();

  top = std::max(b.top_, 0);
  left = std::max(b.left_, 0);
  int bottom = std::min(b.bottom_, console::maxRow());
  int right = std::min(b.right_, console::maxCol());
  width = std::max(0, right - left + 1);
  height = std::max(0, bottom - top + 1);

  heads.assign(n, {});
  foots.assign(n, {});
  headRows = footRows = 0;
  headSepRow = !b.headSep_.empty();
  footSepRow = !b.footSep_.empty();
  for (int c = 0; c < n; ++c) {
    const TBColumn& col = *b.columns_[c];
    heads[c] = layout::splitLines(col.heading());
    foots[c] = layout::splitLines(col.footing());
    headRows = std::max(headRows, static_cast<int>(heads[c].size()));
    footRows = std::max(footRows, static_cast<int>(foots[c].size()));
    if (col.headSep() && !col.headSep()->empty()) headSepRow = true;
    if (col.footSep() && !col.footSep()->empty()) footSepRow = true;
  }
  // A rectangle too small for headings, footings and one data row gives up the
  // footings first, then the heading separator, then heading lines from the top.
  auto dataRows = [&] { return height - headRows - footRows - headSepRow - footSepRow; };
  // Each pass gives up one thing and counts again. With height 4, two heading lines, a heading
  // separator and one footing line no data row is left, so the footing goes and one row is gained.
  // The last branch always leaves exactly one row.
  while (height > 0 && dataRows() < 1) {
    if (footRows > 0 || footSepRow) {
      footRows = 0;
      footSepRow = false;
    } else if (headSepRow) {
      headSepRow = false;
    } else {
      headRows = std::max(0, height - 1);
    }
  }
  rowCount = height > 0 && width > 0 ? dataRows() : 0;
  dataTop = top + headRows + (headSepRow ? 1 : 0);

  fits.assign(n, {});
  for (int c = 0; c < n; ++c) {
    const TBColumn& col = *b.columns_[c];
    int w;
    // A width set on the column wins. Otherwise it is measured from the value at the current
    // record, the heading and the footing, and longer values on other rows are cut when read.
    if (col.width()) {
      w = std::max(0, *col.width());
    } else {
      w = static_cast<int>(evalCell(col).text.size());
      w = std::max({w, longestLine(heads[c]), longestLine(foots[c])});
    }
    fits[c] = {w, static_cast<int>(sepText(b.columns_[c]).size())};
  }

  if (b.rowPos_ > rowCount && rowCount > 0) {
    // The source's row number drops by as much as the cursor's, so the current record stays under
    // the cursor: with both on row 12 and 10 rows left, both become 10.
    srcRow = std::max(1, srcRow - (b.rowPos_ - rowCount));
    b.rowPos_ = rowCount;
  }
  rows.assign(std::max(rowCount, 0), RowBuf{});
  hilited = false;
  headDirty = true;
  needPlace = true;
  // Panning survives a configuration unless it would start inside the frozen block.
  leftVisible = std::max(leftVisible, effectiveFreeze());
  fixColPos(1);
}

// Limits the block's answer to the direction and distance asked for, which the row arithmetic of
// the callers relies on: for a request of 3, an answer of 5 counts as 3 and -1 as 0. A missing or
// failing block counts as no movement, just like the end of the data.
long BrowseState::skip(long n) {
  if (!b.skipBlock_) return 0;
  long moved = 0;
  try {
    moved = b.skipBlock_(n);
  } catch (const kv::RuntimeError&) {
    return 0;
  }
  return n >= 0 ? std::clamp(moved, 0L, n) : std::clamp(moved, n, 0L);
}

void BrowseState::invalidateRows() {
  for (RowBuf& r : rows) {
    r.valid = false;
    r.dirty = true;
  }
}

// Moves the source from srcRow to row i and fills the buffer for it. If the source cannot get
// there, the row is either marked empty or, when going up, the whole display is renumbered and
// read again by later steps.
void BrowseState::readRow(int i) {
  RowBuf& r = rows[i - 1];
  auto markEmpty = [](RowBuf& row) {
    row.valid = true;
    row.exists = false;
    row.dirty = true;
    row.cells.clear();
  };
  // Nothing can follow an empty row, so this one is settled without a skip.
  if (i > 1 && rows[i - 2].valid && !rows[i - 2].exists) {
    markEmpty(r);
    return;
  }
  long d = i - srcRow;
  long m = skip(d);
  if (m != d && d > 0) {
    // The source ended: every row after its last one is empty.
    srcRow += static_cast<int>(m);
    // The source stays on its last record, whose row is now srcRow, and all rows below it are
    // settled at once.
    for (int j = std::max(srcRow + 1, 1); j <= rowCount; ++j) markEmpty(rows[j - 1]);
    return;
  }
  if (m != d) {
    // Fewer rows above than the display held: the first one goes to row 1.
    int firstAt = i + static_cast<int>(m - d);
    // Example: source and cursor on row 5, row 1 wanted, but only 2 of 4 steps succeed. The first
    // record would then sit on row 3, so firstAt is 3, the cursor moves up 2 rows to row 3 and the
    // source counts as being on row 1.
    b.rowPos_ = std::max(1, b.rowPos_ - (firstAt - 1));
    srcRow = 1;
    invalidateRows();
    return;
  }
  srcRow = i;
  const int n = b.colCount();
  r.cells.assign(n, CellData{});
  for (int c = 0; c < n; ++c) {
    const int w = fits[c].width;
    // A hidden column keeps an empty cell and its block is not run, but the entry must exist
    // because cells are indexed by column number.
    if (w <= 0) continue;
    const TBColumn& col = *b.columns_[c];
    CellValue cv = evalCell(col);
    CellData& cd = r.cells[c];
    cd.text = std::move(cv.text);
    // Cutting comes before the alignment, so the offset below cannot become negative.
    if (static_cast<int>(cd.text.size()) > w) cd.text.resize(w);
    // Numbers end at the right edge: 4 characters in a width of 8 start at offset 4. A logical
    // goes to the middle, at offset 3 in a width of 7.
    if (cv.value.isNumber()) cd.offset = w - static_cast<int>(cd.text.size());
    else if (cv.value.isLogical()) cd.offset = w / 2;
    const std::vector<int>& dc = col.defColor();
    cd.n = dc.size() > 0 ? dc[0] : 1;
    cd.m = dc.size() > 1 ? dc[1] : 2;
    if (col.colorBlock() && !cv.failed) {
      try {
        // Only numeric entries of the returned array replace the defaults, so a block may give
        // just the first colour. A RuntimeError here leaves the cell shown with the colours set so
        // far.
        kv::Value pair = col.colorBlock()(cv.value);
        if (pair.isArray()) {
          const kv::Array& a = pair.items();
          if (a.size() > 0 && a[0].isNumber()) cd.n = colourNumber(a[0].toDouble());
          if (a.size() > 1 && a[1].isNumber()) cd.m = colourNumber(a[1].toDouble());
        }
      } catch (const kv::RuntimeError&) {
      }
    }
  }
  r.valid = r.exists = true;
  r.dirty = true;
}

// Splits the specification at commas, so a colour's number is its position counted from 1. A piece
// that cannot be parsed keeps its place as -1, which leaves the numbers after it unchanged.
void BrowseState::parseColors() {
  parsedSpec = b.colorSpec_;
  specParsed = true;
  colorAttr.clear();
  size_t start = 0;
  for (;;) {
    size_t comma = parsedSpec.find(',', start);
    std::string slot = parsedSpec.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // For a slot of blanks alone this erases everything; the next search then returns npos, and
    // npos + 1 wraps to 0, which is a valid position in an empty string.
    slot.erase(0, slot.find_first_not_of(' '));
    slot.erase(slot.find_last_not_of(' ') + 1);
    auto attr = console::parseColor(slot);
    colorAttr.push_back(attr ? *attr : -1);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // The first two entries are always filled from here on, because colorOf falls back to them.
  if (colorAttr.size() < 2) colorAttr.resize(2, -1);
  if (colorAttr[0] < 0) colorAttr[0] = 0x07;
  if (colorAttr[1] < 0) colorAttr[1] = 0x70;
}

// Number 0 gives attribute 0x00 without a lookup, and number 1 is colorAttr[0]. A number outside
// the list or one marked -1 takes the second entry if fallback is 2, otherwise the first; the
// constants at the end serve only while nothing has been parsed.
console::Attr BrowseState::colorOf(int index, int fallback) const {
  if (index == 0) return 0x00;
  if (index >= 1 && index <= static_cast<int>(colorAttr.size()) && colorAttr[index - 1] >= 0)
    return static_cast<console::Attr>(colorAttr[index - 1]);
  if (colorAttr.size() >= 2) return static_cast<console::Attr>(colorAttr[fallback == 2 ? 1 : 0]);
  return fallback == 2 ? 0x70 : 0x07;
}

int BrowseState::effectiveFreeze() const { return std::min(b.freeze_, b.colCount()); }

// Moves the cursor off a hidden column, searching first in the given direction and then in the
// other. If column 4 of 4 is hidden and direction is 1, the first pass finds nothing and the
// second goes back to 3. With all columns hidden the position stays.
void BrowseState::fixColPos(int direction) {
  const int n = b.colCount();
  if (n == 0) {
    b.colPos_ = 1;
    return;
  }
  b.colPos_ = std::clamp(b.colPos_, 1, n);
  if (fits[b.colPos_ - 1].width > 0) return;
  for (int pass = 0; pass < 2; ++pass, direction = -direction) {
    for (int c = b.colPos_ - 1 + direction; c >= 0 && c < n; c += direction) {
      if (fits[c].width > 0) {
        b.colPos_ = c + 1;
        return;
      }
    }
  }
}

// Recomputes across and pans so that the cursor column is on screen. A frozen or hidden cursor
// column causes no panning. Code that reads across after a column move must call this first.
void BrowseState::ensureColVisible() {
  const int k = effectiveFreeze();
  const int c = b.colPos_ - 1;
  layout::Across a = layout::place(fits, k, leftVisible, width);
  if (c >= k && c < b.colCount() && fits[c].width > 0) {
    if (a.leftVisible < 0 || c < a.leftVisible) {
      leftVisible = c;
      a = layout::place(fits, k, leftVisible, width);
    } else if (c > a.rightVisible) {
      // A column beyond the right edge is brought in with the least panning that shows it whole,
      // while one beyond the left edge simply becomes the first.
      leftVisible = layout::leftVisibleShowing(fits, k, c, width);
      a = layout::place(fits, k, leftVisible, width);
    }
  }
  // Takes over the column actually shown first, which differs from the requested start when that
  // one is hidden.
  if (a.leftVisible >= 0) leftVisible = a.leftVisible;
  // Comparing placements spares the headings and buffered rows a repaint when only the row
  // changed. needPlace forces it after a configuration, where texts may differ although all
  // positions are equal.
  if (needPlace || a.placed != across.placed) {
    headDirty = true;
    for (RowBuf& r : rows) r.dirty = true;
  }
  needPlace = false;
  across = std::move(a);
}

// The pointer refers into across and is valid only until ensureColVisible replaces it. Null means
// the column is hidden or panned off screen.
const layout::Placed* BrowseState::placedOf(int col) const {
  for (const layout::Placed& p : across.placed)
    if (p.col == col) return &p;
  return nullptr;
}

}  // namespace kv::browse
