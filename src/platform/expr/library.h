// The function library: built-in functions by name, looked up the way the
// runtime does (any letter case, ten significant characters, abbreviations down
// to four letters). Every function here is pure with respect to files.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/value.h"

namespace kv::expr {

using BuiltinFn = Value (*)(std::span<const Value> args);

struct Builtin {
  const char* name;
  BuiltinFn fn;
};

// Adds (or replaces) functions in the library.
void addBuiltins(std::span<const Builtin> fns);
// The function `name` stands for: an exact name first, then (for four letters
// or more) the shortest library name it abbreviates. nullptr when none.
const Builtin* findBuiltin(std::string_view name);

// Argument helpers for library functions: the n-th argument (0-based) or NIL.
inline const Value& arg(std::span<const Value> a, size_t n) {
  static const Value nil;
  return n < a.size() ? a[n] : nil;
}

// The library's groups, registered on first lookup.
void addStringFunctions();
void addNumberFunctions();
void addDateFunctions();
void addMiscFunctions();

}  // namespace kv::expr
