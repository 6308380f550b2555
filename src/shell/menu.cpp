/*
 * Runs a pull-down menu as two nested loops over shared state. The outer loop holds the current
 * pad and entry and draws the bar; while a list is pulled down, it lets the inner loop run that
 * list and treats its answer as if it were a key. The inner loop moves within the list, shows help
 * and runs in-place actions itself, handing back only what concerns the bar. An entry chosen from
 * a list to run after closing is started last, once the covered rows and the cursor are back.
 */
#include "shell/menu.h"

#include <algorithm>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/text.h"
#include "shell/model/display.h"
#include "shell/model/model.h"

namespace kv::shell {

namespace con = kv::console;

namespace {

// Empty until setHelpHandler is called; until then showHelp does nothing.
std::function<void(const std::string&)> helpHandler;

con::Attr frameColor() { return con::firstPair(model::byMode("W/B", "W/N")); }
con::Attr itemColor() { return con::firstPair(model::byMode("W+/B", "W/N")); }
con::Attr labelColor() { return con::firstPair(model::byMode("W/B", "W/N")); }
con::Attr currentColor() { return con::firstPair("N/W"); }

// An entry without text at the head of the list marks a pad with no pull-down: Enter on the pad
// runs that entry at once.
bool hasPullDown(const EntryList& entries) { return !entries.empty() && !entries.front().text.empty(); }

int longestText(const EntryList& entries) {
  size_t w = 0;
  for (const auto& e : entries) w = std::max(w, e.text.size());
  return static_cast<int>(w);
}

void drawFrame(int top, int left, int bottom, int right) {
  con::dispBox(top, left, bottom, right, model::kSingleFrame + " ", frameColor());
}

// The next entry with text from k in direction step, wrapping around.
int nextWithText(const EntryList& entries, int k, int step) {
  // Positions are 1-based: with five entries, k 1 and step -1 give (0 - 1 + 5) % 5 + 1 = 5. Adding
  // n keeps the remainder from going negative. After n steps a lone entry with text has come back
  // to itself.
  int n = static_cast<int>(entries.size());
  for (int i = 0; i < n; ++i) {
    k = (k - 1 + step + n) % n + 1;
    if (!entries[k - 1].text.empty()) return k;
  }
  return k;
}

// Only the typed letter is raised to upper case, so an entry matches when its text begins with
// that capital; the first match from the top wins.
int entryStartingWith(const EntryList& entries, char letter) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (!entries[i].text.empty() && entries[i].text[0] == text::upper(letter)) return static_cast<int>(i) + 1;
  return 0;
}

bool isLetterKey(int key) { return text::isLetter(key & 0xFF); }

// Lays out the pads: column of each, from column 2 on, one apart.
std::vector<int> padColumns(const std::vector<std::string>& bar) {
  // Pads of 6 and 8 characters start at columns 2 and 9, and a third would start at 18.
  std::vector<int> cols;
  int c = 2;
  for (const auto& pad : bar) {
    cols.push_back(c);
    c += static_cast<int>(pad.size()) + 1;
  }
  return cols;
}

struct BarState {
  const std::vector<std::string>& bar;
  const std::vector<HotKey>& hotKeys;
  const std::vector<EntryList>& entries;
  std::vector<int> cols;
  int row;
  int pad;
  // Stays true across Left and Right, so the next pad's list opens at once; Esc clears it, Enter
  // or Down sets it again.
  bool pulled = true;
  int entry = 1;

  int padCount() const { return static_cast<int>(bar.size()); }
  const EntryList& padEntries() const { return entries[pad - 1]; }
  void drawPad(int p, con::Attr attr) const { con::dispOutAt(row + 1, cols[p - 1], bar[p - 1], attr); }

  void drawBar(int bottom) const {
    drawFrame(row, 0, bottom, con::maxCol());
    for (int p = 1; p <= padCount(); ++p) drawPad(p, itemColor());
    for (size_t i = 0; i < hotKeys.size() && i < bar.size(); ++i) {
      // Centres the label under its pad: a 5-character label under an 8-character pad at column 9
      // gives 9 + 4 - 2.5 = 10.5, cut to 10.
      double at = cols[i] + bar[i].size() / 2.0 - hotKeys[i].label.size() / 2.0;
      con::dispOutAt(row + 2, static_cast<int>(at), hotKeys[i].label, labelColor());
    }
  }

  // Acts on one key; answers false when the bar is to be left.
  bool act(int key) {
    switch (key) {
      case con::K_RIGHT:
        if (pad < padCount()) ++pad, entry = 1;
        return true;
      case con::K_LEFT:
        if (pad > 1) --pad, entry = 1;
        return true;
      case kMenuLeave:
      case kMenuRunAfter:
        return false;
      case con::K_ESC:
        // The first Esc only closes the list and stays on the bar; the next one, or Esc on a pad
        // without a list, leaves.
        if (pulled && hasPullDown(padEntries())) {
          pulled = false;
          entry = 1;
          return true;
        }
        return false;
      case con::K_ENTER:
        // SUBMENU handles Enter itself while a list is down, so this runs the entry of a pad that
        // has none. With the list closed, Enter only pulls it down.
        if (pulled || !hasPullDown(padEntries())) {
          if (entry > static_cast<int>(padEntries().size())) return true;  // a pad without entries
          const auto& e = padEntries()[entry - 1];
          return e.action ? e.action() : true;
        }
        pulled = true;
        return true;
      case con::K_DOWN:
        pulled = true;
        return true;
      default:
        if (int p = padOfHotKey(hotKeys, key)) pad = p;
        return true;
    }
  }
};

}  // namespace

