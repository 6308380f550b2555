// Fuzzes the expression compiler and a trial evaluation: any input must end in
// a value or a kv::RuntimeError, never a crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/expr/expr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  kv::expr::catchError([&] {
    kv::expr::Expression e = kv::expr::compile(text);
    e.evaluate();
  });
  kv::expr::typeOf(text);
  kv::expr::resetEvaluator();
  return 0;
}
