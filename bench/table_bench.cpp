// Table engine figures on a generated table of 1,000,000 records (KEY C(8) in
// shuffled order, NAME C(30), AMOUNT N(12,2)) with an NTX on KEY: index build,
// full skip in key order, random seeks, a locate that matches only the last
// record, and opening table and index. Each runs with the table exclusive (0)
// and shared (1); peak memory is reported as a counter.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/table/table.h"

namespace {

constexpr long kRecords = 1000000;

const std::string& dir() {
  static std::string d = [] {
    char tmpl[] = "/tmp/kvbench-XXXXXX";
    return std::string(mkdtemp(tmpl)) + "/";
  }();
  return d;
}

std::string keyOf(long i) {
  char k[16];
  std::snprintf(k, sizeof k, "K%07ld", i);
  return k;
}

std::vector<long>& shuffled() {
  static std::vector<long> order = [] {
    std::vector<long> v(kRecords);
    for (long i = 0; i < kRecords; ++i) v[size_t(i)] = i;
    std::shuffle(v.begin(), v.end(), std::mt19937(42));
    return v;
  }();
  return order;
}

// Writes the table once: the header through DBCREATE, the records in bulk.
void makeTable() {
  static bool made = false;
  if (made) return;
  made = true;
  std::string f = dir() + "BIG.DBF";
  kv::DBCREATE(f, {{"KEY", 'C', 8, 0}, {"NAME", 'C', 30, 0}, {"AMOUNT", 'N', 12, 2}});
  std::string head;
  {
    std::ifstream in(f, std::ios::binary);
    head.assign(std::istreambuf_iterator<char>(in), {});
  }
  head.pop_back();  // the end-of-file mark
  uint32_t n = uint32_t(kRecords);
  for (int i = 0; i < 4; ++i) head[4 + size_t(i)] = char(n >> (8 * i));
  std::ofstream out(f, std::ios::binary | std::ios::trunc);
  out << head;
  std::string rec;
  for (long i = 0; i < kRecords; ++i) {
    char name[40], amount[20];
    std::snprintf(name, sizeof name, "%-30s", ("Customer " + std::to_string(i)).c_str());
    std::snprintf(amount, sizeof amount, "%12.2f", double(i % 100000) / 4);
    rec = " " + keyOf(shuffled()[size_t(i)]) + name + amount;
    out << rec;
  }
  out << '\x1A';
}

kv::KeyFn keyField() {
  return [] { return kv::Value::str(std::string(kv::fieldRaw(1))); };
}

void openBig(bool shared, bool withIndex) {
  kv::resetTables();
  kv::setKeyCompiler([](const std::string&) { return keyField(); });
  kv::DBUSEAREA(true, "", dir() + "BIG.DBF", "", shared, false);
  if (withIndex) kv::DBSETINDEX(dir() + "BIG.NTX");
}

void makeIndex() {
  static bool made = false;
  if (made) return;
  made = true;
  makeTable();
  openBig(false, false);
  kv::DBCREATEIND(dir() + "BIG.NTX", "KEY", keyField());
  kv::resetTables();
}

void peakMemory(benchmark::State& state) {
  rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  state.counters["peak_MiB"] = double(ru.ru_maxrss) / 1024;
}

void BM_IndexBuild(benchmark::State& state) {
  makeTable();
  for (auto _ : state) {
    openBig(state.range(0), false);
    kv::DBCREATEIND(dir() + "BUILD.NTX", "KEY", keyField());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  peakMemory(state);
}

void BM_FullSkip(benchmark::State& state) {
  makeIndex();
  openBig(state.range(0), true);
  long n = 0;
  for (auto _ : state) {
    n = 0;
    for (kv::DBGOTOP(); !kv::DBEOF(); kv::DBSKIP(1)) ++n;
  }
  if (n != kRecords) state.SkipWithError("skip count differs");
  state.SetItemsProcessed(state.iterations() * n);
  peakMemory(state);
}

void BM_RandomSeek(benchmark::State& state) {
  makeIndex();
  openBig(state.range(0), true);
  std::mt19937 rng(7);
  std::vector<kv::Value> keys;
  for (int i = 0; i < 100000; ++i) keys.push_back(kv::Value::str(keyOf(long(rng() % kRecords))));
  long found = 0;
  for (auto _ : state) {
    found = 0;
    for (const auto& k : keys) found += kv::DBSEEK(k);
  }
  if (found != long(keys.size())) state.SkipWithError("a seek failed");
  state.SetItemsProcessed(state.iterations() * long(keys.size()));
  peakMemory(state);
}

void BM_LocateLast(benchmark::State& state) {
  makeIndex();
  openBig(state.range(0), false);
  std::string last = keyOf(shuffled().back());
  for (auto _ : state) {
    bool ok = kv::DBLOCATE([&] { return kv::fieldRaw(1) == last; });
    if (!ok || kv::RECNO() != kRecords) state.SkipWithError("locate missed");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  peakMemory(state);
}

void BM_OpenTableAndIndex(benchmark::State& state) {
  makeIndex();
  kv::resetTables();
  kv::setKeyCompiler([](const std::string&) { return keyField(); });
  for (auto _ : state) {
    kv::DBUSEAREA(true, "", dir() + "BIG.DBF", "", state.range(0), false);
    kv::DBSETINDEX(dir() + "BIG.NTX");
    benchmark::DoNotOptimize(kv::RECNO());
    kv::DBCLOSEALL();
  }
  peakMemory(state);
}

BENCHMARK(BM_IndexBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullSkip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomSeek)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocateLast)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTableAndIndex)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
