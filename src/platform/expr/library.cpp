/*
 * Keeps built-in functions in the evaluator state's table under upper-case ten-character keys, and
 * fills that table on first use.
 */
#include "platform/expr/library.h"

#include "platform/expr/state.h"
#include "platform/text.h"

namespace kv::expr {

namespace {
std::string key(std::string_view name) {
  return text::upper(name.substr(0, 10));
}

void loadStandard() {
  EvaluatorState& s = evaluatorState();
  if (s.standardLoaded) return;
  // Set before the groups load: one that registers through addBuiltins comes back here and must
  // return at once.
  s.standardLoaded = true;
  addStringFunctions();
  addNumberFunctions();
  addDateFunctions();
  addMiscFunctions();
}
}  // namespace

void addBuiltins(std::span<const Builtin> fns) {
  loadStandard();
  for (const Builtin& b : fns) evaluatorState().functions[key(b.name)] = b;
}

const Builtin* findBuiltin(std::string_view name) {
  loadStandard();
  std::string k = key(name);
  const auto& fns = evaluatorState().functions;
  auto it = fns.find(k);
  if (it != fns.end()) return &it->second;
  if (k.size() < 4) return nullptr;
  const Builtin* best = nullptr;
  size_t bestLen = 0;
  // Keys sharing a prefix are neighbours, so the scan stops at the first mismatch; equal lengths
  // keep the earlier key.
  for (auto p = fns.lower_bound(k); p != fns.end() && p->first.compare(0, k.size(), k) == 0; ++p) {
    if (!best || p->first.size() < bestLen) {
      best = &p->second;
      bestLen = p->first.size();
    }
  }
  return best;
}

}  // namespace kv::expr
