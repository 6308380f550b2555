// Evaluator benchmarks over an open table of 1,000,000 records: a compiled
// comparison, a compiled TRANSFORM, and a filter scan whose condition is true
// on no record. Baselines in the same run: the scan with a native condition,
// and a native comparison of the raw field bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/expr/expr.h"
#include "platform/table/table.h"

namespace {

// Times compiled expressions against hand-written C++ on the same open table. The first benchmark
// to run writes the file and opens it, and the later ones reuse both, so they share one work area
// and its record pointer. The single-record benchmarks therefore position themselves before
// timing, and compilation stays outside every loop, leaving only evaluation to be measured.
constexpr long kRecords = 1000000;

// Writes CUSTNO C(6), AMOUNT N(10,2) records straight to a DBF file.
std::string makeTable() {
  static std::string path;
  if (!path.empty()) return path;
  path = (std::filesystem::temp_directory_path() / ("kv_expr_bench_" + std::to_string(getpid()) + ".dbf")).string();
  // Registered after path was constructed, so at exit it runs before path is destroyed and can
  // still read the name.
  std::atexit([] { std::remove(path.c_str()); });
  // 17 bytes a record (deletion flag, 6, 10) and 97 of header; both must match what is written
  // below.
  const int recLen = 1 + 6 + 10, headLen = 32 + 2 * 32 + 1;
  std::string h(32, '\0');
  h[0] = 0x03;
  h[1] = 124;
  h[2] = 1;
  h[3] = 1;
  uint32_t n = kRecords;
  // Copies the host's byte order, so the header is right only on a little-endian machine, as DBF
  // stores its numbers low byte first.
  std::memcpy(&h[4], &n, 4);
  uint16_t hl = headLen, rl = recLen;
  std::memcpy(&h[8], &hl, 2);
  std::memcpy(&h[10], &rl, 2);
  auto field = [](const char* name, char type, int len, int dec) {
    std::string f(32, '\0');
    std::memcpy(&f[0], name, std::strlen(name));
    f[11] = type;
    f[16] = static_cast<char>(len);
    f[17] = static_cast<char>(dec);
    return f;
  };
  h += field("CUSTNO", 'C', 6, 0) + field("AMOUNT", 'N', 10, 2) + "\x0D";
  FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(h.data(), 1, h.size(), out);
  char rec[32];
  for (long i = 0; i < kRecords; ++i) {
    // Fills exactly recLen bytes, the leading blank being the deletion flag. The modulo keeps
    // CUSTNO within six digits (2000 to 901999), and AMOUNT peaks at 12498.75, so neither field
    // overflows.
    std::snprintf(rec, sizeof rec, " %-6ld%10.2f", 2000 + i % 900000, (i % 10000) * 1.25);
    std::fwrite(rec, 1, recLen, out);
  }
  std::fputc(0x1A, out);
  std::fclose(out);
  return path;
}

void openTable() {
  static bool done = false;
  if (done) return;
  done = true;
  kv::expr::installIntoTableEngine();
  kv::DBUSEAREA(false, "", makeTable(), "CUST", true, true);
}

void BM_CompareCompiled(benchmark::State& state) {
  openTable();
  // Record 500 has i = 499, hence CUSTNO 2499 and AMOUNT 623.75; the comparison with '1000'
  // already differs at the first character.
  kv::DBGOTO(500);
  kv::expr::Expression e = kv::expr::compile("CUSTNO = '1000'");
  for (auto _ : state) benchmark::DoNotOptimize(e.test());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompareCompiled);

void BM_CompareNativeBaseline(benchmark::State& state) {
  openTable();
  kv::DBGOTO(500);
  int pos = kv::FIELDPOS("CUSTNO");
  for (auto _ : state) {
    std::string_view raw = kv::fieldRaw(pos);
    // The size test keeps memcmp from reading past a short field.
    benchmark::DoNotOptimize(raw.size() >= 4 && std::memcmp(raw.data(), "1000", 4) == 0);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompareNativeBaseline);

void BM_TransformCompiled(benchmark::State& state) {
  openTable();
  kv::DBGOTO(500);
  kv::expr::Expression e = kv::expr::compile("TRANSFORM(AMOUNT, \"@E 999,999.99\")");
  for (auto _ : state) benchmark::DoNotOptimize(e.evaluate());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TransformCompiled);

void BM_FilterScanCompiled(benchmark::State& state) {
  openTable();
  kv::expr::Expression e = kv::expr::compile("CUSTNO = '1000'");
  for (auto _ : state) benchmark::DoNotOptimize(kv::DBLOCATE([&] { return e.test(); }));
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_FilterScanCompiled)->Unit(benchmark::kMillisecond);

void BM_FilterScanNativeBaseline(benchmark::State& state) {
  openTable();
  // False on each record, so the scan runs to the end and shows the cost of walking the table
  // without an expression.
  for (auto _ : state) benchmark::DoNotOptimize(kv::DBLOCATE([] { return false; }));
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_FilterScanNativeBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
