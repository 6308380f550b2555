// Turns the bytes a terminal sends into the console's key codes: plain and UTF-8
// characters (as code page 437 bytes), control keys, and the escape sequences of
// xterm, tmux, rxvt and the Linux console (CSI and SS3 forms with their modifier
// parameters). Pure: it sees only bytes, so tests need no terminal.
#pragma once

#include <cstddef>
#include <string_view>

namespace kv::console {

struct DecodedKey {
  enum Status { Key, Ignored, NeedMore };
  Status status = NeedMore;
  int key = 0;        // the key code when status is Key
  size_t length = 0;  // bytes used (Key) or dropped (Ignored)
};

// Decodes the first key at the start of input. When `final` is false, input that
// may be the beginning of a longer sequence gives NeedMore; when true (no more
// bytes came in time) what is there is taken as it is: a lone Esc is the Esc key
// and a cut-off sequence is dropped. Unknown or unwanted sequences are Ignored as
// a whole, so they never turn into stray keys.
DecodedKey decodeKey(std::string_view input, bool final);

}  // namespace kv::console
