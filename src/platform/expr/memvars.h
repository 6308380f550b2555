// The table of named variables (PUBLIC/PRIVATE-like memvars) that expressions
// see after the fields of the current area. Names are case-insensitive and
// significant to ten characters. Arrays are shared references, so an array
// registered here and the owner's copy show the same rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/value.h"

namespace kv::expr {

// Creates or replaces the memvar `name`.
void setMemvar(std::string_view name, Value value);
// The memvar's slot, nullptr when there is none. Valid until it is released.
Value* findMemvar(std::string_view name);
void releaseMemvar(std::string_view name);
void clearMemvars();
// Raised whenever a memvar is released, so that cached slots can be checked.
uint64_t memvarGeneration();
// The name as the table keys it: upper case, at most ten characters.
std::string memvarKey(std::string_view name);

}  // namespace kv::expr
