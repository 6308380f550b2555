// Shared set-up for the table readers' fuzz targets: a scratch directory per
// process, a small table to pair with fuzzed memo and index files, and a key
// compiler for plain field names.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/error.h"
#include "platform/table/table.h"

namespace fuzzsupport {

inline const std::string& scratch() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/kvfuzz-XXXXXX";
    return std::string(mkdtemp(tmpl)) + "/";
  }();
  return dir;
}

inline void put(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream(scratch() + name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// T.DBF: K C(4) and NOTE M, 40 records, memo fields pointing at blocks 0..39.
inline void makeTable() {
  static bool made = false;
  if (made) return;
  made = true;
  kv::resetTables();
  kv::DBCREATE(scratch() + "T.DBF", {{"K", 'C', 4, 0}, {"NOTE", 'M', 10, 0}});
  kv::DBUSEAREA(true, "", scratch() + "T.DBF", "", false, false);
  for (int i = 0; i < 40; ++i) {
    kv::DBAPPEND();
    kv::FIELDPUT(1, kv::Value::str(std::to_string(1000 + (i * 17) % 40)));
  }
  kv::DBCLOSEALL();
  // Point record r's memo at block r - 1 by patching the stored digits.
  std::fstream f(scratch() + "T.DBF", std::ios::binary | std::ios::in | std::ios::out);
  for (int r = 1; r <= 40; ++r) {
    std::string digits = std::to_string(r - 1);
    f.seekp(32 * 3 + 1 + (r - 1) * 15 + 5 + 10 - std::streamoff(digits.size()));
    f.write(digits.data(), std::streamsize(digits.size()));
  }
}

inline kv::KeyFn fieldKey(const std::string& text) {
  std::string name = text.substr(text.find("->") == std::string::npos ? 0 : text.find("->") + 2);
  return [name] { return kv::FIELDGET(kv::FIELDPOS(name)); };
}

}  // namespace fuzzsupport
