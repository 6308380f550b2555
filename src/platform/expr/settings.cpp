#include "platform/expr/settings.h"

namespace kv::expr {

namespace {
Settings current;
}

Settings& settings() { return current; }

void resetSettings() { current = Settings{}; }

}  // namespace kv::expr
