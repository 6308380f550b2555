/*
 * Keeps the widgets' settings in one function-local static, built on first use; setters that
 * return a value give the old one, so a caller can put it back.
 */
#include "platform/widgets/get.h"
#include "platform/widgets/menuto.h"
#include "platform/widgets/state.h"

namespace kv::widgets {

WidgetState& state() {
  static WidgetState s;
  return s;
}

// Besides the switches this drops the alert sink, the waiting prompts and the active field
// pointer.
void resetWidgets() { state() = WidgetState{}; }

bool READINSERT(std::optional<bool> newValue) {
  bool old = state().insert;
  if (newValue) state().insert = *newValue;
  return old;
}

bool READEXIT(std::optional<bool> newValue) {
  bool old = state().exitAtEnds;
  if (newValue) state().exitAtEnds = *newValue;
  return old;
}

bool setScoreboard(bool on) {
  bool old = state().scoreboard;
  state().scoreboard = on;
  return old;
}

bool scoreboard() { return state().scoreboard; }

bool setWrap(bool on) {
  bool old = state().wrap;
  state().wrap = on;
  return old;
}

void setMessage(int row, bool center) {
  state().messageRow = row;
  state().messageCenter = center;
}

}  // namespace kv::widgets
