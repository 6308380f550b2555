/*
 * Collects prompts in the module's state as they are drawn, then runs a selection loop over them.
 * The loop takes the whole list for itself, redraws after each key and reports the 1-based number
 * of the chosen prompt through both the argument and the return value.
 */
#include "platform/widgets/menuto.h"

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/text.h"
#include "platform/widgets/state.h"

namespace kv::widgets {
namespace {

// Needs cur between 1 and the number of prompts, since it indexes the list with cur - 1.
void drawMenu(const std::vector<PendingPrompt>& prompts, int cur) {
  console::DispBatch batch;
  for (int i = 0; i < static_cast<int>(prompts.size()); ++i) {
    const PendingPrompt& p = prompts[i];
    console::dispOutAt(p.row, p.col, p.text, i + 1 == cur ? console::enhancedAttr() : console::standardAttr());
  }
  const WidgetState& s = state();
  if (s.messageRow > 0) {
    const std::string& m = prompts[cur - 1].message;
    // Blanks the whole row first, so a short message leaves nothing of a longer one.
    console::dispOutAt(s.messageRow, 0, std::string(console::maxCol() + 1, ' '), console::standardAttr());
    // On 80 columns a message of 20 characters starts at column 30; one wider than the screen
    // gives a negative column, which becomes 0.
    int col = s.messageCenter ? (console::maxCol() + 1 - static_cast<int>(m.size())) / 2 : 0;
    console::dispOutAt(s.messageRow, col < 0 ? 0 : col, m, console::standardAttr());
  }
  console::setPos(prompts[cur - 1].row, prompts[cur - 1].col);
}

// The first prompt whose text, leading blanks ignored, starts with the key's
// character (case-insensitive); 0 when none does.
int promptForKey(const std::vector<PendingPrompt>& prompts, int k) {
  for (int i = 0; i < static_cast<int>(prompts.size()); ++i) {
    const std::string& t = prompts[i].text;
    size_t first = t.find_first_not_of(' ');
    if (first != std::string::npos && text::upperKey(static_cast<unsigned char>(t[first])) == text::upperKey(k))
      return i + 1;
  }
  return 0;
}

}  // namespace

void PROMPT(int row, int col, std::string text, std::string message) {
  console::dispOutAt(row, col, text, console::standardAttr());
  state().prompts.push_back(PendingPrompt{row, col, std::move(text), std::move(message)});
}

int MENUTO(int& choice) {
  // The pending list belongs to this menu; prompts made by key actions meanwhile
  // start a menu of their own.
  std::vector<PendingPrompt> prompts = std::move(state().prompts);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly before new prompts
  // are added.
  state().prompts.clear();
  const int n = static_cast<int>(prompts.size());
  if (n == 0) return choice = 0;
  int cur = choice >= 1 && choice <= n ? choice : 1;
  for (;;) {
    drawMenu(prompts, cur);
    int k = console::inkeyWait();
    console::setLastKey(k);
    if (const console::KeyAction* action = console::keyAction(k)) {
      // The action sees the current prompt in choice and may select another; a number outside 1 to
      // n is ignored and the selection stays.
      choice = cur;
      console::KeyAction run = *action;
      run();
      if (choice >= 1 && choice <= n) cur = choice;
      continue;
    }
    switch (k) {
      case console::K_DOWN:
      case console::K_RIGHT:
        if (cur < n) ++cur;
        else if (state().wrap) cur = 1;
        break;
      case console::K_UP:
      case console::K_LEFT:
        if (cur > 1) --cur;
        else if (state().wrap) cur = n;
        break;
      case console::K_HOME: cur = 1; break;
      case console::K_END: cur = n; break;
      case console::K_ENTER:
      case console::K_PGUP:
      case console::K_PGDN: return choice = cur;
      case console::K_ESC: return choice = 0;
      default:
        if (console::isDataKey(k)) {
          // A matching character chooses at once, without Enter. The search starts at the first
          // prompt, so of two that begin alike the earlier wins. The redraw shows the light bar on
          // it before returning.
          if (int hit = promptForKey(prompts, k)) {
            drawMenu(prompts, hit);
            return choice = hit;
          }
        }
        break;
    }
  }
}

}  // namespace kv::widgets
