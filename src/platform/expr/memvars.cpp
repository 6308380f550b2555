/*
 * Stores named variables in the evaluator state under normalised keys, with a generation counter
 * that tells holders of slot pointers when to look them up again.
 */
#include "platform/expr/memvars.h"

#include "platform/expr/state.h"
#include "platform/text.h"

namespace kv::expr {

std::string memvarKey(std::string_view name) {
  return text::upper(name.substr(0, 10));
}

void setMemvar(std::string_view name, Value value) { evaluatorState().memvars[memvarKey(name)] = std::move(value); }

Value* findMemvar(std::string_view name) {
  auto& vars = evaluatorState().memvars;
  auto it = vars.find(memvarKey(name));
  return it == vars.end() ? nullptr : &it->second;
}

void releaseMemvar(std::string_view name) {
  EvaluatorState& s = evaluatorState();
  // Only a real removal raises the generation; releasing an unknown name leaves cached slots
  // valid.
  if (s.memvars.erase(memvarKey(name))) ++s.memvarGeneration;
}

void clearMemvars() {
  EvaluatorState& s = evaluatorState();
  s.memvars.clear();
  ++s.memvarGeneration;
}

uint64_t memvarGeneration() { return evaluatorState().memvarGeneration; }

}  // namespace kv::expr
