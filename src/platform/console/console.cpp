// The console's module state (screen buffer, colour slots, cursor, batch depth,
// keyboard queue, key bindings) and every function that works on it. Frames go
// to the terminal lazily: at the outermost dispEnd(), at flush(), and before a key
// read, so a run of output calls outside a batch costs one frame, not one each.
#include "platform/console/console.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

namespace kv::console {
namespace {

// Output calls write character and attribute cells into an in-memory grid of fixed width and mark
// it dirty; a separate step hands the whole grid to the terminal once no batch is open. Key reads
// go through one path that sends a due frame first, then takes queued keys before asking the
// terminal. All functions share a single state object, so a colour, cursor or queue change made by
// one caller is seen by the others. The grid also works with no terminal installed: output then
// stays in memory and keys come only from the queue. Installing a terminal replaces the entire
// state, so it belongs before any colours, bindings or output that must survive.
constexpr int kCols = 80;
constexpr Attr kDefaultSlots[5] = {0x07, 0x70, 0x00, 0x00, 0x70};  // W/N,N/W,N,N,N/W

// Cells are stored row by row, so cell (r, c) is at r * kCols + c and the vector must hold rows *
// kCols entries. The dirty flag starts true so that the first due frame is sent even if nothing
// was written.
struct State {
  std::unique_ptr<Terminal> term;
  int rows = 25;
  std::vector<Cell> cells = std::vector<Cell>(25 * kCols);
  Attr slots[5] = {0x07, 0x70, 0x00, 0x00, 0x70};
  int curRow = 0, curCol = 0, shape = SC_NORMAL;
  int depth = 0;
  bool dirty = true;
  std::deque<int> queue;
  int last = 0;
  std::map<int, KeyAction> actions;
};

State& st() {
  static State s;
  return s;
}

bool onScreen(int r, int c) { return r >= 0 && r < st().rows && c >= 0 && c < kCols; }

// Positions off the screen are dropped silently, which lets the text and box routines run past an
// edge without clipping themselves.
void put(int r, int c, uint8_t ch, Attr attr) {
  if (onScreen(r, c)) st().cells[r * kCols + c] = Cell{ch, attr};
}

Cell get(int r, int c) { return onScreen(r, c) ? st().cells[r * kCols + c] : Cell{}; }

void touch() { st().dirty = true; }

// Sends the frame when something changed and no batch is open.
void presentIfDue() {
  State& s = st();
  if (!s.term || s.depth > 0 || !s.dirty) return;
  // The logical cursor may lie off screen: five characters written at column 78 leave curCol at
  // 83. Only the position sent is clamped, here to 79, so later output still continues from 83.
  int r = std::clamp(s.curRow, 0, s.rows - 1);
  int c = std::clamp(s.curCol, 0, kCols - 1);
  s.term->present(s.cells.data(), s.rows, kCols, r, c, s.shape);
  s.dirty = false;
}

// One key from the queue or the terminal; timeoutMs -1 waits for ever, 0 polls.
int fetch(int timeoutMs) {
  State& s = st();
  presentIfDue();
  int k = 0;
  if (!s.queue.empty()) {
    k = s.queue.front();
    s.queue.pop_front();
  } else if (s.term) {
    // A terminal read may return 0 without a key; an endless wait then has to ask again, while a
    // poll or timed wait accepts the 0.
    do k = s.term->readKey(timeoutMs);
    while (k == 0 && timeoutMs < 0);
  } else if (timeoutMs < 0) {
    // With an empty queue and no terminal no key could ever arrive, so an endless wait throws
    // instead of hanging. Finite waits return 0 at once.
    throw KeysExhausted();
  }
  if (k != 0) s.last = k;
  return k;
}

}  // namespace

void install(std::unique_ptr<Terminal> terminal, int rows) {
  State& s = st();
  if (s.term) s.term.reset();
  s = State{};
  // The terminal must be in place before setMode, which passes the row count on to it. An
  // unsupported count falls back to 25 rows, which setMode accepts.
  s.term = std::move(terminal);
  if (!setMode(rows, kCols)) setMode(25, kCols);
}

void shutdown() {
  presentIfDue();
  st().term.reset();
}

// The state keeps ownership; the pointer is null without a terminal and dangles after shutdown or
// another install.
Terminal* terminal() { return st().term.get(); }

int maxRow() { return st().rows - 1; }
int maxCol() { return kCols - 1; }

// A refused size changes nothing. An accepted one blanks the screen, even if the row count is the
// same, and pulls the cursor row up to the last row if it was below it; the colour slots are kept.
bool setMode(int rows, int cols) {
  if (cols != kCols || (rows != 25 && rows != 43 && rows != 50)) return false;
  State& s = st();
  s.rows = rows;
  s.cells.assign(static_cast<size_t>(rows) * kCols, Cell{});
  s.curRow = std::min(s.curRow, rows - 1);
  if (s.term) s.term->setRows(rows);
  touch();
  return true;
}

bool isColor() { return st().term ? st().term->hasColor() : true; }

// ---- colours ------------------------------------------------------------

std::string setColor(std::string_view spec) {
  State& s = st();
  std::string old = getColor();
  if (spec.empty()) {
    std::copy(std::begin(kDefaultSlots), std::end(kDefaultSlots), s.slots);
    return old;
  }
  bool given[5] = {};
  for (int i = 0; i < 5; ++i) {
    // A missing, empty or unreadable entry leaves its slot as it was. For example "W/N,W+/B" sets
    // the first slot to 0x07 and the second to 0x1F, and the fifth then also becomes 0x1F by the
    // rule below.
    if (auto a = nthPair(spec, i + 1)) {
      s.slots[i] = *a;
      given[i] = true;
    }
  }
  // A new enhanced colour without an unselected one carries over to the unselected
  // slot, so inactive fields keep looking like the highlight they were set to match.
  if (given[1] && !given[4]) s.slots[4] = s.slots[1];
  return old;
}

std::string getColor() {
  std::string out;
  for (int i = 0; i < 5; ++i) {
    if (i) out += ',';
    out += colorName(st().slots[i]);
  }
  return out;
}

Attr colorSlot(int slot) {
  if (slot < 1 || slot > 5) return st().slots[0];
  return st().slots[slot - 1];
}

// ---- output -------------------------------------------------------------

void dispOutAt(int row, int col, std::string_view text, Attr attr) {
  for (size_t i = 0; i < text.size(); ++i)
    put(row, col + static_cast<int>(i), static_cast<uint8_t>(text[i]), attr);
  State& s = st();
  s.curRow = row;
  s.curCol = col + static_cast<int>(text.size());
  touch();
}

void dispOutAt(int row, int col, std::string_view text) { dispOutAt(row, col, text, standardAttr()); }

void dispOut(std::string_view text, Attr attr) { dispOutAt(st().curRow, st().curCol, text, attr); }

void dispBox(int top, int left, int bottom, int right, std::string_view frame, Attr attr) {
  if (top > bottom) std::swap(top, bottom);
  if (left > right) std::swap(left, right);
  uint8_t f[8];
  std::optional<uint8_t> fill;
  if (frame.empty()) {
    std::fill(std::begin(f), std::end(f), ' ');
    fill = ' ';
  } else {
    // A frame shorter than eight characters repeats its last one, so a single character draws all
    // sides. The ninth is the fill; without it the interior keeps its old contents.
    for (size_t i = 0; i < 8; ++i)
      f[i] = static_cast<uint8_t>(frame[std::min(i, frame.size() - 1)]);
    if (frame.size() > 8) fill = static_cast<uint8_t>(frame[8]);
  }
  // The frame characters run clockwise from the top left corner.
  enum { TL, T, TR, R, BR, B, BL, L };
  if (top == bottom) {
    for (int c = left; c <= right; ++c) put(top, c, f[T], attr);
  } else if (left == right) {
    for (int r = top; r <= bottom; ++r) put(r, left, f[R], attr);
  } else {
    put(top, left, f[TL], attr);
    put(top, right, f[TR], attr);
    put(bottom, right, f[BR], attr);
    put(bottom, left, f[BL], attr);
    for (int c = left + 1; c < right; ++c) {
      put(top, c, f[T], attr);
      put(bottom, c, f[B], attr);
    }
    for (int r = top + 1; r < bottom; ++r) {
      put(r, left, f[L], attr);
      put(r, right, f[R], attr);
      if (fill)
        for (int c = left + 1; c < right; ++c) put(r, c, *fill, attr);
    }
  }
  st().curRow = top + 1;
  st().curCol = left + 1;
  touch();
}

// Positive v moves the contents up and positive h moves them left; vacated cells become blanks in
// attr. The rectangle is clipped first, so nothing is drawn in from outside it. With v and h both
// 0 the whole rectangle is blanked, which clearRect relies on.
void scroll(int top, int left, int bottom, int right, int v, int h, Attr attr) {
  State& s = st();
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, s.rows - 1);
  right = std::min(right, kCols - 1);
  if (top > bottom || left > right) return;
  const long height = bottom - top + 1, width = right - left + 1;
  const Cell blank{' ', attr};
  // Columns of a destination row that receive a cell: [from, to) reading at +h.
  const long from = std::clamp(-static_cast<long>(h), 0L, width);
  // With width 10, h = 2 gives [0, 8) reading columns 2 to 9, and h = -3 gives [3, 10) reading 0
  // to 6. A shift of the full width or more makes from equal to, and the row is blanked.
  const long to = std::clamp(width - h, from, width);
  Cell* base = s.cells.data() + static_cast<size_t>(top) * kCols + left;
  // Rows are visited in the direction that reads every source row before it is
  // overwritten; within a row memmove copes with the overlap of a sideways move.
  for (long i = 0; i < height; ++i) {
    const long r = v < 0 ? height - 1 - i : i;
    const long sr = r + v;
    Cell* dst = base + r * kCols;
    if ((v == 0 && h == 0) || sr < 0 || sr >= height || from == to) {
      std::fill(dst, dst + width, blank);
      continue;
    }
    std::memmove(dst + from, base + sr * kCols + from + h, static_cast<size_t>(to - from) * sizeof(Cell));
    std::fill(dst, dst + from, blank);
    std::fill(dst + to, dst + width, blank);
  }
  touch();
}

