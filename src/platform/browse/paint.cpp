// Drawing of the browse: heading, separator and footing rows, data rows from the
// row buffer, the highlighted cell and colorRect. Only the console is written.
#include <algorithm>

#include "platform/browse/state.h"

namespace kv::browse {

namespace {
// One screen row assembled in memory and written as runs of equal colour.
struct Line {
  std::string text;
  // Has one entry per character of text; emit relies on the equal lengths.
  std::vector<console::Attr> attrs;
  Line(int width, console::Attr attr) : text(width, ' '), attrs(width, attr) {}
  // limit is the first position not written, and parts left of 0 or past the line are dropped, so
  // callers may pass text longer than its column.
  void put(int x, std::string_view s, int limit, console::Attr attr) {
    limit = std::min(limit, static_cast<int>(text.size()));
    for (int i = 0; i < static_cast<int>(s.size()) && x + i < limit; ++i) {
      if (x + i < 0) continue;
      text[x + i] = s[i];
      attrs[x + i] = attr;
    }
  }
  // Only the right end is clipped here, so x must already lie within the line.
  void paint(int x, int w, console::Attr attr) {
    std::fill(attrs.begin() + x, attrs.begin() + std::min<int>(x + w, attrs.size()), attr);
  }
  // Each run of equal attributes becomes one write: two characters in one colour followed by three
  // in another take two calls.
  void emit(int row, int left) const {
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n;) {
      int j = i;
      while (j < n && attrs[j] == attrs[i]) ++j;
      console::dispOutAt(row, left + i, std::string_view(text).substr(i, j - i), attrs[i]);
      i = j;
    }
  }
};
}  // namespace

// A separator set on the column wins even when it is empty, unlike in headSepOf, where an empty
// one falls back to the shared text.
std::string BrowseState::sepText(const ColumnRef& c) const {
  return c->colSep() ? *c->colSep() : b.colSep_;
}

// The result is never empty, which layout::separatorLine needs because it reads the last character
// of each text.
std::string BrowseState::headSepOf(const ColumnRef& c, bool foot) const {
  const std::optional<std::string>& own = foot ? c->footSep() : c->headSep();
  if (own && !own->empty()) return *own;
  const std::string& shared = foot ? b.footSep_ : b.headSep_;
  return shared.empty() ? " " : shared;
}

void BrowseState::paintHeadings() {
  headDirty = false;
  if (width <= 0) return;
  const console::Attr std = standard();
  auto textRows = [&](int firstRow, int count, const std::vector<std::vector<std::string>>& texts,
                      bool foot) {
    for (int h = 0; h < count; ++h) {
      Line line(width, std);
      for (const layout::Placed& p : across.placed) {
        const std::vector<std::string>& lines = texts[p.col];
        // Headings sit at the bottom of their rows and footings at the top. With 3 rows and a
        // one-line heading, index runs -2, -1, 0, so the text is on the last row. If only 1 row
        // was left for 3 lines, index is 2 and the upper lines are dropped.
        int index = foot ? h : h - (count - static_cast<int>(lines.size()));
        const std::vector<int>& dc = b.columns_[p.col]->defColor();
        size_t slot = foot ? (footSepRow ? 3 : 0) : (headSepRow ? 2 : 0);
        // A colour list too short for the slot falls back to its first entry, and an empty list to
        // colour 1.
        int colour = dc.size() > slot ? dc[slot] : (dc.empty() ? 1 : dc[0]);
        line.paint(p.x, p.w, colorOf(colour, 1));
        if (index >= 0 && index < static_cast<int>(lines.size()))
          line.put(p.x, lines[index], p.x + p.w, colorOf(colour, 1));
      }
      line.emit(firstRow + h, left);
    }
  };
  auto sepRow = [&](int row, bool foot) {
    std::vector<std::string> seps(b.colCount());
    // Only columns on screen get a text; the others stay empty and are not read by separatorLine.
    for (const layout::Placed& p : across.placed) seps[p.col] = headSepOf(b.columns_[p.col], foot);
    const std::string& shared = foot ? b.footSep_ : b.headSep_;
    char fill = shared.empty() ? ' ' : shared.back();
    console::dispOutAt(row, left, layout::separatorLine(across, seps, width, fill), std);
  };
  textRows(top, headRows, heads, false);
  if (headSepRow) sepRow(top + headRows, false);
  int below = dataTop + rowCount;
  if (footSepRow) sepRow(below++, true);
  textRows(below, footRows, foots, true);
}

