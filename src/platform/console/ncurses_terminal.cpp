// ncursesw back end: frame diffing, colour pairs, raw input, resize and signals.
#include "platform/console/ncurses_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/console/cp437.h"
#include "platform/console/key_decoder.h"
#include "platform/error.h"
#include "platform/os/signals.h"

namespace kv::console {
namespace {

// How long the rest of an escape sequence may take before a lone Esc is assumed.
constexpr int kEscDelayMs = 25;

using kv::os::kFatalSignals;

// What the signal handlers need, kept in plain storage they can use safely.
struct SignalState {
  // Set as the constructor's last step and cleared first on release; while it is false, onFatal
  // leaves the terminal alone and just passes the signal on.
  bool active = false;
  int inFd = -1, outFd = -1;
  termios saved{};
  bool haveSaved = false;
  // The reset sequence is built ahead of time, since terminfo lookups are not async-signal-safe
  // but write() is.
  char reset[256] = {};
  size_t resetLen = 0;
  // Pipe from onWinch to readBytes: end 1 is written in the handler and end 0 is polled next to
  // the keyboard, so the resize work runs outside signal context.
  int wakeFds[2] = {-1, -1};
  struct sigaction oldFatal[sizeof(kFatalSignals) / sizeof(int)] = {};
  struct sigaction oldWinch{};
};

SignalState g_sig;

// Runs inside a signal handler, so it keeps to tcsetattr and write, which are async-signal-safe.
// The empty body only consumes the result of write; nothing more can be done at that point.
void restoreTty() {
  if (g_sig.haveSaved) tcsetattr(g_sig.inFd, TCSANOW, &g_sig.saved);
  if (g_sig.resetLen > 0 && write(g_sig.outFd, g_sig.reset, g_sig.resetLen) < 0) {
  }
}

// Clears active before restoring, so a second fatal signal does not repeat the restore, then hands
// the signal to the action that was in place before the constructor ran.
void onFatal(int sig) {
  if (g_sig.active) {
    g_sig.active = false;
    restoreTty();
  }
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    if (kFatalSignals[i] == sig) kv::os::passOnSignal(sig, g_sig.oldFatal[i]);
}

// Saves errno because the handler can run between a failed system call and the caller's look at
// errno. If the pipe is full the byte is lost without harm: unread bytes already announce a
// resize.
void onWinch(int) {
  int saved = errno;
  char c = 1;
  if (g_sig.wakeFds[1] >= 0 && write(g_sig.wakeFds[1], &c, 1) < 0) {
  }
  errno = saved;
}

// Appends a terminfo string without its padding marks ("$<5>").
void appendCap(const char* name) {
  // tigetstr gives null for a capability the terminal lacks and -1 for a name that is not a string
  // capability; both add nothing.
  char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return;
  for (const char* p = s; *p && g_sig.resetLen + 1 < sizeof(g_sig.reset); ++p) {
    // Jumps to the closing '>' and lets the loop step past it, so "\x1b[m$<5>" leaves only
    // "\x1b[m". A "$<" that is never closed is copied as it stands.
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end) {
        p = end;
        continue;
      }
    }
    g_sig.reset[g_sig.resetLen++] = *p;
  }
}

