// One table operation of the side-by-side benchmark, timed inside the process:
//   table_ops OP TABLE INDEX exclusive|shared
// OP is build (the index on KEY), skip (every record through the index), seek
// (100,000 keys that exist), scan (natural order, a condition true on no
// record) or run (100 times a SEEK, then skipping while the key matches: 1,000
// records each).
// Prints the answer the other runtime must give too, a tab, and the seconds.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/error.h"
#include "platform/expr/expr.h"
#include "platform/table/table.h"

namespace {

std::string keyOf(long i) {
  char k[16];
  std::snprintf(k, sizeof k, "K%07ld", i);
  return k;
}

std::string build(const std::string& index) {
  const kv::expr::Expression key = kv::expr::compile("KEY");
  kv::DBCREATEIND(index, "KEY", [key] { return key.evaluate(); });
  return std::to_string(kv::LASTREC());
}

std::string skipAll() {
  long n = 0;
  for (kv::DBGOTOP(); !kv::DBEOF(); kv::DBSKIP(1)) ++n;
  return std::to_string(n);
}

std::string seekMany() {
  long found = 0, sum = 0;
  for (long i = 1; i <= 100000; ++i) {
    if (kv::DBSEEK(kv::Value::str(keyOf(i * 7919 % 1000000)))) ++found;
    sum += kv::RECNO();
  }
  return std::to_string(found) + " " + std::to_string(sum);
}

std::string scanNone() {
  const kv::expr::Expression cond = kv::expr::compile("AMOUNT < 0");
  long n = 0;
  for (kv::DBGOTOP(); !kv::DBEOF(); kv::DBSKIP(1))
    if (cond.evaluate().logicalValue()) ++n;
  return std::to_string(n);
}

// 100 runs of 1,000 records: a SEEK of a 5-character prefix, then skipping
// while the key starts with it.
std::string filteredRuns() {
  long n = 0, sum = 0;
  for (long i = 1; i <= 100; ++i) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "K0%03ld", i * 7 % 1000);
    const kv::expr::Expression cond = kv::expr::compile(std::string("LEFT(KEY, 5) == '") + prefix + "'");
    for (kv::DBSEEK(kv::Value::str(prefix)); !kv::DBEOF() && cond.evaluate().logicalValue(); kv::DBSKIP(1)) {
      ++n;
      sum += kv::RECNO();
    }
  }
  return std::to_string(n) + " " + std::to_string(sum);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: table_ops build|skip|seek|scan|run TABLE INDEX exclusive|shared\n");
    return 1;
  }
  const std::string op = argv[1], table = argv[2], index = argv[3];
  const bool shared = std::string(argv[4]) == "shared";
  try {
    kv::expr::resetEvaluator();
    kv::expr::installIntoTableEngine();
    const auto start = std::chrono::steady_clock::now();
    kv::DBUSEAREA(true, "", table, "", shared, op != "build");
    if (op != "build" && op != "scan") kv::DBSETINDEX(index);
    const std::string answer = op == "build" ? build(index)
                               : op == "skip" ? skipAll()
                               : op == "seek" ? seekMany()
                               : op == "scan" ? scanNone()
                                              : filteredRuns();
    kv::DBCLOSEALL();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%s\t%.3f\n", answer.c_str(), took.count());
  } catch (const kv::RuntimeError& e) {
    std::fprintf(stderr, "table_ops: %s\n", e.description().c_str());
    return 1;
  }
  return 0;
}
