/*
 * Shows the action-key table as a browse window and turns keystrokes into changes made directly in
 * the caller's vector. DEFINEKEYS runs the loop, and the browse draws through blocks that read the
 * table at a shared 1-based position, so the vector, that position and the browse's cursor row
 * have to change together. Enter and Ins both end in EDITKEYS, which captures a key or edits text
 * depending on the current column.
 */
#include "designer/actionkeys.h"

#include <algorithm>

#include "designer/browsesetup.h"
#include "designer/keycode.h"
#include "platform/browse/keyloop.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/text.h"
#include "platform/widgets/alert.h"
#include "platform/widgets/get.h"
#include "shell/model/display.h"
#include "sources/pickers.h"

namespace kv::designer {

namespace con = kv::console;
using model::ActionKeyRow;

namespace {

constexpr int kActionWidth = 30;
const ActionKeyRow kUndefinedRow{model::kUncapturedKey, "", ""};

bool captureKey(std::vector<ActionKeyRow>& table, int k) {
  kv::sources::WORKINGMSG(std::string("Hit the key to define. . ."));
  int key = con::inkeyWait();
  kv::sources::WORKINGMSG(std::nullopt);
  // Row k itself is skipped, so hitting the key it already has is accepted. Nothing is stored
  // until the whole table has passed, so a refusal leaves the row as it was.
  for (int i = 1; i <= static_cast<int>(table.size()); ++i) {
    if (i != k && table[i - 1].nKey == key) {
      kv::widgets::ALERT("Key already defined");
      return false;
    }
  }
  table[k - 1].nKey = key;
  table[k - 1].cKeyName = KEYCODE(key);
  return true;
}

void editAction(kv::browse::TBrowse& list, ActionKeyRow& row) {
  FORCESTABL(list);  // puts the cursor on the current cell
  kv::Value text = kv::Value::str(kv::text::padRight(row.cAction, kActionWidth));
  std::vector<kv::widgets::Get> gets{kv::widgets::makeGet(con::row(), con::col(), text)};
  con::setCursor(con::SC_NORMAL);
  kv::widgets::ReadResult r = kv::widgets::READMODAL(gets);
  con::setCursor(con::SC_NONE);
  if (r.lastKey != con::K_ESC) row.cAction = kv::text::trimRight(text.text());
}

}  // namespace

bool EDITKEYS(kv::browse::TBrowse& list, std::vector<ActionKeyRow>& table, int k) {
  // An unusable row number answers true, because DEFINEKEYS takes false as the signal to drop the
  // row it has just added.
  if (k < 1 || k > static_cast<int>(table.size())) return true;
  if (list.colPos() == 1) return captureKey(table, k);
  editAction(list, table[k - 1]);
  return true;
}

bool DEFINEKEYS(int top, int left, std::vector<ActionKeyRow>& table) {
  if (table.empty()) return true;
  const int bottom = std::min({top + 15, top + static_cast<int>(table.size()) + 3, con::maxRow()});
  const int right = left + 48;
  const std::string saved = con::saveScreen(top, left, bottom, right);
  const std::string oldColor = con::setColor(model::byMode("W+/B, N/W", "W/N, W/W+"));
  con::dispBox(top, left, bottom, right, std::string(con::B_SINGLE) + " ",
               con::firstPair(model::byMode("W/B", "W/N")));

  int pos = 1;
  auto list = kv::browse::TBROWSENEW(top + 1, left + 2, bottom - 1, right - 1);
  list->setHeadSep("\xC4\xC4\xC4");
  list->setGoTopBlock([&pos] { pos = 1; });
  list->setGoBottomBlock([&pos, &table] { pos = static_cast<int>(table.size()); });
  list->setSkipBlock([&pos, &table](long k) -> long {
    return kv::sources::SKIPARRAY(static_cast<int>(k), pos, static_cast<int>(table.size()));
  });
  list->addColumn(kv::browse::TBCOLUMNNE("Key", [&pos, &table] {
    return kv::Value::str(kv::text::padRight(table[pos - 1].cKeyName, 12));
  }));
  list->addColumn(kv::browse::TBCOLUMNNE("Action", [&pos, &table] {
    return kv::Value::str(kv::text::padRight(table[pos - 1].cAction, kActionWidth));
  }));
  FORCESTABL(*list);

  // Puts the cursor row back on row `row` after the table shrank under it.
  auto returnTo = [&](int row) {
    pos = row;
    list->setRowPos(std::min(list->rowPos(), row));
    list->refreshAll();
  };

  for (;;) {
    int key = kv::browse::stabilizeUntilKey(*list);
    // Running past the last row without a key waiting counts as Ins, so moving down off the end
    // appends a row.
    if (!key) key = list->hitBottom() ? con::K_INS : con::inkeyWait();
    if (key == con::K_ESC) break;
    // A key typed ahead may arrive while the list is still being drawn; the row
    // it acts on is the one under the cursor, so the list is completed first.
    if (key == con::K_ENTER || key == con::K_DEL || key == con::K_INS) FORCESTABL(*list);
    switch (key) {
      case con::K_ENTER:
        EDITKEYS(*list, table, pos);
        list->refreshCurrent();
        break;
      case con::K_DEL:
        if (table.size() > 1) {
          table.erase(table.begin() + (pos - 1));
          returnTo(std::min(pos, static_cast<int>(table.size())));
        } else {
          table[0] = kUndefinedRow;
          list->refreshAll();
        }
        break;
      case con::K_INS: {
        const int remembered = pos;
        table.push_back(kUndefinedRow);
        // Going to the bottom sets pos to the row just pushed, and completing the display makes
        // sure of that before EDITKEYS is given pos.
        list->goBottom();
        FORCESTABL(*list);
        if (!EDITKEYS(*list, table, pos)) {
          table.pop_back();
          returnTo(remembered);
        } else {
          list->refreshAll();
        }
        break;
      }
      default: kv::browse::applyMoveKey(*list, key, kv::browse::MoveKeys::List); break;
    }
  }
  con::setColor(oldColor);
  con::restScreen(top, left, bottom, right, saved);
  return true;
}

}  // namespace kv::designer
