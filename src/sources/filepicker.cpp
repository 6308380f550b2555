// GETFILE and BUILDFILES: the file picker with extra entries first, files sorted
// by name, first-letter search and the usual movement keys.
#include <algorithm>

#include "platform/browse/keyloop.h"
#include "platform/browse/tbrowse.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/os/os.h"
#include "platform/text.h"
#include "sources/pickers.h"
#include "sources/pickers_internal.h"

namespace kv::sources {

// Builds a list of names and lets the user pick one in a browse. The caller's extras keep their
// order at the front, and the files matching the pattern follow in byte order, upper case before
// lower; without a pattern the extras stand alone. The browse and the key loop share pos, the
// 1-based current entry, which only the movement blocks change once the browse is set up. A
// requested move therefore counts only after stabilize has run, and pos must not be read for a
// choice before that.
std::vector<std::string> BUILDFILES(const std::vector<std::string>& extras,
                                    const std::optional<std::string>& pattern) {
  std::vector<std::string> entries = extras;
  if (!pattern || pattern->empty()) return entries;
  std::vector<std::string> files;
  for (std::string& name : os::listDir(os::dirName(*pattern), os::baseName(*pattern)))
    if (name.front() != '.') files.push_back(std::move(name));  // hidden files stay out
  std::sort(files.begin(), files.end());
  entries.insert(entries.end(), files.begin(), files.end());
  return entries;
}

std::optional<std::string> GETFILE(int top, int left, const std::vector<std::string>& extras,
                                   const std::optional<std::string>& pattern,
                                   const std::optional<std::string>& title,
                                   const std::string& prefix) {
  std::optional<std::string> full;
  // The prefix serves only to find the files; it is not added to the entry returned.
  if (pattern) full = prefix + *pattern;
  const std::vector<std::string> entries = BUILDFILES(extras, full);
  if (entries.empty()) return std::nullopt;
  const int count = static_cast<int>(entries.size());

  // Four entries at top 5 give bottom 10, with rows 6 to 9 inside. At most 14 entries show at
  // once; longer lists scroll.
  const int bottom = std::min({top + 15, top + count + 1, console::maxRow()});
  const int right = left + 16;
  std::string saved = console::saveScreen(top, left, bottom, right);
  console::setColor(model::byMode("W+/B,N/W", "W/N,W/W+"));
  int pos = 1;
  browse::BrowseRef b = browse::TBROWSENEW(top + 1, left + 2, bottom - 1, right - 1);
  // The blocks capture pos, count and entries by reference, so they may run only while this call
  // is active.
  b->addColumn(browse::TBCOLUMNNE(
      "", [&] { return Value::str(text::padRight(entries[std::max(pos, 1) - 1], 12)); }));
  b->setGoTopBlock([&] { pos = 1; });
  b->setGoBottomBlock([&] { pos = count; });
  b->setSkipBlock([&](long n) { return static_cast<long>(SKIPARRAY(static_cast<int>(n), pos, count)); });
  {
    console::DispBatch batch;
    console::dispBox(top, left, bottom, right, dialogFrame(), modeAttr("W/B", "W/N"));
    if (title) console::dispOutAt(top, left + 2, *title, modeAttr("GR+/B", "W/N"));
    while (!b->stabilize()) {
    }
  }

  std::optional<std::string> result;
  for (;;) {
    const int key = browse::nextBrowseKey(*b);
    if (key == console::K_ESC) break;
    // A key typed ahead of the drawing acts on the entry the highlight will show.
    const bool isLetter = key >= 0 && key < 256 && text::isLetter(key);
    if (key == console::K_ENTER || isLetter)
      while (!b->stabilize()) {
      }
    if (key == console::K_ENTER) {
      result = entries[pos - 1];
      break;
    }
    if (isLetter) {
      // Names compare by their first letter in either case, so a file listed in
      // lower case is found too; extra entries begin with "<" and never match.
      auto it = std::find_if(entries.begin(), entries.end(), [&](const std::string& e) {
        // The search starts at the top each time, so repeating a letter stays on its first match
        // instead of going on to the next.
        return !e.empty() && text::upperKey(static_cast<unsigned char>(e[0])) == text::upperKey(key);
      });
      if (it == entries.end()) continue;
      const int target = static_cast<int>(it - entries.begin()) + 1;
      {
        console::DispBatch batch;
        // Walks one entry at a time, so from 2 to 6 takes four downs. The guard ends the walk
        // after count steps even if pos never reaches the target.
        for (int guard = 0; pos != target && guard < count; ++guard) {
          if (target > pos)
            b->down();
          else
            b->up();
          // Without this the move would still be pending, and the loop would compare the target
          // with the old pos.
          while (!b->stabilize()) {
          }
        }
      }
      continue;
    }
    browse::applyMoveKey(*b, key, browse::MoveKeys::List);
  }
  console::restScreen(top, left, bottom, right, saved);
  return result;
}

}  // namespace kv::sources
