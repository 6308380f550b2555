// Fuzzes opening a DBF and reading every field of its first 256 records (a
// field that failed once, such as a memo without its memo file, is read raw
// only from then on: the failure path is the same for every record).
#include <vector>

#include "table_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzzsupport;
  setUp();
  kv::resetTables();
  put("F.DBF", data, size);
  try {
    kv::DBUSEAREA(true, "", "F.DBF", "", true, true);
    std::vector<bool> failed(size_t(kv::FCOUNT()) + 1);
    long n = 0;
    for (kv::DBGOTOP(); !kv::DBEOF() && n < 256; kv::DBSKIP(1), ++n)
      for (int i = 1; i <= kv::FCOUNT(); ++i) {
        if (!failed[size_t(i)]) {
          try {
            kv::FIELDGET(i);
          } catch (const kv::RuntimeError&) {
            failed[size_t(i)] = true;
          }
        }
        kv::fieldRaw(i);
      }
    kv::DBGOBOTTOM();
    kv::DBSKIP(-3);
  } catch (const kv::RuntimeError&) {
  }
  kv::resetTables();
  return 0;
}
