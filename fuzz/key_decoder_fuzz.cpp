// Fuzzes the terminal key decoder over arbitrary byte streams, checking its
// contract at every step: a decoded or dropped key uses at least one byte and no
// more than there are, NeedMore comes only while more bytes may follow, and with
// no more bytes to come every input decodes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/console/key_decoder.h"

using kv::console::DecodedKey;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    DecodedKey k = kv::console::decodeKey(input, false);
    if (k.status == DecodedKey::NeedMore) k = kv::console::decodeKey(input, true);
    if (k.status == DecodedKey::NeedMore || k.length == 0 || k.length > input.size()) __builtin_trap();
    input.remove_prefix(k.length);
  }
  return 0;
}
