#include "platform/expr/library.h"

#include "platform/text.h"

#include <map>

namespace kv::expr {

namespace {
struct LibraryState {
  std::map<std::string, Builtin> fns;  // keyed by the ten-character upper name
  bool loaded = false;
};
LibraryState state;

std::string key(std::string_view name) {
  return text::upper(name.substr(0, 10));
}

void loadStandard() {
  if (state.loaded) return;
  state.loaded = true;
  addStringFunctions();
  addNumberFunctions();
  addDateFunctions();
  addMiscFunctions();
}
}  // namespace

void addBuiltins(std::span<const Builtin> fns) {
  loadStandard();
  for (const Builtin& b : fns) state.fns[key(b.name)] = b;
}

const Builtin* findBuiltin(std::string_view name) {
  loadStandard();
  std::string k = key(name);
  auto it = state.fns.find(k);
  if (it != state.fns.end()) return &it->second;
  if (k.size() < 4) return nullptr;
  const Builtin* best = nullptr;
  size_t bestLen = 0;
  for (auto p = state.fns.lower_bound(k); p != state.fns.end() && p->first.compare(0, k.size(), k) == 0; ++p) {
    if (!best || p->first.size() < bestLen) {
      best = &p->second;
      bestLen = p->first.size();
    }
  }
  return best;
}

}  // namespace kv::expr