// Reads the current locale, so setlocale must have run first.
bool localeIsUtf8() {
  const char* cs = nl_langinfo(CODESET);
  return cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

// A byte as the terminal's line-drawing glyph, or its nearest ASCII where the
// terminal has none.
chtype narrowChar(uint8_t byte) {
  // The ACS_ values come from a table that curses fills when the terminal is opened, so this works
  // only after newterm. An entry that is still 0 falls through to the ASCII form.
  const NarrowGlyph g = narrowGlyph(byte);
  chtype line = 0;
  switch (g.line) {
    case LineGlyph::None: break;
    case LineGlyph::HLine: line = ACS_HLINE; break;
    case LineGlyph::VLine: line = ACS_VLINE; break;
    case LineGlyph::ULCorner: line = ACS_ULCORNER; break;
    case LineGlyph::URCorner: line = ACS_URCORNER; break;
    case LineGlyph::LLCorner: line = ACS_LLCORNER; break;
    case LineGlyph::LRCorner: line = ACS_LRCORNER; break;
    case LineGlyph::LTee: line = ACS_LTEE; break;
    case LineGlyph::RTee: line = ACS_RTEE; break;
    case LineGlyph::TTee: line = ACS_TTEE; break;
    case LineGlyph::BTee: line = ACS_BTEE; break;
    case LineGlyph::Plus: line = ACS_PLUS; break;
    case LineGlyph::Block: line = ACS_BLOCK; break;
    case LineGlyph::Board: line = ACS_BOARD; break;
    case LineGlyph::CkBoard: line = ACS_CKBOARD; break;
    case LineGlyph::UArrow: line = ACS_UARROW; break;
    case LineGlyph::DArrow: line = ACS_DARROW; break;
    case LineGlyph::LArrow: line = ACS_LARROW; break;
    case LineGlyph::RArrow: line = ACS_RARROW; break;
    case LineGlyph::Diamond: line = ACS_DIAMOND; break;
    case LineGlyph::Bullet: line = ACS_BULLET; break;
    case LineGlyph::Degree: line = ACS_DEGREE; break;
    case LineGlyph::PlMinus: line = ACS_PLMINUS; break;
    case LineGlyph::GEqual: line = ACS_GEQUAL; break;
    case LineGlyph::LEqual: line = ACS_LEQUAL; break;
    case LineGlyph::Pi: line = ACS_PI; break;
    case LineGlyph::Sterling: line = ACS_STERLING; break;
  }
  // The step through unsigned char stops a negative char from spreading its sign into the
  // attribute bits of chtype.
  return line != 0 ? line : static_cast<chtype>(static_cast<unsigned char>(g.ascii));
}

// PC colour numbers (blue 1, green 2, red 4) to curses colour numbers.
constexpr short kCursesColor[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The steady clock keeps read deadlines correct when the system time is changed.
int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string smallWindowNotice(int rows) {
  return "Please enlarge the window to at least 80 x " + std::to_string(rows);
}

// The order matters: locale first, then signal handlers, then newterm, then modes and colours, and
// last the reset string that arms onFatal. The destructor does not run when a constructor throws,
// so both failure paths release the handlers themselves.
NcursesTerminal::NcursesTerminal(FILE* out, FILE* in, const char* termType, bool handleSignals)
    : out_(out), in_(in), inFd_(fileno(in)), signals_(handleSignals) {
  std::setlocale(LC_ALL, "");
  utf8_ = localeIsUtf8();

  if (signals_) {
    g_sig = SignalState{};
    g_sig.inFd = inFd_;
    g_sig.outFd = fileno(out);
    // Taken before newterm and raw() alter the modes, so that a fatal signal brings back the
    // user's own settings. Input that is not a terminal leaves haveSaved false.
    g_sig.haveSaved = isatty(inFd_) && tcgetattr(inFd_, &g_sig.saved) == 0;
    if (pipe(g_sig.wakeFds) == 0) {
      // Neither end may block: the handler must not wait on a full pipe, and handleResize reads
      // until nothing is left.
      for (int fd : g_sig.wakeFds) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    // Installed before ncurses starts, so that it keeps its own handlers out.
    struct sigaction sa{};
    sa.sa_handler = onFatal;
    sigemptyset(&sa.sa_mask);
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
      sigaction(kFatalSignals[i], &sa, &g_sig.oldFatal[i]);
    struct sigaction wa{};
    wa.sa_handler = onWinch;
    sigemptyset(&wa.sa_mask);
    wa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &wa, &g_sig.oldWinch);
  }

  const char* typeName = termType ? termType : std::getenv("TERM");
  // This name serves the error messages alone; newterm gets termType itself and looks up TERM when
  // that is null.
  const std::string type = typeName && *typeName ? typeName : "(none: TERM is not set)";
  SCREEN* scr = newterm(termType, out, in);
  if (scr == nullptr) {
    releaseSignals();
    throw RuntimeError(0, "Cannot open the terminal of type " + type, type);
  }
  set_term(scr);
  // Drawing a screen needs cursor addressing; a terminal without it ("dumb")
  // would show an unusable screen.
  const char* cup = tigetstr("cup");
  if (cup == nullptr || cup == reinterpret_cast<char*>(-1)) {
    endwin();
    delscreen(scr);
    releaseSignals();
    throw RuntimeError(0, "The terminal of type " + type + " cannot place the cursor", type);
  }
  screen_ = scr;
  // In raw mode Ctrl-C and its like arrive as bytes instead of raising signals. With keypad off,
  // escape sequences are left to decodeKey, since readBytes takes input straight from the
  // descriptor.
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  meta(stdscr, TRUE);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);

  if (has_colors() && start_color() == OK) {
    color_ = true;
    sixteen_ = COLORS >= 16 && COLOR_PAIRS >= 129;
    // Pair 0 stays the terminal's default, set to white on black; the pair number of
    // W/N is then used for N/N instead.
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    int fgs = sixteen_ ? 16 : 8;
    for (int fg = 0; fg < fgs; ++fg)
      for (int bg = 0; bg < 8; ++bg) {
        // Pairs are numbered fg * 8 + bg, up to 15 * 8 + 7 = 127 with sixteen foregrounds. Number
        // 56 (7 * 8) would be white on black, which pair 0 already shows, so black on black takes
        // it. attrPair must make the same swap.
        int pair = fg * 8 + bg;
        if (pair == 7 * 8) continue;
        if (pair == 0) pair = 7 * 8;
        if (pair >= COLOR_PAIRS) continue;
        short f = kCursesColor[fg & 7];
        if (fg >= 8) f = static_cast<short>(f + 8);
        init_pair(static_cast<short>(pair), f, kCursesColor[bg]);
      }
  }

  if (signals_) {
    // These reset the attributes, show the normal cursor and leave the alternate screen. They can
    // be looked up only once newterm has loaded the terminal description.
    appendCap("sgr0");
    appendCap("cnorm");
    appendCap("rmcup");
    g_sig.active = true;
  }
}

// Makes this screen current first, because endwin acts on the current one, and ends it before it
// is deleted. The handlers go last, so a fatal signal during the teardown is still caught.
NcursesTerminal::~NcursesTerminal() {
  if (screen_) {
    set_term(static_cast<SCREEN*>(screen_));
    endwin();
    delscreen(static_cast<SCREEN*>(screen_));
    screen_ = nullptr;
  }
  releaseSignals();
}

// May be called more than once, as signals_ is cleared at the end. The old handlers are put back
// before the pipe is closed; otherwise onWinch could write to a descriptor number that has since
// been reused.
void NcursesTerminal::releaseSignals() {
  if (!signals_) return;
  g_sig.active = false;
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    sigaction(kFatalSignals[i], &g_sig.oldFatal[i], nullptr);
  sigaction(SIGWINCH, &g_sig.oldWinch, nullptr);
  for (int& fd : g_sig.wakeFds)
    if (fd >= 0) close(fd), fd = -1;
  signals_ = false;
}

// Splits a PC attribute into foreground (bits 0-3), background (bits 4-6) and blink (bit 7). For
// 0x1F, sixteen colours give pair 15 * 8 + 1 = 121; eight colours give pair 57 with A_BOLD
// standing for the bright bit; without colour it becomes reverse and bold.
int NcursesTerminal::attrPair(uint8_t attr, unsigned* attrs) const {
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  bool bright = attr & 0x08, blink = attr & 0x80;
  unsigned a = blink ? A_BLINK : 0;
  if (!color_) {
    if (bg != 0) a |= A_REVERSE;
    else if ((fg & 7) == 1) a |= A_UNDERLINE;
    if (bright) a |= A_BOLD;
    *attrs = a;
    return 0;
  }
  if (!sixteen_) {
    if (bright) a |= A_BOLD;
    fg &= 7;
  }
  int pair = fg * 8 + bg;
  // The same exchange of pairs 0 and 56 as in the constructor.
  if (pair == 7 * 8) pair = 0;
  else if (pair == 0) pair = 7 * 8;
  *attrs = a;
  return pair;
}

// Sends the cells of frame_ that differ from sent_, or all of them when fullRedraw_ is set. In a
// window that is too small it puts up the notice instead, and frame_ keeps the newest content for
// when the window grows.
void NcursesTerminal::draw() {
  const bool fits = LINES >= rows_ && COLS >= 80;
  if (!fits) {
    // The notice is drawn once; later frames skip it until handleResize clears the flag, for
    // example to cut it to a new width.
    if (!noticeShown_) {
      erase();
      std::string note = smallWindowNotice(rows_);
      mvaddnstr(0, 0, note.c_str(), COLS);
      if (noticeHint_) {
        int row = 1;
        for (const std::string& line : noticeHint_(rows_)) mvaddnstr(row++, 0, line.c_str(), COLS);
      }
      noticeShown_ = true;
      fullRedraw_ = true;
      refresh();
    }
    return;
  }
  if (noticeShown_ || fullRedraw_) {
    erase();
    noticeShown_ = false;
  }
  const size_t n = static_cast<size_t>(rows_) * 80;
  if (frame_.size() < n) frame_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const Cell c = frame_[i];
    // The size test covers the first frame and a change of row count, when sent_ does not line up
    // with frame_ cell by cell.
    if (!fullRedraw_ && sent_.size() == n && sent_[i] == c) continue;
    unsigned attrs = 0;
    int pair = attrPair(c.attr, &attrs);
    // Cell 165 is row 2, column 5.
    const int row = static_cast<int>(i / 80), col = static_cast<int>(i % 80);
    if (!utf8_) {
      mvaddch(row, col, narrowChar(c.ch) | attrs | COLOR_PAIR(pair));
      continue;
    }
    wchar_t wc[2] = {static_cast<wchar_t>(cp437ToUnicode(c.ch)), 0};
    cchar_t cc;
    setcchar(&cc, wc, attrs, static_cast<short>(pair), nullptr);
    mvadd_wch(row, col, &cc);
  }
  sent_.assign(frame_.begin(), frame_.begin() + static_cast<long>(n));
  fullRedraw_ = false;
  // curs_set takes 0 for hidden, 1 for normal and 2 for very visible, which serves all other
  // shapes. cursorShown_ starts at -1, so the first draw sets it in every case.
  int want = shape_ == SC_NONE ? 0 : (shape_ == SC_NORMAL ? 1 : 2);
  if (want != cursorShown_) {
    curs_set(want);
    cursorShown_ = want;
  }
  // Comes after the cells because each one written moves the curses cursor, and refresh leaves the
  // real cursor at the last position.
  move(curRow_, curCol_);
  refresh();
}

