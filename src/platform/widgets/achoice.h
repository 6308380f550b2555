// The vertical list picker (ACHOICE): one item per row of a window, a highlight
// bar moved by the cursor keys, first-letter search, items that cannot be chosen,
// and an optional user function that takes over the keys the picker does not
// handle. Colours come from the current SETCOLOR slots.
#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace kv::widgets {

// Modes passed to the user function.
enum AchoiceMode { AC_IDLE = 0, AC_HITTOP = 1, AC_HITBOTTOM = 2, AC_EXCEPT = 3, AC_NOITEM = 4 };
// Answers of the user function.
enum AchoiceAnswer { AC_ABORT = 0, AC_SELECT = 1, AC_CONT = 2, AC_GOTO = 3 };

// f(mode, current item (1-based), row in the window (0-based)) -> answer. The
// key that caused AC_EXCEPT is console::lastKey().
using AchoiceFunc = std::function<int(int mode, int current, int row)>;
// true: all items can be chosen; false: none; or one flag per item.
using Selectable = std::variant<bool, std::vector<bool>>;

// Returns the 1-based item chosen, or 0 (Esc, Left, Right, abort, no items). The
// list ends at the first empty item. `initial` is highlighted first, on window
// row `windowRow`. The cursor is hidden while the picker runs.
int ACHOICE(int top, int left, int bottom, int right, const std::vector<std::string>& items,
            const Selectable& selectable = true, const AchoiceFunc& userFunc = {}, int initial = 1,
            int windowRow = 0);

}  // namespace kv::widgets
