// Filters and relations in the designer's preview, on generated tables:
//   BIG   1,000,000 records, KEY C(8) "K0000000".. in shuffled record order,
//         GRP C(5) = LEFT(KEY, 5), NAME C(20); indexes BIGKEY on KEY, BIGGRP
//         on GRP;
//   GROUPS 1,000 records, GRP C(5) "K0000".."K0999", the parent;
//   LINES 100,000 records, GRP C(5) (100 per group), LINE N(4); index LINEGRP.
// FilterLocate: SETFILTER, with its working message, of a filter whose run of
// 1,000 records starts at the 900,001st record in key order: 0 = the key range
// GRP = 'K0900' over BIGGRP (found by a seek), 1 = LEFT(KEY, 5) = 'K0900' over
// BIGKEY (read from the first record, the baseline), 2 = the same over SORTED,
// a copy of BIG whose records stand in key order, so that the run starts at
// record 900,001 and the records are read in file order. SeekRun: DBSEEK of the
// run and a skip through it, the loop the runtime comparison runs too.
// FilteredKey: one designer key press (Down/Up, PgDn/PgUp) in a window filtered
// to that run. ParentMove: Down/Up in the GROUPS window, related to BIG and
// LINES, whose two filtered windows follow it. BENCH_DIR=dir keeps the files.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "designer/designer.h"
#include "persist/config.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/console/memory_terminal.h"
#include "platform/expr/expr.h"
#include "platform/table/table.h"
#include "shell/model/display.h"
#include "sources/filter.h"
#include "sources/relations.h"

namespace con = kv::console;

namespace {

constexpr long kBig = 1000000, kGroups = 1000, kLinesPerGroup = 100;

struct ScratchDir {
  std::string path;
  bool owned = false;
  ScratchDir() {
    if (const char* given = std::getenv("BENCH_DIR")) {
      path = std::string(given) + "/";
      return;
    }
    char tmpl[] = "/tmp/kvfilterbench-XXXXXX";
    path = std::string(mkdtemp(tmpl)) + "/";
    owned = true;
  }
  ~ScratchDir() {
    if (owned) std::filesystem::remove_all(path);
  }
};

const std::string& dir() {
  static ScratchDir d;
  return d.path;
}

// Writes a table of n records in bulk: the header from DBCREATE, then the
// records that record(i) gives (without their deletion flag).
void writeTable(const std::string& name, const std::vector<kv::FieldSpec>& fields, long n,
                const std::function<std::string(long)>& record) {
  const std::string f = dir() + name;
  kv::DBCREATE(f, fields);
  std::string head;
  {
    std::ifstream in(f, std::ios::binary);
    head.assign(std::istreambuf_iterator<char>(in), {});
  }
  head.pop_back();  // the end-of-file mark
  for (int i = 0; i < 4; ++i) head[4 + size_t(i)] = char(uint32_t(n) >> (8 * i));
  std::ofstream out(f, std::ios::binary | std::ios::trunc);
  out << head;
  for (long i = 0; i < n; ++i) out << ' ' << record(i);
  out << '\x1A';
}

std::string padded(const std::string& s, size_t n) {
  std::string r = s.substr(0, n);
  r.resize(n, ' ');
  return r;
}

std::string keyOf(long i) {
  char k[16];
  std::snprintf(k, sizeof k, "K%07ld", i);
  return k;
}

void index(const std::string& table, const std::string& file, const std::string& key) {
  kv::DBUSEAREA(true, "", dir() + table, "", false, false);
  kv::expr::Expression e = kv::expr::compile(key);
  kv::DBCREATEIND(dir() + file, key, [e] { return e.evaluate(); });
  kv::DBCLOSEARE();
}

void makeFiles() {
  static bool made = false;
  if (made) return;
  made = true;
  kv::expr::installIntoTableEngine();
  std::vector<long> order(kBig);
  for (long i = 0; i < kBig; ++i) order[size_t(i)] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(42));
  writeTable("BIG.DBF", {{"KEY", 'C', 8, 0}, {"GRP", 'C', 5, 0}, {"NAME", 'C', 20, 0}}, kBig, [&](long i) {
    const std::string key = keyOf(order[size_t(i)]);
    return key + key.substr(0, 5) + padded("Name " + std::to_string(i), 20);
  });
  writeTable("GROUPS.DBF", {{"GRP", 'C', 5, 0}}, kGroups, [](long i) { return keyOf(i * 1000).substr(0, 5); });
  writeTable("LINES.DBF", {{"GRP", 'C', 5, 0}, {"LINE", 'N', 4, 0}}, kGroups * kLinesPerGroup, [](long i) {
    char line[8];
    std::snprintf(line, sizeof line, "%4ld", i % kLinesPerGroup);
    return keyOf((i / kLinesPerGroup) * 1000).substr(0, 5) + line;
  });
  writeTable("SORTED.DBF", {{"KEY", 'C', 8, 0}, {"GRP", 'C', 5, 0}, {"NAME", 'C', 20, 0}}, kBig, [&](long i) {
    const std::string key = keyOf(i);
    return key + key.substr(0, 5) + padded("Name " + std::to_string(i), 20);
  });
  index("SORTED.DBF", "SORTKEY.NTX", "KEY");
  index("BIG.DBF", "BIGKEY.NTX", "KEY");
  index("BIG.DBF", "BIGGRP.NTX", "GRP");
  index("LINES.DBF", "LINEGRP.NTX", "GRP");
  index("GROUPS.DBF", "GRP.NTX", "GRP");
}