void clearRect(int top, int left, int bottom, int right, Attr attr) {
  scroll(top, left, bottom, right, 0, 0, attr);
}

namespace {
// The on-screen part of row r between columns left and right: [c0, c1], or c0 > c1.
struct Span {
  int c0, c1;
};
Span clipRow(int r, int left, int right) {
  if (r < 0 || r >= st().rows) return {0, -1};
  return {std::max(left, 0), std::min(right, kCols - 1)};
}
}  // namespace

// The image holds two bytes per cell, character then attribute, row by row: 2 rows of 3 columns
// take 12 bytes. Off-screen cells are stored as default cells so that offsets depend only on the
// rectangle's size. An inverted rectangle gives an empty image.
std::string saveScreen(int top, int left, int bottom, int right) {
  std::string out;
  if (top > bottom || left > right) return out;
  const State& s = st();
  const size_t perRow = 2 * static_cast<size_t>(right - left + 1);
  out.reserve(perRow * static_cast<size_t>(bottom - top + 1));
  const Cell outside{};
  for (int r = top; r <= bottom; ++r) {
    const Span sp = clipRow(r, left, right);
    size_t at = out.size();
    out.resize(at + perRow);
    char* p = out.data() + at;
    for (int c = left; c <= right; ++c, p += 2) {
      const Cell cell = c >= sp.c0 && c <= sp.c1 ? s.cells[r * kCols + c] : outside;
      p[0] = static_cast<char>(cell.ch);
      p[1] = static_cast<char>(cell.attr);
    }
  }
  return out;
}

