#include "platform/expr/memvars.h"

#include "platform/text.h"

#include <unordered_map>

namespace kv::expr {

namespace {
struct MemvarState {
  std::unordered_map<std::string, Value> vars;  // node-based: slots stay put
  uint64_t generation = 1;
};
MemvarState state;
}  // namespace

std::string memvarKey(std::string_view name) {
  return text::upper(name.substr(0, 10));
}

void setMemvar(std::string_view name, Value value) { state.vars[memvarKey(name)] = std::move(value); }

Value* findMemvar(std::string_view name) {
  auto it = state.vars.find(memvarKey(name));
  return it == state.vars.end() ? nullptr : &it->second;
}

void releaseMemvar(std::string_view name) {
  if (state.vars.erase(memvarKey(name))) ++state.generation;
}

void clearMemvars() {
  state.vars.clear();
  ++state.generation;
}

uint64_t memvarGeneration() { return state.generation; }

}  // namespace kv::expr
