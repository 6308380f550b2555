/*
 * Keeps one process-wide display flag, colour until set, and passes its inverse to the alert box.
 */
#include "shell/model/display.h"

#include "platform/widgets/alert.h"

namespace kv::model {

namespace {
bool colorMode = true;
}

bool KVISCOLOR() { return colorMode; }
void KVISCOLOR(bool mode) {
  colorMode = mode;
  kv::widgets::setAlertMonochrome(!mode);
}

}  // namespace kv::model