void restScreen(int top, int left, int bottom, int right, std::string_view image) {
  State& s = st();
  size_t i = 0;
  for (int r = top; r <= bottom && i + 2 <= image.size(); ++r) {
    const Span sp = clipRow(r, left, right);
    // The image index advances over off-screen cells too, keeping step with saveScreen's layout.
    // The rectangle needs the width it was saved with, or the rows shift against each other. A
    // short image leaves the remaining cells untouched.
    for (int c = left; c <= right; ++c, i += 2) {
      if (i + 2 > image.size()) break;
      if (c >= sp.c0 && c <= sp.c1)
        s.cells[r * kCols + c] = Cell{static_cast<uint8_t>(image[i]), static_cast<Attr>(image[i + 1])};
    }
  }
  touch();
}

Cell cellAt(int row, int col) { return get(row, col); }

std::string rowText(int row, int left, int right) {
  if (right < 0) right = kCols - 1;
  std::string out;
  if (row < 0 || row >= st().rows) return out;
  for (int c = std::max(left, 0); c <= std::min(right, kCols - 1); ++c)
    out += static_cast<char>(get(row, c).ch);
  return out;
}

// ---- cursor -------------------------------------------------------------

void setPos(int row, int col) {
  st().curRow = row;
  st().curCol = col;
  touch();
}
int row() { return st().curRow; }
int col() { return st().curCol; }

