// The pull-down menu engine: a bar of pads on a framed box, one pull-down list
// per pad, hot keys that select pads, context help on F1. Each entry carries its
// own action; the engine only draws, navigates, shows help and runs actions.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kv::shell {

struct MenuEntry {
  std::string text;               // empty: a separator line
  std::function<bool()> action;   // its answer: stay in the menu (true) or leave
  bool runAfterClosing = true;    // true: the menu is removed before the action runs
  std::string helpKey;            // topic F1 shows for this entry
};
using EntryList = std::vector<MenuEntry>;

struct HotKey {
  std::string label;
  int key = 0;
};

// Pad (1-based) whose hot key is `key`, 0 for any other key.
int padOfHotKey(const std::vector<HotKey>& hotKeys, int key);

// Appends {text, action, flag, help key} to the list; answers true.
bool ADDSUB(EntryList& entries, std::string text, std::function<bool()> action,
            bool runAfterClosing, std::string helpKey);

// Runs the bar until it is left; pad (1-based, 0 = 1) is opened first; row is the
// bar's top frame line. Restores the rows it covered and the cursor. Answers true.
bool RKMENU(const std::vector<std::string>& bar, const std::vector<HotKey>& hotKeys,
            const std::vector<EntryList>& entries, int pad = 1, int row = 0);

// Answers of SUBMENU besides the keys Right (4), Left (19) and Esc (27).
constexpr int kMenuLeave = 500;     // an entry ran in place and asked to leave
constexpr int kMenuRunAfter = 501;  // an entry was chosen to run after closing
// Runs one pull-down at (top, left) of the given text width; `current` is the
// 1-based current entry, updated. Answers 0 at once for a list without pull-down.
int SUBMENU(const EntryList& entries, int top, int left, int width, int& current);

// The context-help handler F1 and the " Help " pad call with a help key.
void setHelpHandler(std::function<void(const std::string&)> handler);
void showHelp(const std::string& helpKey);

}  // namespace kv::shell
