// A design file as readable text, for reviewing and diffing designs: one line
// "key = value" per setting, keys naming their place (window.2.column.3.heading),
// tables, action keys, windows and columns in file order. Texts are quoted with
// bytes outside printable ASCII written as \xHH, so the dump is plain ASCII and
// an unset value ("unset") differs from an empty one ("").
#pragma once

#include <string>
#include <string_view>

#include "persist/designfile.h"

namespace kv::persist {

// The whole dump, each line ending in "\n". The same design always gives the
// same text.
std::string dumpDesign(const SavedDesign& design);

// A text in the dump's quoted form.
std::string quotedText(std::string_view text);

}  // namespace kv::persist
