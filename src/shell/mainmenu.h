// The program's menu tree: the eight pads, their hot keys and entry lists, each
// entry calling the designer with its command code.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/menu.h"

namespace kv::shell {

struct MainMenu {
  std::vector<std::string> bar;
  std::vector<HotKey> hotKeys;
  std::vector<EntryList> entries;
};

// Builds the tree. `designer` carries out a command code; entries marked as
// giving the key store the designer's answer in `currentKey` (so Quit confirmed
// ends the main loop).
MainMenu buildMainMenu(std::function<int(int)> designer, int& currentKey);

// The keys that go back to 25 lines while a 43- or 50-line screen does not fit
// the terminal, as lines for the small-window notice; none for 25 rows.
std::vector<std::string> backTo25LinesHint(int rows);

// Pad (1-based) whose hot key is `key`, 0 for any other key.
int hotKeyPad(const MainMenu& menu, int key);

}  // namespace kv::shell
