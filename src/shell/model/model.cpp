#include "shell/model/model.h"

#include <cstdio>

namespace kv::model {

std::vector<ActionKeyRow> defaultActionKeys() {
  return {
      {5, "Up-arrow", "<BROWSE>:up()"},       {24, "Down-arrow", "<BROWSE>:down()"},
      {1, "Home", "<BROWSE>:home()"},         {6, "End", "<BROWSE>:end()"},
      {19, "Left", "<BROWSE>:left()"},        {4, "Right", "<BROWSE>:right()"},
      {18, "PgUp", "<BROWSE>:pageUp()"},      {3, "PgDn", "<BROWSE>:pageDown()"},
      {29, "Ctrl-Home", "<BROWSE>:panHome()"}, {23, "Ctrl-End", "<BROWSE>:panEnd()"},
      {31, "Ctrl-PgUp", "<BROWSE>:goTop()"},  {30, "Ctrl-PgDn", "<BROWSE>:goBottom()"},
      {26, "Ctrl-Left", "<BROWSE>:panLeft()"}, {2, "Ctrl-Right", "<BROWSE>:panRight()"},
      {13, "Enter", "<EDIT>"},                {27, "Esc", "<QUIT>"},
  };
}

Design newDesign() {
  Design d;
  d.aActionKeys = defaultActionKeys();
  return d;
}

std::string defaultWindowColor(int b, bool colorDisplay) {
  if (!colorDisplay) return "W+/N";
  static const char* const backgrounds[] = {"R", "BG", "G", "RB", "GR", "B"};
  return std::string("W+/") + backgrounds[b % 6];
}

std::string twoPlace(int n) {
  if (n > 99 || n < -9) return "**";
  char buf[8];
  std::snprintf(buf, sizeof buf, "%2d", n);
  return buf;
}

std::string arrayColumnContents(int bb, int cc) {
  return "aArray[" + twoPlace(bb) + "][np[" + twoPlace(bb) + "]][" + twoPlace(cc) + "]";
}

}  // namespace kv::model
