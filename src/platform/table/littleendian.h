// The little-endian 16- and 32-bit integers of DBF, DBT and NTX headers, read
// from and written to byte buffers, and big-endian words for comparing keys.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace kv::table {

inline uint16_t u16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t u32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
// Eight bytes as a big-endian word: compares as the bytes do under memcmp.
inline uint64_t be64(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return std::endian::native == std::endian::little ? __builtin_bswap64(v) : v;
}
inline void put16(char* p, unsigned v) { p[0] = char(v & 0xFF), p[1] = char(v >> 8 & 0xFF); }
inline void put32(char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = char(v >> (8 * i) & 0xFF);
}

}  // namespace kv::table
