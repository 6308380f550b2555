// Moving in an array window through the designer: CPU time and frames per key
// for Down, PgDn and Ctrl-PgDn/Ctrl-PgUp over the 55 preview rows of a window
// with 20 elements, its cells read by the compiled aArray[b][np[b]][c] actions.
// Baselines in the same run: the same keys with native cell functions reading
// the rows directly, and a full repaint of the window (every row re-read). The
// same keys over 4,096 rows (put there as an expression could) cost the same.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "designer/browsesetup.h"
#include "designer/designer.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/console/memory_terminal.h"
#include "platform/expr/expr.h"
#include "shell/model/display.h"
#include "sources/arrays.h"

namespace con = kv::console;
namespace fs = std::filesystem;

namespace {

constexpr int kElements = 20;

// One array window of 20 elements (text, number, date, logical in turn), made
// through the designer in an empty directory so that "<Array>" is the only choice.
struct World {
  fs::path dir = fs::temp_directory_path() / ("kv_arrays_bench_" + std::to_string(::getpid()));
  fs::path old = fs::current_path();
  con::MemoryTerminal* term = nullptr;

  World() {
    fs::create_directories(dir);
    fs::current_path(dir);
    term = &con::installMemoryTerminal();
    kv::model::KVISCOLOR(true);
    term->pushKeys({con::K_ENTER, con::K_ESC});
    kv::designer::KESTROVANE(con::K_ALT_N);
    auto& d = kv::designer::design();
    auto& defs = d.aArrayDefs[0];
    const kv::Value samples[] = {kv::Value::str("ABCDEFGH"), kv::Value::num(12.5, 12, 1), kv::Value::date(2449433),
                                 kv::Value::logical(true)};
    const char* types[] = {"Char", "Num", "Date", "Log"};
    defs.clear();
    for (int j = 0; j < kElements; ++j) defs.push_back({"E" + std::to_string(j + 1), types[j % 4], samples[j % 4]});
    auto& b = *d.aBrowses[0];
    while (b.colCount() > 0) b.delColumn(1);
    for (int j = 1; j <= kElements; ++j) b.addColumn(kv::sources::arrayColumn(1, j, defs[j - 1]));
    kv::sources::SETARRAY(b, d.AARRAY, 1, defs, false);
    kv::designer::BROCONFIG(b);
  }
  ~World() {
    kv::designer::resetDesign();
    con::shutdown();
    fs::current_path(old);
    fs::remove_all(dir);
  }
  kv::browse::TBrowse& browse() { return *kv::designer::design().aBrowses[0]; }
  // Replaces every cell's compiled action by a function reading the row directly.
  void useNativeCells() {
    auto& d = kv::designer::design();
    for (int j = 1; j <= kElements; ++j) {
      browse().getColumn(j)->setBlock([&d, j] {
        const auto& rows = d.AARRAY.items()[0].items();
        const size_t at = static_cast<size_t>(d.NP.items()[0].toDouble()) - 1;
        return rows[at].items()[static_cast<size_t>(j) - 1];
      });
    }
  }
};

World& world() {
  static World w;
  return w;
}

// Sends `key` to the designer per iteration; `back` (untimed) when the window ran into an end.
void runKey(benchmark::State& state, int key, int back, bool native) {
  World& w = world();
  if (native) w.useNativeCells();
  long frames = 0;
  for (auto _ : state) {
    if (w.browse().hitBottom() || w.browse().hitTop()) {
      state.PauseTiming();
      kv::designer::KESTROVANE(back);
      state.ResumeTiming();
    }
    const int before = w.term->frames();
    kv::designer::KESTROVANE(key);
    frames += w.term->frames() - before;
  }
  state.counters["frames/key"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}

void BM_ArrayDown(benchmark::State& state) { runKey(state, con::K_DOWN, con::K_CTRL_PGUP, false); }
void BM_ArrayPgDn(benchmark::State& state) { runKey(state, con::K_PGDN, con::K_CTRL_PGUP, false); }
void BM_ArrayTopBottom(benchmark::State& state) {
  World& w = world();
  const int framesBefore = w.term->frames();
  bool down = true;
  for (auto _ : state) {
    kv::designer::KESTROVANE(down ? con::K_CTRL_PGDN : con::K_CTRL_PGUP);
    down = !down;
  }
  state.counters["frames/key"] =
      static_cast<double>(w.term->frames() - framesBefore) / static_cast<double>(state.iterations());
}
void BM_FullRepaint(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    w.browse().refreshAll();
    kv::designer::FORCESTABL(w.browse());
  }
}
// 4,096 copies of the first row instead of the 55.
void useManyRows() {
  auto& d = kv::designer::design();
  kv::Array rows(4096, d.AARRAY.items()[0].items()[0]);
  d.AARRAY.items()[0] = kv::Value::array(std::move(rows));
}
void BM_ManyRowsDown(benchmark::State& state) {
  useManyRows();
  runKey(state, con::K_DOWN, con::K_CTRL_PGUP, false);
}
void BM_ManyRowsPgDn(benchmark::State& state) {
  useManyRows();
  runKey(state, con::K_PGDN, con::K_CTRL_PGUP, false);
}
// Registered last: they switch the window (by now of 4,096 rows) to native cells for good.
void BM_NativeDown(benchmark::State& state) { runKey(state, con::K_DOWN, con::K_CTRL_PGUP, true); }
void BM_NativePgDn(benchmark::State& state) { runKey(state, con::K_PGDN, con::K_CTRL_PGUP, true); }

BENCHMARK(BM_ArrayDown);
BENCHMARK(BM_ArrayPgDn);
BENCHMARK(BM_ArrayTopBottom);
BENCHMARK(BM_FullRepaint);
BENCHMARK(BM_ManyRowsDown);
BENCHMARK(BM_ManyRowsPgDn);
BENCHMARK(BM_NativeDown);
BENCHMARK(BM_NativePgDn);

}  // namespace
