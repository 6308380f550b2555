// Moving and sizing a window's box with seven windows open on a 1,000,000-record
// table ordered by an NTX index, through the designer and the ncurses back end
// writing to a file: CPU time, frames, changed cells and terminal bytes per key,
// measured from one wait for a key to the next. Keys arrive one at a time, each
// after the previous redraw finished, as a user types them. The whole Move
// Browse Box command ended at once by Esc (redrawing the six other windows
// under the box) is the reference the per-key figures compare with.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "bigtable.h"
#include "designer/designer.h"
#include "persist/config.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/console/ncurses_terminal.h"
#include "platform/expr/expr.h"
#include "platform/table/table.h"
#include "shell/model/commands.h"
#include "shell/model/display.h"

namespace con = kv::console;
namespace fs = std::filesystem;

namespace {

constexpr long kRecords = 1000000;
constexpr int kWindows = 7;
constexpr int kKeysPerRun = 40;

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// What had been done when a key was waited for.
struct Mark {
  double cpu = 0;
  long bytes = 0, frames = 0, changedCells = 0;
};

// The ncurses back end, fed keys from a script (a poll finds none waiting),
// counting the frames and the cells that differ from the previous frame, and
// marking every wait for a key.
class ScriptedNcurses : public con::NcursesTerminal {
 public:
  ScriptedNcurses(FILE* out, FILE* in) : NcursesTerminal(out, in, "xterm-256color", false), out_(out) {}
  std::deque<int> keys;
  std::vector<Mark> marks;
  long frames = 0, changedCells = 0;
  void present(const con::Cell* cells, int rows, int cols, int curRow, int curCol, int shape) override {
    const size_t n = static_cast<size_t>(rows) * cols;
    if (last_.size() != n) last_.assign(n, con::Cell{0, 0});
    for (size_t i = 0; i < n; ++i)
      if (!(cells[i] == last_[i])) ++changedCells;
    last_.assign(cells, cells + n);
    ++frames;
    NcursesTerminal::present(cells, rows, cols, curRow, curCol, shape);
  }
  int readKey(int timeoutMs) override {
    if (timeoutMs == 0 || keys.empty()) return 0;
    std::fflush(out_);
    marks.push_back({cpuSeconds(), static_cast<long>(lseek(fileno(out_), 0, SEEK_CUR)), frames, changedCells});
    const int k = keys.front();
    keys.pop_front();
    return k;
  }

 private:
  FILE* out_;
  std::vector<con::Cell> last_;
};

// Seven windows on BIG.DBF ordered by BIGNAME.NTX, staggered so that each
// covers part of the ones below it.
struct World {
  fs::path dir, previousDir;
  FILE* out = nullptr;
  FILE* in = nullptr;
  ScriptedNcurses* term = nullptr;

