#include "shell/model/display.h"

namespace kv::model {

namespace {
bool colorMode = true;
}

bool KVISCOLOR() { return colorMode; }
void KVISCOLOR(bool mode) { colorMode = mode; }

}  // namespace kv::model
