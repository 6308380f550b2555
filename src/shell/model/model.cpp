/*
 * Supplies a new design's starting values and the text forms of window colours and array-column
 * expressions. Every number in such an expression goes through one two-place formatter, which
 * fixes its width.
 */
#include "shell/model/model.h"

#include <cstdio>

#include "platform/console/keys.h"

namespace kv::model {

namespace con = kv::console;

std::vector<ActionKeyRow> defaultActionKeys() {
  return {
      {con::K_UP, "Up-arrow", "<BROWSE>:up()"},
      {con::K_DOWN, "Down-arrow", "<BROWSE>:down()"},
      {con::K_HOME, "Home", "<BROWSE>:home()"},
      {con::K_END, "End", "<BROWSE>:end()"},
      {con::K_LEFT, "Left", "<BROWSE>:left()"},
      {con::K_RIGHT, "Right", "<BROWSE>:right()"},
      {con::K_PGUP, "PgUp", "<BROWSE>:pageUp()"},
      {con::K_PGDN, "PgDn", "<BROWSE>:pageDown()"},
      {con::K_CTRL_HOME, "Ctrl-Home", "<BROWSE>:panHome()"},
      {con::K_CTRL_END, "Ctrl-End", "<BROWSE>:panEnd()"},
      {con::K_CTRL_PGUP, "Ctrl-PgUp", "<BROWSE>:goTop()"},
      {con::K_CTRL_PGDN, "Ctrl-PgDn", "<BROWSE>:goBottom()"},
      {con::K_CTRL_LEFT, "Ctrl-Left", "<BROWSE>:panLeft()"},
      {con::K_CTRL_RIGHT, "Ctrl-Right", "<BROWSE>:panRight()"},
      {con::K_ENTER, "Enter", "<EDIT>"},
      {con::K_ESC, "Esc", "<QUIT>"},
  };
}

Design newDesign() {
  Design d;
  d.aActionKeys = defaultActionKeys();
  return d;
}

// On a colour display, window 1 gets BG, window 5 gets B and window 6 wraps round to R; b must not
// be negative.
std::string defaultWindowColor(int b, bool colorDisplay) {
  if (!colorDisplay) return "W+/N";
  static const char* const backgrounds[] = {"R", "BG", "G", "RB", "GR", "B"};
  return std::string("W+/") + backgrounds[b % 6];
}

std::string twoPlace(int n) {
  // Numbers that need a third character become two asterisks, so the width holds; 7 gives a blank
  // and 7.
  if (n > 99 || n < -9) return "**";
  char buf[8];
  std::snprintf(buf, sizeof buf, "%2d", n);
  return buf;
}

// Window 3, element 12 gives aArray[ 3][np[ 3]][12].
std::string arrayColumnContents(int bb, int cc) {
  return "aArray[" + twoPlace(bb) + "][np[" + twoPlace(bb) + "]][" + twoPlace(cc) + "]";
}

}  // namespace kv::model