  World() {
    dir = fs::temp_directory_path() / ("kv_layout_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    previousDir = fs::current_path();
    fs::current_path(dir);
    bigtable::writeBigTable("BIG.DBF", kRecords);
    kv::DBUSEAREA(true, "", "BIG.DBF", "", false, true);
    kv::DBCREATEIND("BIGNAME.NTX", "NAME", [] { return kv::FIELDGET(1); });
    kv::DBCLOSEALL();
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    out = std::tmpfile();
    in = std::fopen("/dev/null", "r");
    auto t = std::make_unique<ScriptedNcurses>(out, in);
    term = t.get();
    con::install(std::move(t), 25);
    kv::model::KVISCOLOR(true);
    for (int b = 1; b <= kWindows; ++b) {
      kv::designer::KESTROVANE(con::K_ALT_N, std::string("BIG.DBF"), std::string(b == 1 ? "BIGNAME" : ""));
      term->keys.clear();
      for (int step = 0; step < 2 * b; ++step) term->keys.push_back(con::K_RIGHT);
      for (int step = 0; step < b / 2; ++step) term->keys.push_back(con::K_DOWN);
      term->keys.push_back(con::K_ENTER);
      kv::designer::KESTROVANE(con::K_ALT_M);
    }
    // The top window's area two rows and columns smaller than its box's interior.
    term->keys = {con::K_UP, con::K_UP, con::K_LEFT, con::K_LEFT, con::K_ENTER};
    kv::designer::KESTROVANE(kv::model::cmd::SIZE_BROWSE);
  }
  ~World() {
    kv::designer::resetDesign();
    con::shutdown();
    std::fclose(out);
    std::fclose(in);
    kv::DBCLOSEALL();
    fs::current_path(previousDir);
    fs::remove_all(dir);
  }
};

World& world() {
  static World w;
  return w;
}

// Runs one designer command per iteration with `keys` typed and then Esc; the
// figures are those of the keys alone, from the wait for the first key to the
// wait for Esc.
void runCommand(benchmark::State& state, int code, const std::vector<int>& keys) {
  World& w = world();
  Mark sum;
  for (auto _ : state) {
    w.term->keys.assign(keys.begin(), keys.end());
    w.term->keys.push_back(con::K_ESC);
    w.term->marks.clear();
    kv::designer::KESTROVANE(code);
    const Mark& first = w.term->marks.front();
    const Mark& last = w.term->marks.back();
    sum.cpu += last.cpu - first.cpu;
    sum.bytes += last.bytes - first.bytes;
    sum.frames += last.frames - first.frames;
    sum.changedCells += last.changedCells - first.changedCells;
  }
  const double n = static_cast<double>(state.iterations()) * static_cast<double>(keys.size());
  state.counters["cpu us/key"] = benchmark::Counter(sum.cpu * 1e6 / n);
  state.counters["frames/key"] = benchmark::Counter(static_cast<double>(sum.frames) / n);
  state.counters["changed cells/key"] = benchmark::Counter(static_cast<double>(sum.changedCells) / n);
  state.counters["bytes/key"] = benchmark::Counter(static_cast<double>(sum.bytes) / n);
  state.counters["bytes/changed cell"] =
      benchmark::Counter(sum.changedCells ? static_cast<double>(sum.bytes) / static_cast<double>(sum.changedCells) : 0);
}

// Left and Right in turn: the box goes back and forth, so every key moves it.
std::vector<int> backAndForth() {
  std::vector<int> keys;
  for (int i = 0; i < kKeysPerRun; ++i) keys.push_back(i % 2 ? con::K_LEFT : con::K_RIGHT);
  return keys;
}
// Up and Down in turn.
std::vector<int> upAndDown() {
  std::vector<int> keys;
  for (int i = 0; i < kKeysPerRun; ++i) keys.push_back(i % 2 ? con::K_UP : con::K_DOWN);
  return keys;
}
// Narrower and wider in turn.
std::vector<int> narrowerAndWider() {
  std::vector<int> keys;
  for (int i = 0; i < kKeysPerRun; ++i) keys.push_back(i % 2 ? con::K_RIGHT : con::K_LEFT);
  return keys;
}

// The whole command with no key but Esc: drawing the other windows under the box.
void BM_MoveBoxCommand(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    w.term->keys = {con::K_ESC};
    kv::designer::KESTROVANE(con::K_ALT_M);
  }
}
void BM_MoveBoxKey(benchmark::State& state) { runCommand(state, con::K_ALT_M, backAndForth()); }
void BM_SizeBoxKey(benchmark::State& state) { runCommand(state, con::K_ALT_S, narrowerAndWider()); }
void BM_SizeBrowseKey(benchmark::State& state) { runCommand(state, kv::model::cmd::SIZE_BROWSE, narrowerAndWider()); }
void BM_MoveBrowseKey(benchmark::State& state) { runCommand(state, kv::model::cmd::MOVE_BROWSE, upAndDown()); }

}  // namespace

BENCHMARK(BM_MoveBoxCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveBoxKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SizeBoxKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SizeBrowseKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveBrowseKey)->Unit(benchmark::kMillisecond);
