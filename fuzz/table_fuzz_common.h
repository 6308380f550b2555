// Shared set-up for the table readers' fuzz targets: the engine works on memory
// files only, so an input costs no file system calls, and a small sound table
// pairs with fuzzed memo and index files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/error.h"
#include "platform/table/fileio.h"
#include "platform/table/table.h"

namespace fuzzsupport {

inline void put(const std::string& name, const uint8_t* data, size_t size) {
  kv::table::putMemoryFile(name, std::string(reinterpret_cast<const char*>(data), size));
}

// T.DBF: K C(4) and NOTE M, 16 records with keys 1000-1015 in a shuffled order;
// record r's memo field points at block r - 1 (record 1: no memo), so that an
// 8 KiB memo file reaches every memo.
inline std::string tableBytes() {
  const int count = 16, headerLen = 32 + 2 * 32 + 1, recordLen = 1 + 4 + 10;
  std::string t(size_t(headerLen), '\0');
  t[0] = '\x83', t[1] = 124, t[2] = 1, t[3] = 1;
  t[4] = char(count), t[8] = char(headerLen), t[10] = char(recordLen);
  t.replace(32, 1, "K"), t[32 + 11] = 'C', t[32 + 16] = 4;
  t.replace(64, 4, "NOTE"), t[64 + 11] = 'M', t[64 + 16] = 10;
  t[96] = '\x0D';
  for (int r = 1; r <= count; ++r) {
    char rec[32];
    std::snprintf(rec, sizeof rec, " %04d%10d", 1000 + (r * 7) % count, r - 1);
    t += rec;
  }
  return t + '\x1A';
}

// Memory files on and T.DBF in place; once per process.
inline void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  kv::table::useMemoryFiles(true);
  kv::table::putMemoryFile("T.DBF", tableBytes());
}

}  // namespace fuzzsupport