int padOfHotKey(const std::vector<HotKey>& hotKeys, int key) {
  for (size_t i = 0; i < hotKeys.size(); ++i)
    if (hotKeys[i].key == key) return static_cast<int>(i) + 1;
  return 0;
}

bool ADDSUB(EntryList& entries, std::string text, std::function<bool()> action, bool runAfterClosing,
            std::string helpKey) {
  entries.push_back(MenuEntry{std::move(text), std::move(action), runAfterClosing, std::move(helpKey)});
  return true;
}

int SUBMENU(const EntryList& entries, int top, int left, int width, int& current) {
  if (!hasPullDown(entries)) return 0;
  int n = static_cast<int>(entries.size());
  // One frame line and, at the sides, one blank surround the text: 3 entries of width 10 at row 2,
  // column 9 fill rows 2 to 6 and columns 9 to 22.
  int bottom = top + n + 1, right = left + width + 3;
  std::string saved = con::saveScreen(top, left, bottom, right);
  {
    con::DispBatch batch;
    drawFrame(top, left, bottom, right);
    for (int i = 1; i <= n; ++i) con::dispOutAt(top + i, left + 2, entries[i - 1].text, itemColor());
  }
  // The position passed in may lie outside the list or on a separator; both are moved to an entry
  // with text before anything is highlighted.
  current = std::clamp(current, 1, n);
  if (entries[current - 1].text.empty()) current = nextWithText(entries, current, 1);

  int answer = 0;
  while (answer == 0) {
    const auto& e = entries[current - 1];
    con::dispOutAt(top + current, left + 2, e.text, currentColor());
    int key = con::inkeyWait();
    // The highlight is taken off before the key is acted on, while current still names the row it
    // was drawn on.
    con::dispOutAt(top + current, left + 2, e.text, itemColor());
    if (isLetterKey(key)) {
      if (int k = entryStartingWith(entries, static_cast<char>(key & 0xFF))) current = k;
    } else if (key == con::K_F1) {
      showHelp(e.helpKey);
    } else if (key == con::K_RIGHT || key == con::K_LEFT || key == con::K_ESC) {
      answer = key;
    } else if (key == con::K_DOWN) {
      current = nextWithText(entries, current, 1);
    } else if (key == con::K_UP) {
      current = nextWithText(entries, current, -1);
    } else if (key == con::K_ENTER) {
      // Nothing runs here for such an entry: the code tells RKMENU to close the bar first and then
      // run what current points to.
      if (e.runAfterClosing) answer = kMenuRunAfter;
      else if (!(e.action ? e.action() : true)) answer = kMenuLeave;
    }
  }
  con::restScreen(top, left, bottom, right, saved);
  return answer;
}

bool RKMENU(const std::vector<std::string>& bar, const std::vector<HotKey>& hotKeys,
            const std::vector<EntryList>& entries, int pad, int row) {
  // Each pad needs its own list, since the pad number indexes entries directly; otherwise nothing
  // is drawn.
  if (bar.empty() || entries.size() < bar.size()) return true;
  BarState s{bar, hotKeys, entries, padColumns(bar), row, pad >= 1 && pad <= static_cast<int>(bar.size()) ? pad : 1};
  int bottom = row + (hotKeys.empty() ? 2 : 3);
  std::string saved = con::saveScreen(row, 0, bottom, con::maxCol());
  int oldCursor = con::setCursor(con::SC_NONE);

  {
    con::DispBatch batch;
    s.drawBar(bottom);
    s.drawPad(s.pad, currentColor());
  }

  bool stay = true;
  bool runAfter = false;
  while (stay) {
    int key = 0;
    if (s.pulled) {
      int width = longestText(s.padEntries());
      key = SUBMENU(s.padEntries(), row + 2, s.cols[s.pad - 1], width, s.entry);
    }
    // Zero means that no list was down or the pad has none, so the bar waits for the key itself.
    if (key == 0) key = con::inkeyWait();
    int previous = s.pad;
    stay = s.act(key);
    {
      // The old pad is repainted before the new one, so the highlight survives when both are the
      // same pad.
      con::DispBatch batch;
      s.drawPad(previous, itemColor());
      s.drawPad(s.pad, currentColor());
    }
    runAfter = !stay && key == kMenuRunAfter;
  }

  con::restScreen(row, 0, bottom, con::maxCol(), saved);
  con::setCursor(oldCursor);
  if (runAfter) {
    // SUBMENU left the chosen position in s.entry. The action's answer is dropped because the bar
    // is already gone.
    const auto& e = s.padEntries()[s.entry - 1];
    if (e.action) e.action();
  }
  return true;
}

void setHelpHandler(std::function<void(const std::string&)> handler) { helpHandler = std::move(handler); }

void showHelp(const std::string& helpKey) {
  if (helpHandler && !helpKey.empty()) helpHandler(helpKey);
}

}  // namespace kv::shell