// Draws from the buffer alone, without touching the source. A row past the end of the data still
// gets its column separators.
void BrowseState::paintRow(int i) {
  RowBuf& r = rows[i - 1];
  r.dirty = false;
  if (width <= 0) return;
  Line line(width, standard());
  for (const layout::Placed& p : across.placed) {
    if (p.sepStart >= 0) line.put(p.sepStart, sepText(b.columns_[p.col]), p.x, standard());
    if (!r.exists || p.col >= static_cast<int>(r.cells.size())) continue;
    const CellData& cd = r.cells[p.col];
    console::Attr attr = colorOf(cd.n, 1);
    line.paint(p.x, p.w, attr);
    line.put(p.x + cd.offset, cd.text, p.x + p.w, attr);
  }
  line.emit(dataTop + i - 1, left);
  // The line was just written in normal colours, so a highlight on this row has to be put back.
  if (hilited && i == b.rowPos_) paintCell(i, b.colPos_ - 1, true);
}

// Redraws one cell and leaves the console cursor on it. A column that is not on screen is ignored.
void BrowseState::paintCell(int i, int col, bool high) {
  if (i < 1 || i > rowCount) return;
  const RowBuf& r = rows[i - 1];
  const layout::Placed* p = placedOf(col);
  if (!p) return;
  const int row = dataTop + i - 1;
  int off = 0;
  if (r.valid && r.exists && col < static_cast<int>(r.cells.size())) {
    const CellData& cd = r.cells[col];
    // Keeps the cursor inside the visible cells when a column is cut and its text starts beyond
    // the cut.
    off = std::min(cd.offset, std::max(0, p->w - 1));
    // Counts the characters that are visible: 5 characters at offset 8 in a column cut to 10 cells
    // show 2.
    int len = std::clamp(p->w - cd.offset, 0, static_cast<int>(cd.text.size()));
    if (high) {
      // The highlight covers just the text and not the padding, whereas the normal form below
      // rewrites the whole cell.
      console::dispOutAt(row, left + p->x + cd.offset, std::string_view(cd.text).substr(0, len),
                         colorOf(cd.m, 2));
    } else {
      Line line(p->w, colorOf(cd.n, 1));
      line.put(cd.offset, cd.text, p->w, colorOf(cd.n, 1));
      line.emit(row, left + p->x);
    }
  }
  console::setPos(row, left + p->x + off);
}

void TBrowse::hilite() {
  BrowseState& s = *st_;
  // While a configuration is pending, the geometry and the row buffer may no longer match the
  // columns, so nothing is drawn.
  if (s.rowCount <= 0 || s.needConfigure) return;
  s.paintCell(rowPos_, colPos_ - 1, true);
  s.hilited = true;
}

void TBrowse::deHilite() {
  BrowseState& s = *st_;
  if (!s.hilited) return;
  // Cleared even if nothing can be repainted below, since the pending configuration has the whole
  // browse redrawn anyway.
  s.hilited = false;
  if (s.rowCount <= 0 || s.needConfigure) return;
  s.paintCell(rowPos_, colPos_ - 1, false);
}

// rect holds top, left, bottom and right as 1-based data rows and columns. A rectangle that is
// partly out of range is ignored as a whole instead of being clipped.
void TBrowse::colorRect(std::array<int, 4> rect, std::array<int, 2> pair) {
  BrowseState& s = *st_;
  if (s.needConfigure) return;
  auto [top, left, bottom, right] = rect;
  if (top < 1 || top > bottom || bottom > s.rowCount) return;
  if (left < 1 || left > right || right > colCount()) return;
  if (pair[0] < 0 || pair[1] < 0) return;
  if (!s.specParsed) s.parseColors();
  for (int i = top; i <= bottom; ++i) {
    RowBuf& r = s.rows[i - 1];
    if (!r.valid || !r.exists) continue;
    for (int c = left; c <= right && c <= static_cast<int>(r.cells.size()); ++c) {
      // The pair is kept in the row buffer, so it survives repaints and scrolling but is lost when
      // the row is read again.
      r.cells[c - 1].n = pair[0];
      r.cells[c - 1].m = pair[1];
    }
    s.paintRow(i);
  }
}

}  // namespace kv::browse
