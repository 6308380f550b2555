// The real terminal: draws frames through ncursesw (code page 437 shown as
// Unicode, or under a locale that is not UTF-8 as the terminal's own line
// drawing and the nearest ASCII; the 16 PC colours as curses colours) and reads raw bytes, which the key
// decoder turns into key codes. It restores the terminal on destruction and on
// fatal signals, and shows a notice instead of the screen while the window is
// smaller than 80 columns by the console's rows. One instance at a time.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/console/console.h"

namespace kv::console {

class NcursesTerminal : public Terminal {
 public:
  // Opens the terminal on the given streams with the type from $TERM unless
  // termType is given. handleSignals installs the resize and fatal-signal
  // handlers (off for terminals written to a file). Throws kv::RuntimeError when
  // the terminal cannot be opened.
  explicit NcursesTerminal(FILE* out = stdout, FILE* in = stdin, const char* termType = nullptr,
                           bool handleSignals = true);
  ~NcursesTerminal() override;
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  void present(const Cell* cells, int rows, int cols, int curRow, int curCol, int shape) override;
  // A closed input throws KeysExhausted: no key can ever come.
  int readKey(int timeoutMs) override;
  bool hasColor() const override { return color_; }
  void beep() override;
  void setRows(int rows) override;
  // Lines added under the small-window notice for a screen of `rows` rows (say,
  // how the program goes back to fewer rows); empty adds none.
  void setNoticeHint(std::function<std::vector<std::string>(int rows)> hint) { noticeHint_ = std::move(hint); }

 private:
  void draw();
  void releaseSignals();
  void handleResize();
  bool readBytes(int timeoutMs);  // false on time-out
  int attrPair(uint8_t attr, unsigned* attrs) const;

  void* screen_ = nullptr;
  FILE* out_;
  FILE* in_;
  int inFd_;
  bool signals_;
  bool color_ = false;
  bool utf8_ = true;  // the locale's character set shows Unicode
  bool sixteen_ = false;
  int rows_ = 25;
  int cursorShown_ = -1;
  bool fullRedraw_ = true;
  bool noticeShown_ = false;
  std::vector<Cell> frame_, sent_;
  int curRow_ = 0, curCol_ = 0, shape_ = SC_NORMAL;
  std::string pending_;  // bytes read but not yet decoded
  std::function<std::vector<std::string>(int)> noticeHint_;
};

// The notice shown while the terminal window is too small.
std::string smallWindowNotice(int rows);

}  // namespace kv::console
