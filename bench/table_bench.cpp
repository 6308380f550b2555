// Table engine figures on a generated table of 1,000,000 records (KEY C(8) in
// shuffled order, NAME C(30), AMOUNT N(12,2)) with an NTX on KEY: index build,
// full skip in key order, random seeks, a locate that matches only the last
// record, and opening table and index. Each runs with the table exclusive (0)
// and shared (1); peak memory is reported as a counter, and the memory that
// skips and seeks take is measured in a child process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/table/table.h"

namespace {

constexpr long kRecords = 1000000;

// The benchmark's files: a directory given by BENCH_DIR (kept), or a scratch
// directory of this process, removed when the process ends.
struct ScratchDir {
  std::string path;
  bool owned = false;
  ScratchDir() {
    if (const char* given = std::getenv("BENCH_DIR")) {
      path = given;
    } else {
      char tmpl[] = "/tmp/kvbench-XXXXXX";
      path = std::string(mkdtemp(tmpl)) + "/";
      owned = true;
    }
  }
  ~ScratchDir() {
    if (owned) std::filesystem::remove_all(path);
  }
};

const std::string& dir() {
  static ScratchDir d;
  return d.path;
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
    rec.assign(1, ' ');
    rec += keyOf(shuffled()[size_t(i)]);
    rec += name;
    rec += amount;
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

// Resident memory (KiB) of this process: current and peak.
std::pair<long, long> residentKiB() {
  std::ifstream in("/proc/self/status");
  long rss = 0, hwm = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmRSS:", 0) == 0) rss = std::stol(line.substr(6));
    if (line.rfind("VmHWM:", 0) == 0) hwm = std::stol(line.substr(6));
  }
  return {rss, hwm};
}

// Runs in a fresh process that did not build the files (see BM_SkipSeekMemory):
// opens table and index, skips the whole index, seeks 100,000 random keys and
// writes its resident memory before and after to the file named in the
// environment.
void memoryProbe(benchmark::State& state) {
  std::string spec = std::getenv("KV_BENCH_MEMORY_PROBE");  // shared:pages:out
  bool shared = spec[0] == '1';
  size_t pages = std::stoul(spec.substr(2));
  std::string out = spec.substr(spec.find(':', 2) + 1);
  for (auto _ : state) {
    auto before = residentKiB();
    openBig(shared, false);
    kv::setIndexCachePages(pages);
    kv::DBSETINDEX(dir() + "BIG.NTX");
    long n = 0;
    for (kv::DBGOTOP(); !kv::DBEOF(); kv::DBSKIP(1)) n += kv::fieldRaw(1).size() > 0;
    std::mt19937 rng(7);
    for (int i = 0; i < 100000; ++i) n += kv::DBSEEK(kv::Value::str(keyOf(long(rng() % kRecords))));
    auto after = residentKiB();
    std::ofstream(out) << before.first << ' ' << after.first << ' ' << after.second << ' ' << n << '\n';
  }
}

const bool probeRegistered = [] {
  if (std::getenv("KV_BENCH_MEMORY_PROBE")) benchmark::RegisterBenchmark("MemoryProbe", memoryProbe)->Iterations(1);
  return true;
}();

// Memory for skips and seeks, measured in a child process so that the index
// build of this one does not count. Argument 0/1: exclusive/shared; second
// argument: index cache pages (0 = the default budget).
void BM_SkipSeekMemory(benchmark::State& state) {
  makeIndex();
  char self[4096];
  ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
  if (len <= 0) return state.SkipWithError("cannot find this program");
  self[len] = 0;
  std::string out = dir() + "probe.txt";
  long before = 0, after = 0, hwm = 0, n = 0;
  for (auto _ : state) {
    std::string cmd = "KV_BENCH_MEMORY_PROBE=" + std::to_string(state.range(0)) + ":" +
                      std::to_string(state.range(1)) + ":" + out + " BENCH_DIR=" + dir() + " '" + self +
                      "' --benchmark_filter=MemoryProbe >/dev/null";
    if (std::system(cmd.c_str()) != 0) return state.SkipWithError("probe failed");
    std::ifstream(out) >> before >> after >> hwm >> n;
  }
  if (n != 2 * kRecords - kRecords + 100000) state.SkipWithError("probe skipped or sought wrongly");
  state.counters["rss_before_MiB"] = double(before) / 1024;
  state.counters["rss_after_MiB"] = double(after) / 1024;
  state.counters["peak_MiB"] = double(hwm) / 1024;
}

BENCHMARK(BM_IndexBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullSkip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomSeek)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocateLast)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTableAndIndex)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkipSeekMemory)->Args({0, 0})->Args({1, 0})->Args({1, 4096})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
