// Bytes the real terminal back end sends while the menu is used: opening the bar
// with a pull-down, and moving from one pull-down entry to the next. Keys come
// from a script; the frames go through ncurses to a file, so every byte that would
// reach a terminal is counted. A full repaint of the screen is the baseline.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/console/ncurses_terminal.h"
#include "shell/mainmenu.h"
#include "shell/menu.h"

namespace con = kv::console;

namespace {

// Draws through ncurses into a file; reads keys from a script and notes how many
// bytes had been written each time a key was waited for.
class MeasuringTerminal : public con::Terminal {
 public:
  MeasuringTerminal() {
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    out_ = std::tmpfile();
    in_ = std::fopen("/dev/null", "r");
    inner_ = std::make_unique<con::NcursesTerminal>(out_, in_, "xterm", false);
  }
  ~MeasuringTerminal() override {
    inner_.reset();
    std::fclose(out_);
    std::fclose(in_);
  }
  void present(const con::Cell* cells, int rows, int cols, int r, int c, int shape) override {
    inner_->present(cells, rows, cols, r, c, shape);
  }
  int readKey(int) override {
    marks.push_back(written());
    if (keys.empty()) throw con::KeysExhausted();
    int k = keys.front();
    keys.pop_front();
    return k;
  }
  bool hasColor() const override { return true; }
  long written() const {
    std::fflush(out_);
    return static_cast<long>(lseek(fileno(out_), 0, SEEK_CUR));
  }

  std::deque<int> keys;
  std::vector<long> marks;

 private:
  FILE* out_;
  FILE* in_;
  std::unique_ptr<con::NcursesTerminal> inner_;
};

// 80 pseudo-random letters, so that no terminal shortcut (repeated, shifted or
// scrolled cells) applies.
std::string rowText(int r, int frame) {
  uint32_t x = static_cast<uint32_t>(r * 7919 + frame * 104729 + 1);
  std::string t;
  for (int c = 0; c < 80; ++c) {
    x = x * 1664525u + 1013904223u;
    t += static_cast<char>('A' + (x >> 24) % 26);
  }
  return t;
}

// A busy screen under the menu, as the designer's windows would be.
void paintScreen() {
  for (int r = 0; r <= con::maxRow(); ++r)
    con::dispOutAt(r, 0, rowText(r, 0), static_cast<con::Attr>(0x1F + (r % 3) * 0x10));
  con::flush();
}

void BM_MenuOpenAndMove(benchmark::State& state) {
  auto owned = std::make_unique<MeasuringTerminal>();
  MeasuringTerminal* term = owned.get();
  con::install(std::move(owned));
  int key = 0;
  kv::shell::MainMenu menu = kv::shell::buildMainMenu([](int code) { return code; }, key);
  paintScreen();
  long openBytes = 0, moveBytes = 0, moves = 0, opens = 0;
  const int downs = 6;
  for (auto _ : state) {
    term->marks.clear();
    long start = term->written();
    term->keys = {};
    for (int i = 0; i < downs; ++i) term->keys.push_back(con::K_DOWN);
    term->keys.push_back(con::K_ESC);
    term->keys.push_back(con::K_ESC);
    kv::shell::RKMENU(menu.bar, menu.hotKeys, menu.entries, 3, 0);  // " Browse ": 19 entries
    openBytes += term->marks[0] - start;
    ++opens;
    for (int i = 1; i <= downs; ++i) moveBytes += term->marks[i] - term->marks[i - 1];
    moves += downs;
  }
  state.counters["bytes_per_opening"] = static_cast<double>(openBytes) / static_cast<double>(opens);
  state.counters["bytes_per_move"] = static_cast<double>(moveBytes) / static_cast<double>(moves);
  con::shutdown();
}
BENCHMARK(BM_MenuOpenAndMove)->Iterations(50);

// Baseline: the bytes of painting a whole new screen.
void BM_FullRepaintBaseline(benchmark::State& state) {
  auto owned = std::make_unique<MeasuringTerminal>();
  MeasuringTerminal* term = owned.get();
  con::install(std::move(owned));
  long bytes = 0, frames = 0;
  int shift = 0;
  for (auto _ : state) {
    long before = term->written();
    for (int r = 0; r <= con::maxRow(); ++r)
      con::dispOutAt(r, 0, rowText(r, shift), static_cast<con::Attr>(0x17 + ((r + shift) % 3) * 0x10));
    con::flush();
    bytes += term->written() - before;
    ++frames;
    ++shift;
  }
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
  con::shutdown();
}
BENCHMARK(BM_FullRepaintBaseline)->Iterations(50);

}  // namespace
