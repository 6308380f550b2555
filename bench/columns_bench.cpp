// Column commands of the designer on a window over the 1,000,000-record demo-sized
// table ordered by an NTX index: CPU time and frames sent per insert (through the
// field picker), delete (through its confirmation), one step wider or narrower and
// a typed width, each as the designer runs it on a key. The window's plain
// re-layout and redraw (BROCONFIG) is the baseline.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bigtable.h"
#include "designer/browsesetup.h"
#include "designer/designer.h"
#include "persist/config.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/console/memory_terminal.h"
#include "platform/expr/expr.h"
#include "platform/table/table.h"
#include "shell/model/display.h"

namespace con = kv::console;
namespace fs = std::filesystem;

namespace {

constexpr long kRecords = 1000000;

// The table, its index and one designer window on it, made once.
struct World {
  fs::path dir;
  con::MemoryTerminal* term = nullptr;

  World() {
    dir = fs::temp_directory_path() / ("kv_columns_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string table = (dir / "BIG.DBF").string();
    bigtable::writeBigTable(table, kRecords);
    kv::expr::installIntoTableEngine();
    kv::DBUSEAREA(true, "", table, "", false, true);
    kv::DBCREATEIND((dir / "BIGNAME.NTX").string(), "NAME", [] { return kv::FIELDGET(1); });
    kv::DBCLOSEARE();
    for (const char* k : {"KV_DBF", "KV_NTX"}) kv::persist::setStoredPath(k, dir.string() + "/");
    term = &con::installMemoryTerminal();
    kv::model::KVISCOLOR(true);
    kv::designer::KESTROVANE(con::K_ALT_N, "BIG.DBF", "BIGNAME");
  }
  ~World() {
    kv::designer::resetDesign();
    kv::DBCLOSEALL();
    con::shutdown();
    fs::remove_all(dir);
  }
  kv::browse::TBrowse& browse() { return *kv::designer::design().aBrowses[0]; }
};

World& world() {
  static World w;
  return w;
}

// Runs one designer command per iteration with its scripted keys, `undo` (untimed)
// after each; counts the frames the terminal was sent.
template <typename Undo>
void runCommand(benchmark::State& state, int code, std::initializer_list<int> keys, Undo undo) {
  World& w = world();
  long frames = 0;
  for (auto _ : state) {
    w.term->pushKeys(keys);
    const int before = w.term->frames();
    kv::designer::KESTROVANE(code);
    frames += w.term->frames() - before;
    state.PauseTiming();
    undo(w);
    state.ResumeTiming();
  }
  state.counters["frames/command"] = benchmark::Counter(static_cast<double>(frames) / state.iterations());
}

void BM_Redraw(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) kv::designer::BROCONFIG(w.browse());
}

// Ins, third field (CITY) in the picker; the new column is taken out again.
void BM_InsertColumn(benchmark::State& state) {
  runCommand(state, con::K_INS, {con::K_DOWN, con::K_DOWN, con::K_DOWN, con::K_ENTER}, [](World& w) {
    w.browse().delColumn(w.browse().colPos());
    kv::designer::BROCONFIG(w.browse());
  });
}

// Del answered "Yes"; the column is put back.
void BM_DeleteColumn(benchmark::State& state) {
  auto first = world().browse().getColumn(1);
  runCommand(state, con::K_DEL, {con::K_ENTER}, [first](World& w) {
    w.browse().insColumn(1, first);
    kv::designer::BROCONFIG(w.browse());
  });
}

void BM_WidenColumn(benchmark::State& state) {
  runCommand(state, con::K_ALT_RIGHT, {}, [](World& w) { w.browse().getColumn(1)->setWidth(std::nullopt); });
}

void BM_NarrowColumn(benchmark::State& state) {
  runCommand(state, con::K_ALT_LEFT, {}, [](World& w) { w.browse().getColumn(1)->setWidth(std::nullopt); });
}

// Alt-W, 9, Enter.
void BM_TypedWidth(benchmark::State& state) {
  runCommand(state, con::K_ALT_W, {'9', con::K_ENTER},
             [](World& w) { w.browse().getColumn(1)->setWidth(std::nullopt); });
}

}  // namespace

BENCHMARK(BM_Redraw)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertColumn)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeleteColumn)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WidenColumn)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NarrowColumn)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypedWidth)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
