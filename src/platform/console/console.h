// The text console: a logical screen of 80 columns by 25, 43 or 50 rows of cells
// (a code page 437 byte and a colour attribute each), the current colour setting,
// the cursor, nestable output batches and the keyboard queue. The module owns the
// screen buffer and hands finished frames to a Terminal back end (ncursesw for the
// real terminal, a memory terminal for tests); nothing reaches the back end before
// the outermost dispEnd(). Outside a batch, output is sent lazily: at the next key
// read (inkey, inkeyWait, inkeyTimeout), at flush() and at dispEnd(), one frame
// for any number of calls before it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <stdexcept>
#include <string_view>

namespace kv::console {

// Thrown by a blocking key read when no key can ever arrive (a memory terminal
// whose script is used up, or no terminal installed), so a test fails instead of
// hanging. Deliberately not a kv::RuntimeError: error handlers must not absorb it.
class KeysExhausted : public std::logic_error {
 public:
  KeysExhausted() : std::logic_error("blocking key read with no key left") {}
};

// Standard frames (code page 437) for dispBox.
inline constexpr std::string_view B_SINGLE = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";
inline constexpr std::string_view B_DOUBLE = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";
inline constexpr std::string_view B_SINGLE_DOUBLE = "\xD6\xC4\xB7\xBA\xBD\xC4\xD3\xBA";
inline constexpr std::string_view B_DOUBLE_SINGLE = "\xD5\xCD\xB8\xB3\xBE\xCD\xD4\xB3";

using Attr = uint8_t;  // bits 0-2 foreground, 3 bright, 4-6 background, 7 blink

struct Cell {
  uint8_t ch = ' ';
  Attr attr = 0x07;
  friend bool operator==(Cell, Cell) = default;
};

class Terminal;

// ---- set-up -------------------------------------------------------------
// Installs a back end and resets screen, colours, cursor and keyboard. The
// console owns the terminal until the next install or shutdown().
void install(std::unique_ptr<Terminal> terminal, int rows = 25);
// Restores the real terminal (if any) and drops the back end.
void shutdown();
Terminal* terminal();

int maxRow();  // last row number (24 on a 25-row screen)
int maxCol();  // last column number (79)
// Switches to 25, 43 or 50 rows of 80 columns; false for any other size.
bool setMode(int rows, int cols);
bool isColor();  // the colour capability of the terminal (true with no terminal)

// ---- colours ------------------------------------------------------------
// Parses one colour text ("W+/B", "14/1", "GR*/N", "I", "X", "U") to an attribute.
// A text that is empty or unreadable gives nullopt.
std::optional<Attr> parseColor(std::string_view colorText);
// Sets the five slots (standard, enhanced, border, background, unselected) as
// SETCOLOR does: empty or missing slots keep their value; "" restores the default
// "W/N,N/W,N,N,N/W". Returns the previous setting as text.
std::string setColor(std::string_view spec);
std::string getColor();
Attr colorSlot(int slot);  // 1-based slot of the current setting
inline Attr standardAttr() { return colorSlot(1); }
inline Attr enhancedAttr() { return colorSlot(2); }
// Attribute of the first pair of a colour text, falling back to the standard colour.
Attr firstPair(std::string_view colorText);
// The n-th (1-based) pair of a comma-separated list, nullopt when absent or empty.
std::optional<Attr> nthPair(std::string_view spec, int n);
// The raw text of the n-th slot of a list, nullopt when the list has fewer slots.
std::optional<std::string_view> nthSlotText(std::string_view spec, int n);
// An attribute written as a colour pair: 0x1E gives "GR+/B", 0x87 "W*/N".
std::string colorName(Attr attr);

// ---- output -------------------------------------------------------------
// Writes bytes at a position; cells outside the screen are clipped. The cursor
// ends just after the text.
void dispOutAt(int row, int col, std::string_view text, Attr attr);
void dispOutAt(int row, int col, std::string_view text);  // standard colour
// Writes at the cursor and advances it.
void dispOut(std::string_view text, Attr attr);
// DISPBOX: a frame of 8 characters plus an optional fill; "" paints blanks.
// Fewer than 8 characters repeat the last one. The cursor ends at (top+1, left+1).
void dispBox(int top, int left, int bottom, int right, std::string_view frame, Attr attr);
// SCROLL: positive v moves the contents up, negative down; h likewise left/right;
// both 0 clears. New cells are blanks in attr.
void scroll(int top, int left, int bottom, int right, int v, int h, Attr attr);
void clearRect(int top, int left, int bottom, int right, Attr attr);
// SAVESCREEN / RESTSCREEN: two bytes per cell, row by row.
std::string saveScreen(int top, int left, int bottom, int right);
void restScreen(int top, int left, int bottom, int right, std::string_view image);
Cell cellAt(int row, int col);
// Text of a row between two columns inclusive (the whole row by default).
std::string rowText(int row, int left = 0, int right = -1);

// ---- cursor -------------------------------------------------------------
enum CursorShape { SC_NONE = 0, SC_NORMAL = 1, SC_INSERT = 2, SC_SPECIAL1 = 3, SC_SPECIAL2 = 4 };
void setPos(int row, int col);
int row();
int col();
int setCursor(int shape);  // returns the previous shape
int cursorShape();

// ---- batches ------------------------------------------------------------
void dispBegin();
void dispEnd();  // at depth 0 it does nothing
int dispCount();
// Sends every pending change to the terminal now (outside a batch only).
void flush();

// ---- scopes -------------------------------------------------------------
// Each puts console state back when its scope ends, however it ends (an
// exception included): a failure never leaves a batch open, a region drawn over
// or the cursor hidden.

// An output batch: dispBegin() now, dispEnd() when the scope ends.
class DispBatch {
 public:
  DispBatch() { dispBegin(); }
  ~DispBatch() { dispEnd(); }
  DispBatch(const DispBatch&) = delete;
  DispBatch& operator=(const DispBatch&) = delete;
};

// The cursor in `shape` (SC_NONE hides it) until the scope ends, then the
// shape it had before.
class CursorScope {
 public:
  explicit CursorScope(int shape) : previous_(setCursor(shape)) {}
  ~CursorScope() { setCursor(previous_); }
  CursorScope(const CursorScope&) = delete;
  CursorScope& operator=(const CursorScope&) = delete;

