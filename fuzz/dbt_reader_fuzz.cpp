// Fuzzes reading memo texts from a damaged DBT beside a sound table.
#include "table_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzzsupport;
  setUp();
  kv::resetTables();
  put("T.DBT", data, size);
  try {
    kv::DBUSEAREA(true, "", "T.DBF", "", true, true);
    for (kv::DBGOTOP(); !kv::DBEOF(); kv::DBSKIP(1)) {
      try {
        kv::FIELDGET(2);
      } catch (const kv::RuntimeError&) {
      }
    }
  } catch (const kv::RuntimeError&) {
  }
  kv::resetTables();
  return 0;
}
