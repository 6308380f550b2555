// What every key loop over a browse shares: bringing the browse to a stable
// display while no key waits, and the movement keys. The dialogs that browse
// rows (file picker, action keys, kvdb browse) keep only the keys that differ.
#pragma once

#include "platform/browse/tbrowse.h"

namespace kv::browse {

// Stabilizes b in one output batch until it is stable or a key is waiting.
// Returns the waiting key (taken from the keyboard) or 0 when b became stable.
int stabilizeUntilKey(TBrowse& b);
// The next key for a loop over b: the key that cut the stabilization short,
// else one waited for on the stable display.
int nextBrowseKey(TBrowse& b);

// How the movement keys act: as the runtime's TBrowse keys (Home/End move to
// the first/last column, Ctrl-Home/End pan, Ctrl-PgUp/PgDn go top/bottom) or as
// in a list of rows (Home and Ctrl-PgUp go to the top row, End and Ctrl-PgDn to
// the bottom, Left and Right to the neighbouring column).
enum class MoveKeys { Table, List };
// Applies a movement key to b; false, doing nothing, for any other key.
bool applyMoveKey(TBrowse& b, int key, MoveKeys keys);

}  // namespace kv::browse