 private:
  int previous_;
};

// A screen region and the cursor position, saved now and put back (and sent to
// the terminal) when the scope ends.
class SavedScreen {
 public:
  SavedScreen(int top, int left, int bottom, int right)
      : top_(top), left_(left), bottom_(bottom), right_(right), image_(saveScreen(top, left, bottom, right)),
        row_(row()), col_(col()) {}
  ~SavedScreen() {
    restScreen(top_, left_, bottom_, right_, image_);
    setPos(row_, col_);
    flush();
  }
  SavedScreen(const SavedScreen&) = delete;
  SavedScreen& operator=(const SavedScreen&) = delete;

 private:
  int top_, left_, bottom_, right_;
  std::string image_;
  int row_, col_;
};

// ---- keyboard -----------------------------------------------------------
int inkey();                 // next key or 0 at once
int inkeyWait();             // waits for a key
int inkeyTimeout(double seconds);  // 0 when no key came in time; <= 0 only polls
int nextKey();               // peeks, 0 if none; sends no frame
int lastKey();
void setLastKey(int key);    // wait states record the key they consumed
void keyboard(std::string_view keys);  // empties the buffer, then one key per byte (0-255)
void pushKey(int code);      // appends one key code to the buffer
void clearTypeahead();

// SETKEY: an action bound to a key, run by wait states (line editor, pickers).
using KeyAction = std::function<void()>;
KeyAction setKey(int key, KeyAction action);  // returns the previous; an empty action unbinds
const KeyAction* keyAction(int key);          // nullptr when none is bound

void tone(int frequency, int duration);

// ---- back ends ----------------------------------------------------------
// A terminal receives whole frames and delivers key codes.
class Terminal {
 public:
  virtual ~Terminal() = default;
  // Shows a frame: rows x 80 cells, the cursor position and shape.
  virtual void present(const Cell* cells, int rows, int cols, int curRow, int curCol, int shape) = 0;
  // Next key code, waiting up to timeoutMs (-1 = forever); 0 when none arrived.
  virtual int readKey(int timeoutMs) = 0;
  virtual bool hasColor() const = 0;
  virtual void beep() {}
  // Called when the console's row count changes.
  virtual void setRows(int rows) { (void)rows; }
};

}  // namespace kv::console
