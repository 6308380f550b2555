// Fuzzes an NTX index over a sound table: walks it both ways and seeks in it.
#include "table_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzzsupport;
  makeTable();
  kv::resetTables();
  kv::setKeyCompiler(fieldKey);
  put("T.NTX", data, size);
  try {
    kv::DBUSEAREA(true, "", scratch() + "T.DBF", "", true, true);
    kv::DBSETINDEX(scratch() + "T.NTX");
    long n = 0;
    for (kv::DBGOTOP(); !kv::DBEOF() && n < 5000; kv::DBSKIP(1)) ++n;
    n = 0;
    for (kv::DBGOBOTTOM(); !kv::BOF() && n < 5000; kv::DBSKIP(-1)) ++n;
    for (const char* k : {"1", "1020", "", "9999"}) kv::DBSEEK(kv::Value::str(k), true);
    kv::DBGOTO(7);
    kv::DBSKIP(1);
  } catch (const kv::RuntimeError&) {
  }
  kv::resetTables();
  return 0;
}
