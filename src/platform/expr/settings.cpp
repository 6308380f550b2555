/*
 * Forwards to the evaluator's shared state and stores nothing itself.
 */
#include "platform/expr/settings.h"

#include "platform/expr/state.h"

namespace kv::expr {

Settings& settings() { return evaluatorState().settings; }

}  // namespace kv::expr
