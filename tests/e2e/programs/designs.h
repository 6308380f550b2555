// The designs whose generated programs are proven, in one list: each is built in
// the designer (on a memory terminal, over a copy of the demo tables) by creating
// its windows as a user does and then setting what the design model holds on
// the records, browse objects and columns directly. A new design is one entry.
#pragma once

#include <string>
#include <vector>

namespace kv::e2e {

// One action key pressed in the program, with the designer key whose preview it
// must match (0: the preview stays as it was).
struct ActionStep {
  std::string name;
  std::vector<std::string> programKeys;  // tmux key names
  int designerKey = 0;
};

struct DesignCase {
  std::string name;
  int rows = 25;
  void (*build)();  // builds the design in the designer's current (empty) design
  std::vector<ActionStep> actions;
};

const std::vector<DesignCase>& provenDesigns();

// Redraws every window of the design in layer order and makes `browseNumber`
// current, drawn on top and highlighted: the preview a user sees after stepping
// to that window.
void showDesign(int browseNumber);

// Browse numbers of the bottom-most and the top-most window.
int bottomWindow();
int topWindow();

}  // namespace kv::e2e
