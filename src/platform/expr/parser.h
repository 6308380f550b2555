// Turns expression text into a node tree in one pass (recursive descent over
// the runtime's operator levels). Nesting deeper than a fixed limit is refused
// so that neither compiling nor evaluating can exhaust the stack.
#pragma once

#include <string_view>

#include "platform/expr/node.h"

namespace kv::expr {

struct ParseResult {
  NodePtr root;
  bool callsUnknown = false;  // some call names no library function
};

// Parses a comma list of expressions; throws "Syntax error" (1449, "&").
ParseResult parseExpression(std::string_view text);

constexpr int kMaxNesting = 150;

}  // namespace kv::expr
