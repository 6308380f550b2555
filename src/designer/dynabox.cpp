/*
 * Sizes a framed box to its text, centres it on the console where coordinates are omitted, paints
 * it and holds it until a key arrives. The screen area underneath is saved first and put back from
 * the same truncated corners.
 */
#include "designer/dynabox.h"

#include <algorithm>

#include "platform/console/console.h"
#include "platform/text.h"

namespace kv::designer {

namespace con = kv::console;

void DYNABOX(const std::string& boxType, const std::string& color, std::optional<double> top,
             std::optional<double> left, std::optional<double> bottom, std::optional<double> right,
             const std::vector<BoxLine>& lines) {
  size_t longest = 0;
  for (const auto& l : lines) longest = std::max(longest, l.text.size());
  double height = static_cast<double>(lines.size()) + 2;
  double width = static_cast<double>(longest) + 4;
  // Positions are exact halves; they are truncated only where a cell is addressed.
  double t = top.value_or(con::maxRow() / 2.0 - height / 2);
  // The bottom follows from the top, so a caller may fix just one of them. With maxRow 24 and
  // three lines, height is 5, top 9.5 and bottom 13.5, which truncate to rows 9 to 13.
  double b = bottom.value_or(t + height - 1);
  double l = left.value_or(con::maxCol() / 2.0 - width / 2);
  double r = right.value_or(l + width);
  int it = static_cast<int>(t), il = static_cast<int>(l), ib = static_cast<int>(b), ir = static_cast<int>(r);

  bool doubleFrame = !boxType.empty() && kv::text::upper(boxType[0]) == 'D';
  const char* frame = doubleFrame ? "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA " : "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3 ";
  con::Attr boxAttr = con::firstPair(color);

  std::string saved = con::saveScreen(it, il, ib, ir);
  {
    con::DispBatch batch;
    con::dispBox(it, il, ib, ir, frame, boxAttr);
    for (size_t i = 0; i < lines.size(); ++i) {
      const auto& line = lines[i];
      // Centres on the untruncated edges: l 32.5, r 46.5 and ten characters give 34.5, so column
      // 34.
      double at = l + (r - l) / 2 - line.text.size() / 2.0;
      con::Attr attr = line.color.empty() ? boxAttr : con::firstPair(line.color);
      con::dispOutAt(it + static_cast<int>(i) + 1, static_cast<int>(at), line.text, attr);
    }
  }
  con::inkeyWait();
  con::restScreen(it, il, ib, ir, saved);
}

}  // namespace kv::designer
