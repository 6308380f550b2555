// Browse movement: vertical requests are recorded and carried out by the next
// stabilize with as few skips as possible (scrolling the rows on screen when the
// cursor leaves them); top, bottom and horizontal moves act at once.
#include <algorithm>

#include "platform/browse/state.h"
#include "platform/error.h"

namespace kv::browse {

// Call this before changing rowPos_ or colPos_: deHilite repaints the cell those two name, so a
// position changed first would leave the old cell highlighted.
void BrowseState::beginMove() {
  b.deHilite();
  b.stable_ = false;
  b.hitTop_ = b.hitBottom_ = false;
}

// Requests add up until the next stabilize: three downs become one skip of 3, and a down followed
// by an up gives 0, which doMove drops. One page request among them turns the whole sum into a
// page move.
void BrowseState::requestMove(long n, bool page) {
  beginMove();
  moveBy += n;
  pageMove = pageMove || page;
  movePending = true;
}

// A row not read yet counts as existing, because only a row that was read and found empty is known
// to lie past the end. 0 means that every row is known to be empty.
int BrowseState::lastExistingRow() const {
  for (int i = rowCount; i >= 1; --i)
    if (!(rows[i - 1].valid && !rows[i - 1].exists)) return i;
  return 0;
}

void BrowseState::scrollRows(int s) {
  const int n = rowCount;
  if (s == 0) return;
  if (std::abs(s) >= n) {
    invalidateRows();
    return;
  }
  // The screen and the row buffer must shift by the same s, so that the rows that remain need no
  // new read. A positive s moves them up and leaves unread rows at the bottom.
  console::scroll(dataTop, left, dataTop + n - 1, left + width - 1, s, 0, standard());
  if (s > 0) {
    std::rotate(rows.begin(), rows.begin() + s, rows.end());
    for (int i = n - s; i < n; ++i) rows[i] = RowBuf{};
  } else {
    std::rotate(rows.begin(), rows.end() + s, rows.end());
    for (int i = 0; i < -s; ++i) rows[i] = RowBuf{};
  }
}

void BrowseState::doMove() {
  const long n = moveBy;
  const bool page = pageMove;
  movePending = pageMove = false;
  moveBy = 0;
  if (n == 0 || rowCount <= 0) return;
  const int R = rowCount;
  // The source may stand on another row than the cursor, for instance when a key cut the reading
  // of rows short. If this skip falls short, the cursor follows to the row that was reached.
  if (srcRow != b.rowPos_) srcRow += static_cast<int>(skip(b.rowPos_ - srcRow));
  const int r = std::clamp(srcRow, 1, R);
  b.rowPos_ = r;

  if (!page) {
    long m = skip(n);
    if (m == 0) {
      (n > 0 ? b.hitBottom_ : b.hitTop_) = true;
      return;
    }
    // p is the row the record would have if the display did not move. With 10 rows, cursor on 8
    // and 5 records moved, p is 13, the cursor lands on row 10 and the display scrolls by 3.
    long p = r + m;
    long newRow = std::clamp(p, 1L, static_cast<long>(R));
    long s = p - newRow;
    srcRow = static_cast<int>(newRow);
    b.rowPos_ = static_cast<int>(newRow);
    scrollRows(static_cast<int>(std::clamp(s, -static_cast<long>(R), static_cast<long>(R))));
    return;
  }

  // A page: the display moves by up to |n| rows, as far as rows exist beyond its
  // edge, keeping the cursor row; with none beyond, the cursor goes to the edge.
  if (n > 0) {
    const int last = lastExistingRow();
    long beyond = 0;
    // An empty row on screen already proves that nothing lies beyond the bottom edge, so no skip
    // is tried.
    if (last >= R) {
      long toEdge = R - r;
      long mv = toEdge ? skip(toEdge) : 0;
      srcRow = r + static_cast<int>(mv);
      // Records count as lying beyond the edge only if the source got as far as the bottom row.
      if (mv == toEdge) beyond = skip(n);
    }
    if (beyond > 0) {
      scrollRows(static_cast<int>(std::min<long>(beyond, R)));
      // The record reached is now the bottom one, while rowPos_ stays; the end of stabilize skips
      // back from here to the cursor row.
      srcRow = R;
    } else if (r >= std::max(last, 1)) {
      b.hitBottom_ = true;
    } else {
      b.rowPos_ = last;
    }
  } else {
    long toEdge = r - 1;
    // skip answers a backward request with 0 or less, so the sign is turned to count rows upward
    // as positive numbers.
    long mv = toEdge ? -skip(-toEdge) : 0;
    srcRow = r - static_cast<int>(mv);
    long beyond = mv == toEdge ? -skip(n) : 0;
    if (beyond > 0) {
      scrollRows(-static_cast<int>(std::min<long>(beyond, R)));
      srcRow = 1;
    } else if (r == 1) {
      b.hitTop_ = true;
    } else {
      b.rowPos_ = 1;
    }
  }
}

void TBrowse::up() { st_->requestMove(-1, false); }
void TBrowse::down() { st_->requestMove(1, false); }
void TBrowse::pageUp() { st_->requestMove(-rowCount(), true); }
void TBrowse::pageDown() { st_->requestMove(rowCount(), true); }

namespace {
// A RuntimeError in the block is swallowed, and the caller then resets the display and rereads
// from wherever the source stands.
void runMove(const MoveBlock& block) {
  if (!block) return;
  try {
    block();
  } catch (const kv::RuntimeError&) {
  }
}
}  // namespace

void TBrowse::goTop() {
  BrowseState& s = *st_;
  s.ensureConfigured();
  deHilite();
  runMove(goTopBlock_);
  // A move recorded earlier would otherwise be carried out by the next stabilize and lead away
  // from the top.
  s.movePending = s.pageMove = false;
  s.moveBy = 0;
  s.srcRow = rowPos_ = 1;
  s.invalidateRows();
  stable_ = hitTop_ = hitBottom_ = false;
}

void TBrowse::goBottom() {
  BrowseState& s = *st_;
  s.ensureConfigured();
  deHilite();
  runMove(goBottomBlock_);
  s.movePending = s.pageMove = false;
  s.moveBy = 0;
  // Stepping back from the last record finds the one for row 1, and the count says where the last
  // one lands: with 10 rows and only 4 records, back is 3 and the cursor goes to row 4.
  long back = s.rowCount > 1 ? -s.skip(-(s.rowCount - 1)) : 0;
  s.srcRow = 1;
  rowPos_ = 1 + static_cast<int>(back);
  s.invalidateRows();
  stable_ = hitTop_ = hitBottom_ = false;
}

namespace {
// The next shown column from `from` in `step` direction (0-based), -1 if none.
int nextShown(const BrowseState& s, int from, int step) {
  for (int c = from + step; c >= 0 && c < static_cast<int>(s.fits.size()); c += step)
    if (s.fits[c].width > 0) return c;
  return -1;
}
}  // namespace

void TBrowse::left() {
  st_->ensureConfigured();
  int c = nextShown(*st_, colPos_ - 1, -1);
  if (c < 0) return;
  st_->beginMove();
  colPos_ = c + 1;
}

void TBrowse::right() {
  st_->ensureConfigured();
  int c = nextShown(*st_, colPos_ - 1, 1);
  if (c < 0) return;
  st_->beginMove();
  colPos_ = c + 1;
}

void TBrowse::home() {
  BrowseState& s = *st_;
  s.ensureConfigured();
  // colPos_ may have changed since the last placement, so across is brought up to date before its
  // edges are read.
  s.ensureColVisible();
  int c = s.across.leftVisible >= 0 ? s.across.leftVisible : nextShown(s, -1, 1);
  if (c < 0) return;
  s.beginMove();
  colPos_ = c + 1;
}

void TBrowse::end() {
  BrowseState& s = *st_;
  s.ensureConfigured();
  s.ensureColVisible();
  int c = s.across.rightVisible >= 0 ? s.across.rightVisible : nextShown(s, colCount(), -1);
  if (c < 0) return;
  s.beginMove();
  colPos_ = c + 1;
}

void TBrowse::panHome() {
  BrowseState& s = *st_;
  s.ensureConfigured();
  int c = nextShown(s, -1, 1);
  if (c < 0) return;
  s.beginMove();
  colPos_ = c + 1;
  // Set explicitly because ensureColVisible does not pan for a cursor on a frozen column.
  s.leftVisible = s.effectiveFreeze();
}

void TBrowse::panEnd() {
  BrowseState& s = *st_;
  s.ensureConfigured();
  int c = nextShown(s, colCount(), -1);
  if (c < 0) return;
  s.beginMove();
  // leftVisible needs no change here: ensureColVisible pans to this column at the next stabilize.
  colPos_ = c + 1;
}

void TBrowse::panLeft() {
  BrowseState& s = *st_;
  s.ensureConfigured();
  s.ensureColVisible();
  int c = nextShown(s, s.across.leftVisible, -1);
  if (s.across.leftVisible < 0 || c < s.effectiveFreeze()) return;
  s.beginMove();
  s.leftVisible = c;
  // Places the columns ahead of time to learn the new right edge. An unfrozen cursor column beyond
  // it is pulled in, since ensureColVisible would otherwise pan back to show it.
  layout::Across a = layout::place(s.fits, s.effectiveFreeze(), c, s.width);
  if (colPos_ - 1 > a.rightVisible && colPos_ > s.effectiveFreeze()) colPos_ = a.rightVisible + 1;
}

void TBrowse::panRight() {
  BrowseState& s = *st_;
  s.ensureConfigured();
  s.ensureColVisible();
  // Panning ends once the last column that is not hidden is on screen.
  if (s.across.rightVisible < 0 || nextShown(s, s.across.rightVisible, 1) < 0) return;
  int c = nextShown(s, s.across.leftVisible, 1);
  if (c < 0) return;
  s.beginMove();
  s.leftVisible = c;
  if (colPos_ - 1 < c && colPos_ > s.effectiveFreeze()) colPos_ = c + 1;
}

}  // namespace kv::browse
