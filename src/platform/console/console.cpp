// The console's module state (screen buffer, colour slots, cursor, batch depth,
// keyboard queue, key bindings) and every function that works on it. Frames go
// to the terminal lazily: at the outermost dispEnd(), at flush(), and before a key
// read, so a run of output calls outside a batch costs one frame, not one each.
#include "platform/console/console.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <vector>

namespace kv::console {
namespace {

constexpr int kCols = 80;
constexpr Attr kDefaultSlots[5] = {0x07, 0x70, 0x00, 0x00, 0x70};  // W/N,N/W,N,N,N/W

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

void put(int r, int c, uint8_t ch, Attr attr) {
  if (onScreen(r, c)) st().cells[r * kCols + c] = Cell{ch, attr};
}

Cell get(int r, int c) { return onScreen(r, c) ? st().cells[r * kCols + c] : Cell{}; }

void touch() { st().dirty = true; }

// Sends the frame when something changed and no batch is open.
void presentIfDue() {
  State& s = st();
  if (!s.term || s.depth > 0 || !s.dirty) return;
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
    do k = s.term->readKey(timeoutMs);
    while (k == 0 && timeoutMs < 0);
  } else if (timeoutMs < 0) {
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
  s.term = std::move(terminal);
  if (!setMode(rows, kCols)) setMode(25, kCols);
}

void shutdown() {
  presentIfDue();
  st().term.reset();
}

Terminal* terminal() { return st().term.get(); }

int maxRow() { return st().rows - 1; }
int maxCol() { return kCols - 1; }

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
    for (size_t i = 0; i < 8; ++i)
      f[i] = static_cast<uint8_t>(frame[std::min(i, frame.size() - 1)]);
    if (frame.size() > 8) fill = static_cast<uint8_t>(frame[8]);
  }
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

void scroll(int top, int left, int bottom, int right, int v, int h, Attr attr) {
  State& s = st();
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, s.rows - 1);
  right = std::min(right, kCols - 1);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1, width = right - left + 1;
  std::vector<Cell> out(static_cast<size_t>(height) * width, Cell{' ', attr});
  if (v != 0 || h != 0) {
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < width; ++c) {
        long sr = static_cast<long>(r) + v, sc = static_cast<long>(c) + h;
        if (sr >= 0 && sr < height && sc >= 0 && sc < width)
          out[r * width + c] = get(top + static_cast<int>(sr), left + static_cast<int>(sc));
      }
  }
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) s.cells[(top + r) * kCols + left + c] = out[r * width + c];
  touch();
}

void clearRect(int top, int left, int bottom, int right, Attr attr) {
  scroll(top, left, bottom, right, 0, 0, attr);
}

std::string saveScreen(int top, int left, int bottom, int right) {
  std::string out;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      Cell cell = get(r, c);
      out += static_cast<char>(cell.ch);
      out += static_cast<char>(cell.attr);
    }
  return out;
}

void restScreen(int top, int left, int bottom, int right, std::string_view image) {
  size_t i = 0;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      if (i + 2 > image.size()) {
        touch();
        return;
      }
      put(r, c, static_cast<uint8_t>(image[i]), static_cast<Attr>(image[i + 1]));
      i += 2;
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
  if (st().depth == 0) return;
  if (--st().depth == 0) presentIfDue();
}

int dispCount() { return st().depth; }

void flush() { presentIfDue(); }

// ---- keyboard -----------------------------------------------------------

int inkey() { return fetch(0); }
int inkeyWait() { return fetch(-1); }

int inkeyTimeout(double seconds) {
  if (!(seconds > 0)) return fetch(0);
  double ms = std::ceil(seconds * 1000.0);
  return fetch(ms > 2e9 ? -1 : static_cast<int>(ms));
}

int nextKey() {
  State& s = st();
  if (s.queue.empty() && s.term) {
    if (int k = s.term->readKey(0)) s.queue.push_back(k);
  }
  return s.queue.empty() ? 0 : s.queue.front();
}

int lastKey() { return st().last; }
void setLastKey(int key) { st().last = key; }

void keyboard(std::string_view keys) {
  State& s = st();
  s.queue.clear();
  for (char c : keys) s.queue.push_back(static_cast<unsigned char>(c));
}

void pushKey(int code) { st().queue.push_back(code); }
void clearTypeahead() { st().queue.clear(); }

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