// An out-of-range shape is ignored, but the current one is still returned.
int setCursor(int shape) {
  int old = st().shape;
  if (shape >= SC_NONE && shape <= SC_SPECIAL2) {
    st().shape = shape;
    touch();
  }
  return old;
}
int cursorShape() { return st().shape; }

// ---- batches ------------------------------------------------------------

void dispBegin() { ++st().depth; }

void dispEnd() {
  // A surplus dispEnd is ignored; a negative depth would throw off the count of the next batch.
  if (st().depth == 0) return;
  if (--st().depth == 0) presentIfDue();
}

int dispCount() { return st().depth; }

void flush() { presentIfDue(); }

// ---- keyboard -----------------------------------------------------------

int inkey() { return fetch(0); }
int inkeyWait() { return fetch(-1); }

int inkeyTimeout(double seconds) {
  // The negated test also catches NaN, which polls like zero or a negative time. Rounding up below
  // keeps a tiny wait from becoming a poll: 0.0004 seconds gives 1 ms. Above 2e9 ms the value
  // nears the int limit, so the wait becomes endless.
  if (!(seconds > 0)) return fetch(0);
  double ms = std::ceil(seconds * 1000.0);
  return fetch(ms > 2e9 ? -1 : static_cast<int>(ms));
}

int nextKey() {
  State& s = st();
  if (s.queue.empty() && s.term) {
    // A key read while peeking is put in the queue, so the next real read still returns it;
    // lastKey changes only then.
    if (int k = s.term->readKey(0)) s.queue.push_back(k);
  }
  return s.queue.empty() ? 0 : s.queue.front();
}

int lastKey() { return st().last; }
void setLastKey(int key) { st().last = key; }

void keyboard(std::string_view keys) {
  State& s = st();
  s.queue.clear();
  // The cast keeps bytes from 128 to 255 positive where char is signed.
  for (char c : keys) s.queue.push_back(static_cast<unsigned char>(c));
}

void pushKey(int code) { st().queue.push_back(code); }
void clearTypeahead() { st().queue.clear(); }

// An empty action removes the binding and is never stored, so a pointer from keyAction refers to a
// callable action. The old entry is erased even when replaced, which invalidates pointers obtained
// earlier for that key.
KeyAction setKey(int key, KeyAction action) {
  State& s = st();
  KeyAction old;
  auto it = s.actions.find(key);
  if (it != s.actions.end()) {
    old = std::move(it->second);
    s.actions.erase(it);
  }
  if (action) s.actions.emplace(key, std::move(action));
  return old;
}

const KeyAction* keyAction(int key) {
  auto it = st().actions.find(key);
  return it == st().actions.end() ? nullptr : &it->second;
}

void tone(int frequency, int duration) {
  (void)frequency;
  (void)duration;
  if (st().term) st().term->beep();
}

}  // namespace kv::console
