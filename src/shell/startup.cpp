#include "shell/startup.h"

namespace kv::shell {

int runKestrovane(int, char**) { return 0; }

}  // namespace kv::shell
