// Fuzzes opening a DBF and reading every field of every record.
#include "table_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzzsupport;
  kv::resetTables();
  put("F.DBF", data, size);
  try {
    kv::DBUSEAREA(true, "", scratch() + "F.DBF", "", true, true);
    long n = 0;
    for (kv::DBGOTOP(); !kv::DBEOF() && n < 2000; kv::DBSKIP(1), ++n)
      for (int i = 1; i <= kv::FCOUNT(); ++i) {
        try {
          kv::FIELDGET(i);
        } catch (const kv::RuntimeError&) {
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
