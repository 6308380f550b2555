// Bytes the ncurses back end sends to the terminal for typical screen changes,
// measured on a terminal written to a file: moving a highlight between two menu
// entries, and drawing a 20x10 box with text over a full screen. A repaint in
// which every cell changes is the baseline.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console/console.h"
#include "platform/console/ncurses_terminal.h"

namespace con = kv::console;

namespace {

struct FileTerminal {
  FILE* out = nullptr;
  FILE* in = nullptr;
  explicit FileTerminal(const char* type) {
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    out = std::tmpfile();
    in = std::fopen("/dev/null", "r");
    con::install(std::make_unique<con::NcursesTerminal>(out, in, type, false));
  }
  ~FileTerminal() {
    con::shutdown();
    std::fclose(out);
    std::fclose(in);
  }
  long written() const {
    std::fflush(out);
    return static_cast<long>(lseek(fileno(out), 0, SEEK_CUR));
  }
};

// A busy screen: every row holds text in several colours; shift 1 changes every cell.
void paintScreen(int shift = 0) {
  for (int r = 0; r <= con::maxRow(); ++r)
    for (int c = 0; c < 80; c += 10) {
      std::string text = (shift ? "row" : "ROW") + std::to_string(r) + (shift ? "_COL" : " col") +
                         std::to_string(c) + (shift ? "__" : "  ");
      con::dispOutAt(r, c, text.substr(0, 10),
                     static_cast<con::Attr>(0x17 + ((r + c / 10 + shift) % 3) * 0x10));
    }
}

// Baseline: every cell changes (two busy screens in turn).
void BM_FullRepaint(benchmark::State& state, const char* type) {
  FileTerminal t(type);
  paintScreen(0);
  con::flush();
  long bytes = 0, frames = 0;
  int shift = 1;
  for (auto _ : state) {
    paintScreen(shift);
    long before = t.written();
    con::flush();
    bytes += t.written() - before;
    ++frames;
    shift = 1 - shift;
  }
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
}

void BM_MoveHighlight(benchmark::State& state, const char* type) {
  FileTerminal t(type);
  paintScreen();
  con::flush();
  long bytes = 0, frames = 0;
  bool first = true;
  for (auto _ : state) {
    con::dispOutAt(5, 10, " Open  ", first ? 0x70 : 0x07);
    con::dispOutAt(6, 10, " Close ", first ? 0x07 : 0x70);
    long before = t.written();
    con::flush();
    bytes += t.written() - before;
    ++frames;
    first = !first;
  }
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
}

void BM_BoxOverScreen(benchmark::State& state, const char* type) {
  FileTerminal t(type);
  paintScreen();
  con::flush();
  const std::string background = con::saveScreen(0, 0, con::maxRow(), con::maxCol());
  long bytes = 0, frames = 0;
  for (auto _ : state) {
    con::dispBegin();
    con::dispBox(7, 30, 16, 49, std::string(con::B_DOUBLE) + " ", 0x1F);
    for (int r = 8; r <= 15; ++r) con::dispOutAt(r, 32, "Box line " + std::to_string(r), 0x1E);
    long before = t.written();
    con::dispEnd();
    bytes += t.written() - before;
    ++frames;
    con::restScreen(0, 0, con::maxRow(), con::maxCol(), background);
    con::flush();
  }
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
}

}  // namespace

BENCHMARK_CAPTURE(BM_FullRepaint, xterm_256color, "xterm-256color");
BENCHMARK_CAPTURE(BM_MoveHighlight, xterm_256color, "xterm-256color");
BENCHMARK_CAPTURE(BM_BoxOverScreen, xterm_256color, "xterm-256color");
BENCHMARK_CAPTURE(BM_FullRepaint, xterm, "xterm");
BENCHMARK_CAPTURE(BM_MoveHighlight, xterm, "xterm");
BENCHMARK_CAPTURE(BM_BoxOverScreen, xterm, "xterm");