// A fresh designer on a memory terminal with the bench directory as table and
// index directory.
void startDesigner() {
  makeFiles();
  kv::resetTables();
  kv::expr::resetEvaluator();
  kv::expr::installIntoTableEngine();
  con::install(std::make_unique<con::MemoryTerminal>(true), 25);
  kv::model::KVISCOLOR(true);
  kv::persist::resetConfig();
  for (const char* k : {"KV_DBF", "KV_NTX"}) kv::persist::setStoredPath(k, dir());
  kv::designer::resetDesign();
}

void press(int key) {
  if (kv::designer::KESTROVANE(key) != key) std::abort();
}

const char* const kRunFilter = "GRP = 'K0900'";

void BM_FilterLocate(benchmark::State& state) {
  startDesigner();
  const bool byRange = state.range(0) == 0;
  const char* const indexes[] = {"BIGGRP", "BIGKEY", "SORTKEY"};
  kv::designer::KESTROVANE(con::K_ALT_N, state.range(0) == 2 ? "SORTED.DBF" : "BIG.DBF", indexes[state.range(0)]);
  auto& browse = *kv::designer::design().aBrowses.back();
  for (auto _ : state) {
    kv::DBGOTOP();
    if (!kv::sources::SETFILTER(byRange ? kRunFilter : "LEFT(KEY, 5) = 'K0900'", browse))
      state.SkipWithError("filter not installed");
    if (kv::fieldRaw(2) != "K0900") state.SkipWithError("locate missed the run");
  }
}

void BM_SeekRun(benchmark::State& state) {
  startDesigner();
  kv::DBUSEAREA(true, "", dir() + "BIG.DBF", "", true, false);
  kv::DBSETINDEX(dir() + "BIGGRP.NTX");
  const kv::expr::Expression e = kv::expr::compile(kRunFilter);
  long n = 0;
  for (auto _ : state) {
    n = 0;
    for (kv::DBSEEK(kv::Value::str("K0900")); !kv::DBEOF() && e.test(); kv::DBSKIP(1)) ++n;
  }
  if (n != 1000) state.SkipWithError("run has the wrong length");
}

// Alternates a key and its opposite, so the window stays inside the run.
void alternate(benchmark::State& state, int forth, int back) {
  bool there = false;
  for (auto _ : state) {
    press(there ? back : forth);
    there = !there;
  }
}

void BM_FilteredKey(benchmark::State& state) {
  startDesigner();
  kv::designer::KESTROVANE(con::K_ALT_N, "BIG.DBF", "BIGGRP");
  auto& d = kv::designer::design();
  d.aFilters[0] = kRunFilter;
  kv::sources::SETFILTER(d.aFilters[0], *d.aBrowses[0]);
  press(con::K_DOWN);
  alternate(state, int(state.range(0)), int(state.range(1)));
}

void BM_ParentMove(benchmark::State& state) {
  startDesigner();
  auto& d = kv::designer::design();
  kv::designer::KESTROVANE(con::K_ALT_N, "GROUPS.DBF", "GRP");
  kv::designer::KESTROVANE(con::K_ALT_N, "BIG.DBF", "BIGKEY");
  kv::designer::KESTROVANE(con::K_ALT_N, "LINES.DBF", "LINEGRP");
  kv::DBSELECTAR("GROUPS");
  d.aRelations[0] = {{"GROUPS->GRP", "BIG", "BIGKEY"}, {"GROUPS->GRP", "LINES", "LINEGRP"}};
  if (!kv::sources::SETRELATIO(d.aRelations[0], d.aTables)) state.SkipWithError("relations not set");
  const char* filters[] = {"", "LEFT(KEY, 5) = GROUPS->GRP", "GRP = GROUPS->GRP"};
  for (int b = 1; b <= 2; ++b) {
    kv::DBSELECTAR(b == 1 ? "BIG" : "LINES");
    d.aFilters[size_t(b)] = filters[b];
    kv::sources::SETFILTER(filters[b], *d.aBrowses[size_t(b)]);
  }
  d.NBP = 3;
  press(con::K_TAB);  // to GROUPS
  for (int i = 0; i < 900; ++i) press(con::K_DOWN);
  alternate(state, con::K_DOWN, con::K_UP);
  kv::DBSELECTAR("LINES");
  if (kv::fieldRaw(1) != "K0900" && kv::fieldRaw(1) != "K0901") state.SkipWithError("LINES did not follow");
}

BENCHMARK(BM_FilterLocate)->Arg(0)->Arg(1)->Arg(2)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekRun)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilteredKey)->Args({con::K_DOWN, con::K_UP})->Args({con::K_PGDN, con::K_PGUP})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParentMove)->Unit(benchmark::kMicrosecond);

}  // namespace
