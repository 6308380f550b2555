#include "platform/expr/state.h"

namespace kv::expr {

EvaluatorState& evaluatorState() {
  static EvaluatorState s;
  return s;
}

void resetEvaluator() {
  EvaluatorState& s = evaluatorState();
  // The function table stays: compiled code holds pointers into it. The memvar
  // generation only grows, so that no cached slot survives the reset.
  const uint64_t generation = s.memvarGeneration + 1;
  std::map<std::string, Builtin> functions = std::move(s.functions);
  const bool loaded = s.standardLoaded;
  s = EvaluatorState{};
  s.memvarGeneration = generation;
  s.functions = std::move(functions);
  s.standardLoaded = loaded;
  setDataSource(nullptr);
}

}  // namespace kv::expr
