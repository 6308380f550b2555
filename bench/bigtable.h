// The large table the benchmarks browse: a dBASE III table NAME C20, CITY
// C15, AMT N10.2, JOINED D, ACTIVE L of any number of records, written in bulk
// (the engine's record-at-a-time append would dominate the set-up). Names are
// "Customer nnnnnnn" in an order that differs from the record order.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>

namespace bigtable {

inline void put16(std::string& s, int v) { s += char(v & 0xFF), s += char((v >> 8) & 0xFF); }
inline void put32(std::string& s, long v) {
  for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}

inline void writeBigTable(const std::string& path, long records) {
  struct F {
    const char* name;
    char type;
    int len, dec;
  } fields[] = {{"NAME", 'C', 20, 0}, {"CITY", 'C', 15, 0}, {"AMT", 'N', 10, 2},
                {"JOINED", 'D', 8, 0}, {"ACTIVE", 'L', 1, 0}};
  const int nf = 5, recLen = 1 + 20 + 15 + 10 + 8 + 1, headLen = 32 + 32 * nf + 1;
  std::string h;
  h += char(0x03), h += char(99), h += char(1), h += char(1);
  put32(h, records);
  put16(h, headLen);
  put16(h, recLen);
  h.append(20, '\0');
  for (const F& f : fields) {
    std::string name(f.name);
    name.resize(11, '\0');
    h += name;
    h += f.type;
    h.append(4, '\0');
    h += char(f.len), h += char(f.dec);
    h.append(14, '\0');
  }
  h += char(0x0D);
  std::ofstream out(path, std::ios::binary);
  out << h;
  const char* cities[] = {"Portland", "Salem", "Austin", "Boulder", "Madison", "Dayton"};
  std::string rec;
  char buf[64];
  for (long i = 0; i < records; ++i) {
    long key = (i * 7919) % records;  // index order differs from record order
    rec.assign(" ");
    std::snprintf(buf, sizeof buf, "Customer %07ld", key);
    std::string name = buf;
    name.resize(20, ' ');
    std::string city = cities[i % 6];
    city.resize(15, ' ');
    std::snprintf(buf, sizeof buf, "%10.2f", (i % 100000) / 4.0);
    rec += name + city + buf;
    std::snprintf(buf, sizeof buf, "%04ld%02ld%02ld", 1990 + i % 30, 1 + i % 12, 1 + i % 28);
    rec += buf;
    rec += (i % 2) ? 'T' : 'F';
    out << rec;
  }
  out << char(0x1A);
}

}  // namespace bigtable
