/*
 * Runs a browse one stabilization step at a time and polls the keyboard between the steps, so that
 * a key typed during a long repaint cuts it short, while movement keys go through one shared table
 * that refuses every key it does not know.
 */
#include "platform/browse/keyloop.h"

#include "platform/console/console.h"
#include "platform/console/keys.h"

namespace kv::browse {

namespace con = kv::console;

int stabilizeUntilKey(TBrowse& b) {
  con::DispBatch batch;
  while (!b.stabilize())
    if (int key = con::inkey()) return key;
  return 0;
}

int nextBrowseKey(TBrowse& b) {
  int key = stabilizeUntilKey(b);
  // The batch object of stabilizeUntilKey is already destroyed here, so the wait does not happen
  // inside an output batch.
  return key ? key : con::inkeyWait();
}

bool applyMoveKey(TBrowse& b, int key, MoveKeys keys) {
  const bool list = keys == MoveKeys::List;
  switch (key) {
    case con::K_DOWN: b.down(); return true;
    case con::K_UP: b.up(); return true;
    case con::K_PGDN: b.pageDown(); return true;
    case con::K_PGUP: b.pageUp(); return true;
    case con::K_CTRL_PGDN: b.goBottom(); return true;
    case con::K_CTRL_PGUP: b.goTop(); return true;
    case con::K_RIGHT: b.right(); return true;
    case con::K_LEFT: b.left(); return true;
    case con::K_HOME: list ? b.goTop() : b.home(); return true;
    case con::K_END: list ? b.goBottom() : b.end(); return true;
    case con::K_CTRL_HOME: if (list) return false; b.panHome(); return true;
    case con::K_CTRL_END: if (list) return false; b.panEnd(); return true;
    default: return false;
  }
}

}  // namespace kv::browse
