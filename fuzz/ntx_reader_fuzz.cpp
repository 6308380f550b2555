// Fuzzes an NTX index over a sound table: walks it both ways and seeks in it.
// Whatever key text and key size the header holds, the key is field K as a
// text of that size, so that the walk is reached without a matching key text.
#include "table_fuzz_common.h"

namespace {

size_t headerKeySize = 4;

kv::KeyFn keyOfHeaderSize(const std::string&) {
  return [] {
    std::string k = kv::FIELDGET(1).text();
    k.resize(headerKeySize, ' ');
    return kv::Value::str(k);
  };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzzsupport;
  setUp();
  kv::resetTables();
  kv::setKeyCompiler(keyOfHeaderSize);
  headerKeySize = size >= 16 ? size_t(data[14] | data[15] << 8) : 4;
  put("T.NTX", data, size);
  try {
    kv::DBUSEAREA(true, "", "T.DBF", "", true, true);
    kv::DBSETINDEX("T.NTX");
    long n = 0;
    for (kv::DBGOTOP(); !kv::DBEOF() && n < 5000; kv::DBSKIP(1)) ++n;
    n = 0;
    for (kv::DBGOBOTTOM(); !kv::BOF() && n < 5000; kv::DBSKIP(-1)) ++n;
    for (const char* k : {"1", "1010", "", "9999"}) kv::DBSEEK(kv::Value::str(k), true);
    kv::DBGOTO(7);
    kv::DBSKIP(1);
  } catch (const kv::RuntimeError&) {
  }
  kv::resetTables();
  return 0;
}
