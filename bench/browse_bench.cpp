// The browse widget over a 1,000,000-record table ordered by an NTX index: CPU
// time, cells read and terminal bytes per key for Down (scrolling by one row),
// PgDn, Ctrl-PgDn and Ctrl-PgUp. Each runs twice: on the memory terminal (the
// widget and the table engine alone) and through the ncurses back end into a
// file (adding the terminal output). A full repaint of the same browse (every
// row re-read and redrawn) is the baseline.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/browse/tbrowse.h"
#include "platform/console/console.h"
#include "platform/console/memory_terminal.h"
#include "platform/console/ncurses_terminal.h"
#include "platform/table/table.h"
#include "bigtable.h"

namespace con = kv::console;
namespace br = kv::browse;
namespace fs = std::filesystem;

namespace {

constexpr long kRecords = 1000000;

// The table, its index and a full-screen browse of it, made once for all
// benchmarks; the terminal is chosen per benchmark.
struct World {
  fs::path dir;
  FILE* out = nullptr;
  FILE* in = nullptr;
  br::BrowseRef b;
  long reads = 0;
  bool onNcurses = false;

  World() {
    dir = fs::temp_directory_path() / ("kv_browse_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string table = (dir / "BIG.DBF").string();
    bigtable::writeBigTable(table, kRecords);
    kv::DBUSEAREA(true, "", table, "", false, true);
    kv::DBCREATEIND((dir / "BIGNAME.NTX").string(), "NAME", [] { return kv::FIELDGET(1); });
    kv::DBGOTOP();
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    out = std::tmpfile();
    in = std::fopen("/dev/null", "r");
    useTerminal(false);
    b = br::TBROWSEDB(0, 0, con::maxRow(), con::maxCol());
    b->setHeadSep("\xC4");
    b->setColSep("\xB3");
    for (int i = 1; i <= kv::FCOUNT(); ++i) {
      br::DataBlock field = br::dataBlockOf(kv::FIELDBLOCK(kv::FIELDNAME(i)));
      b->addColumn(br::TBCOLUMNNE(kv::FIELDNAME(i), [this, field] {
        ++reads;
        return field();
      }));
    }
    draw();
  }
  ~World() {
    b.reset();
    con::shutdown();
    std::fclose(out);
    std::fclose(in);
    kv::DBCLOSEALL();
    fs::remove_all(dir);
  }
  // Installs the ncurses back end writing to `out`, or a memory terminal, and
  // redraws the browse on it.
  void useTerminal(bool ncurses) {
    if (ncurses == onNcurses && b) return;
    onNcurses = ncurses;
    if (ncurses)
      con::install(std::make_unique<con::NcursesTerminal>(out, in, "xterm-256color", false));
    else
      con::installMemoryTerminal();
    con::setColor("W/N,N/W");
    if (b) {
      b->invalidate();
      draw();
    }
  }
  long written() const {
    std::fflush(out);
    return static_cast<long>(lseek(fileno(out), 0, SEEK_CUR));
  }
  // The key loop's drawing: stabilize in one screen update.
  void draw() {
    con::dispBegin();
    while (!b->stabilize()) {
    }
    con::dispEnd();
  }
};

World& world() {
  static World w;
  return w;
}

// Runs `key` per iteration; `reset` (untimed) when the browse ran into an end,
// or before every key when `resetEachTime`.
template <typename Key, typename Reset>
void runKeys(benchmark::State& state, Key key, Reset reset, bool resetEachTime) {
  World& w = world();
  w.useTerminal(state.range(0) != 0);
  reset(w);
  long bytes = 0, reads = 0;
  for (auto _ : state) {
    if (resetEachTime || w.b->hitBottom() || w.b->hitTop()) {
      state.PauseTiming();
      reset(w);
      state.ResumeTiming();
    }
    long before = w.written(), readsBefore = w.reads;
    key(w);
    w.draw();
    bytes += w.written() - before;
    reads += w.reads - readsBefore;
  }
  double n = static_cast<double>(state.iterations());
  state.counters["bytes/key"] = benchmark::Counter(bytes / n);
  state.counters["cells read/key"] = benchmark::Counter(reads / n);
}

void toTopBottomRow(World& w) {
  w.b->goTop();
  w.draw();
  for (int i = 1; i < w.b->rowCount(); ++i) w.b->down();
  w.draw();
}

// Engine reference points: one DBSKIP(1) in index order, and one field read
// through a field block.
void BM_Skip(benchmark::State& state) {
  world();
  kv::DBGOTOP();
  for (auto _ : state) {
    kv::DBSKIP(1);
    if (kv::DBEOF()) kv::DBGOTOP();
  }
}

void BM_FieldRead(benchmark::State& state) {
  World& w = world();
  br::DataBlock name = w.b->getColumn(1)->block();
  for (auto _ : state) benchmark::DoNotOptimize(name());
}

void BM_FullRepaint(benchmark::State& state) {
  runKeys(state, [](World& w) { w.b->refreshAll(); w.b->invalidate(); }, [](World&) {}, false);
}

void BM_Down(benchmark::State& state) {
  runKeys(state, [](World& w) { w.b->down(); }, toTopBottomRow, false);
}

void BM_PgDn(benchmark::State& state) {
  runKeys(state, [](World& w) { w.b->pageDown(); }, [](World& w) { w.b->goTop(); w.draw(); }, false);
}

void BM_CtrlPgDn(benchmark::State& state) {
  runKeys(state, [](World& w) { w.b->goBottom(); }, [](World& w) { w.b->goTop(); w.draw(); }, true);
}

void BM_CtrlPgUp(benchmark::State& state) {
  runKeys(state, [](World& w) { w.b->goTop(); }, [](World& w) { w.b->goBottom(); w.draw(); }, true);
}

}  // namespace

// Argument 0: memory terminal; 1: ncurses into a file. All memory-terminal runs
// come first so that the ncurses screen is opened once.
BENCHMARK(BM_Skip)->Arg(0);
BENCHMARK(BM_FieldRead)->Arg(0);
BENCHMARK(BM_FullRepaint)->Arg(0);
BENCHMARK(BM_Down)->Arg(0);
BENCHMARK(BM_PgDn)->Arg(0);
BENCHMARK(BM_CtrlPgDn)->Arg(0);
BENCHMARK(BM_CtrlPgUp)->Arg(0);
BENCHMARK(BM_FullRepaint)->Arg(1);
BENCHMARK(BM_Down)->Arg(1);
BENCHMARK(BM_PgDn)->Arg(1);
BENCHMARK(BM_CtrlPgDn)->Arg(1);
BENCHMARK(BM_CtrlPgUp)->Arg(1);