void NcursesTerminal::present(const Cell* cells, int rows, int cols, int curRow, int curCol,
                              int shape) {
  // The frame layout is fixed at 80 columns, so a frame of another width is ignored.
  if (cols != 80) return;
  if (rows != rows_) setRows(rows);
  frame_.assign(cells, cells + static_cast<size_t>(rows) * cols);
  curRow_ = curRow;
  curCol_ = curCol;
  shape_ = shape;
  draw();
}

// Blanks the frame at the new size, so a draw that comes before the next present, such as one from
// a resize, finds rows * 80 cells.
void NcursesTerminal::setRows(int rows) {
  rows_ = rows;
  fullRedraw_ = true;
  frame_.assign(static_cast<size_t>(rows) * 80, Cell{});
}

void NcursesTerminal::beep() { ::beep(); }

// Empties the pipe before asking for the size, so a burst of signals costs one redraw, while a
// signal that comes later leaves a fresh byte for the next poll.
void NcursesTerminal::handleResize() {
  char buf[64];
  while (g_sig.wakeFds[0] >= 0 && read(g_sig.wakeFds[0], buf, sizeof buf) > 0) {
  }
  winsize ws{};
  // onWinch stands in place of the curses handler, so curses must be told the size here;
  // resizeterm updates LINES and COLS, which draw tests.
  if (ioctl(fileno(out_), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resizeterm(ws.ws_row, ws.ws_col);
  noticeShown_ = false;
  fullRedraw_ = true;
  // Makes the next refresh repaint the whole terminal, as resizing may have disturbed what curses
  // believes is on it.
  clearok(curscr, TRUE);
  draw();
}

// Waits for input and appends it to pending_, redrawing on the way if the window changes size. It
// returns only with new bytes or on time-out; a resize does not end the wait.
bool NcursesTerminal::readBytes(int timeoutMs) {
  const int64_t deadline = timeoutMs < 0 ? -1 : nowMs() + timeoutMs;
  for (;;) {
    int wait = -1;
    // Worked out again on each pass, so an interrupted poll or a resize does not lengthen the
    // total wait.
    if (deadline >= 0) wait = static_cast<int>(std::max<int64_t>(0, deadline - nowMs()));
    // poll ignores an entry whose descriptor is -1, which is how the pipe drops out when signals
    // are not handled.
    pollfd fds[2] = {{inFd_, POLLIN, 0}, {signals_ ? g_sig.wakeFds[0] : -1, POLLIN, 0}};
    int r = poll(fds, 2, wait);
    if (r < 0) {
      if (errno == EINTR) continue;
      throw KeysExhausted();
    }
    if (r == 0) return false;
    if (fds[1].revents & POLLIN) handleResize();
    // A hang-up also leads to read, so bytes still buffered are delivered first; the read that
    // then returns 0 throws.
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[256];
      ssize_t got = read(inFd_, buf, sizeof buf);
      if (got > 0) {
        pending_.append(buf, static_cast<size_t>(got));
        return true;
      }
      if (got == 0 || (errno != EINTR && errno != EAGAIN)) throw KeysExhausted();
    }
  }
}

// Decodes what is pending before it waits for more, so keys that arrived together come out one per
// call. A time-out of 0 polls once and returns 0 if nothing is there.
int NcursesTerminal::readKey(int timeoutMs) {
  const int64_t deadline = timeoutMs < 0 ? -1 : nowMs() + timeoutMs;
  for (;;) {
    while (!pending_.empty()) {
      DecodedKey d = decodeKey(pending_, false);
      if (d.status == DecodedKey::NeedMore) {
        // An unfinished sequence gets kEscDelayMs for its next bytes, whatever the caller's
        // time-out. If none come, the second decodeKey call has to settle on what is there, such
        // as a lone Esc.
        if (readBytes(kEscDelayMs)) continue;
        d = decodeKey(pending_, true);
      }
      // Bytes that decode to something other than a key are removed as well, and the loop goes on
      // with the rest.
      pending_.erase(0, d.length);
      if (d.status == DecodedKey::Key) return d.key;
    }
    int wait = -1;
    if (deadline >= 0) {
      wait = static_cast<int>(deadline - nowMs());
      if (wait < 0) wait = 0;
    }
    if (!readBytes(wait)) return 0;
  }
}

}  // namespace kv::console
