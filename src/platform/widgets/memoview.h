// The read-only memo viewer (MEMOEDIT in browse mode): shows a text word-wrapped
// in a screen window, scrolls it with the cursor and page keys, and ends with Esc
// or Ctrl-W. A user function is told when the viewer starts, when it is idle and
// which keys it does not handle, and may answer with an action.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::widgets {

enum MemoMode { ME_IDLE = 0, ME_UNKEY = 1, ME_UNKEYX = 2, ME_INIT = 3 };
// Answers; 1 to 31 perform the action of that key code (23 ends, 27 abandons).
enum MemoAnswer {
  ME_DEFAULT = 0,
  ME_IGNORE = 32,
  ME_DATA = 33,
  ME_TOGGLEWRAP = 34,
  ME_TOGGLESCROLL = 35,
  ME_WORDRIGHT = 100,
  ME_BOTTOMRIGHT = 101
};

// f(mode, line (1-based text line of the cursor), column (0-based)) -> answer.
using MemoFunc = std::function<int(int mode, int line, int col)>;

// Shows `text` in rows top..bottom, columns left..right in the standard colour
// until Esc or Ctrl-W and returns the text unchanged. `lineLength` 0 wraps at
// right - left, one column less than the window; a line length wider than the
// window scrolls horizontally. Records the last key.
std::string MEMOEDIT(std::string_view text, int top, int left, int bottom, int right,
                     const MemoFunc& userFunc = {}, int lineLength = 0, int tabSize = 4);

// The text's lines as the viewer lays them out: CR LF (or LF) ends a line, a
// longer line breaks after the last blank that fits or, with none, at
// `lineLength`; tabs advance to the next multiple of `tabSize`.
std::vector<std::string> memoLines(std::string_view text, int lineLength, int tabSize = 4);

}  // namespace kv::widgets
