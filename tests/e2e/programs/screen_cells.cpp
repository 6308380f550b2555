/*
 * Two sources become the same grid of code page 437 bytes and colour names: parseCapture decodes
 * text with SGR sequences, and previewScreen reads the cells of the installed terminal. Colours
 * are compared as strings, so both paths have to spell them alike; indexed colours get there
 * through nearestCgaName. differences then walks a rectangle of both grids, drops the mismatches
 * that an entry of runtimeAllowances accepts and describes the rest as text.
 */
#include "screen_cells.h"

#include <cstdlib>
#include <sstream>

#include "platform/console/console.h"
#include "platform/console/cp437.h"
#include "platform/console/memory_terminal.h"

namespace kv::e2e {
namespace {

struct Rgb {
  int r, g, b;
};

// The CGA palette in attribute order: N B G BG R RB GR W, then the bright forms.
const Rgb kCga[16] = {{0, 0, 0},      {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                      {170, 0, 0},    {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                      {85, 85, 85},   {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                      {255, 85, 85},  {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
const char* const kNames[8] = {"N", "B", "G", "BG", "R", "RB", "GR", "W"};
// ANSI colour order (black red green yellow blue magenta cyan white) as attribute numbers.
const int kAnsiToAttr[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The low three bits pick the name and bit 3 adds the plus: 14 is 6 with bit 3 set, so "GR+".
std::string attrName(int attr) { return std::string(kNames[attr & 7]) + (attr & 8 ? "+" : ""); }

// Expects an index from 0 to 255, split into 16 base colours, a 6x6x6 cube from 16 and a grey ramp
// from 232.
Rgb xtermRgb(int i) {
  if (i < 16) {
    // ANSI numbers red as 1 and blue as 4, attributes the other way round; the bright bit is the
    // same in both. Index 9 becomes 4 | 8 = 12, bright red.
    const int a = kAnsiToAttr[i & 7] | (i & 8);
    return kCga[a];
  }
  if (i < 232) {
    static const int level[6] = {0, 95, 135, 175, 215, 255};
    // The cube counts blue fastest: 214 leaves 198, whose digits 5, 3, 0 give {255, 175, 0}.
    i -= 16;
    return {level[i / 36], level[(i / 6) % 6], level[i % 6]};
  }
  const int v = 8 + 10 * (i - 232);
  return {v, v, v};
}

// Applies one SGR parameter list to the current colours.
void applySgr(const std::string& params, std::string& fg, std::string& bg) {
  std::vector<int> p;
  std::stringstream ss(params);
  // An empty parameter counts as 0, which is a reset.
  for (std::string part; std::getline(ss, part, ';');) p.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
  // A bare "ESC[m" has no parameters at all and means a reset too.
  if (p.empty()) p.push_back(0);
  for (size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 0) {
      fg = "W";
      bg = "N";
    } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (v == 38 ? fg : bg) = nearestCgaName(p[i + 2]);
      // Steps over the 5 and the index; otherwise the 42 in "38;5;42" would be taken as a green
      // background.
      i += 2;
    } else if (v >= 30 && v <= 37) {
      fg = attrName(kAnsiToAttr[v - 30]);
    } else if (v >= 90 && v <= 97) {
      fg = attrName(kAnsiToAttr[v - 90] | 8);
    } else if (v >= 40 && v <= 47) {
      bg = attrName(kAnsiToAttr[v - 40]);
    } else if (v >= 100 && v <= 107) {
      bg = attrName(kAnsiToAttr[v - 100] | 8);
    } else if (v == 39) {
      fg = "W";
    } else if (v == 49) {
      bg = "N";
    }
  }
}

// The next code point of UTF-8 text at i (advancing i); a stray byte stands for itself.
char32_t nextCodePoint(const std::string& s, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i++]);
  // The lead byte tells how many continuation bytes follow. E2 94 80 has two: 2, then 0x94, then
  // 0x2500.
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  char32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
  // The size check ends a sequence cut off by the end of the row.
  for (; extra > 0 && i < s.size(); --extra) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return cp;
}

bool isLogicalLetter(unsigned char ch) { return ch == 'T' || ch == 'F'; }

// A logical centred one cell further left than Clipper puts it (runtime.md: the
// test runtime centres at INT((width-1)/2), Clipper at INT(width/2)).
bool logicalCentredLeft(const std::vector<ScreenCell>& pre, const std::vector<ScreenCell>& pro, int c) {
  // True when the program has the letter at `at` and the preview has the same one at at + 1, with
  // blanks opposite and equal colours. In a width of 6 the program centres at 2 and the preview at
  // 3. Only the preview row's length is checked, so both rows must be equally long.
  auto shifted = [&](int at) {
    if (at < 0 || at + 1 >= int(pre.size())) return false;
    const ScreenCell &l = pro[size_t(at)], &r = pre[size_t(at + 1)];
    return isLogicalLetter(l.ch) && l.ch == r.ch && pre[size_t(at)].ch == ' ' && pro[size_t(at + 1)].ch == ' ' &&
           pre[size_t(at)].fg == pro[size_t(at)].fg && pre[size_t(at)].bg == pro[size_t(at)].bg &&
           pre[size_t(at + 1)].fg == pro[size_t(at + 1)].fg && pre[size_t(at + 1)].bg == pro[size_t(at + 1)].bg;
  };
  // One shifted letter makes two differing cells, and c may be the left or the right one.
  return shifted(c) || shifted(c - 1);
}

std::string cellText(const ScreenCell& c) {
  return "'" + kv::console::cp437ToUtf8(std::string(1, char(c.ch))) + "' " + c.fg + "/" + c.bg;
}

std::string rowText(const std::vector<ScreenCell>& row, const Rect& r) {
  std::string bytes;
  for (int c = r.left; c <= r.right && c < int(row.size()); ++c) bytes += char(row[size_t(c)].ch);
  return kv::console::cp437ToUtf8(bytes);
}

}  // namespace

std::string nearestCgaName(int xtermIndex) {
  const Rgb x = xtermRgb(xtermIndex);
  int best = 0;
  // Negative means no candidate yet. The strict comparison below keeps the lower attribute on a
  // tie. For index 214, attribute 14 wins with 80² + 85² = 13625 against 15325 for attribute 6,
  // giving "GR+".
  long bestDistance = -1;
  for (int a = 0; a < 16; ++a) {
    const long dr = x.r - kCga[a].r, dg = x.g - kCga[a].g, db = x.b - kCga[a].b;
    const long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      best = a;
      bestDistance = d;
    }
  }
  return attrName(best);
}

Screen parseCapture(const std::vector<std::string>& rows, int cols) {
  Screen screen;
  // The capture writes a colour change only where it happens, also across rows.
  std::string fg = "W", bg = "N";
  for (const auto& line : rows) {
    std::vector<ScreenCell> cells;
    for (size_t i = 0; i < line.size();) {
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        size_t end = line.find_first_of("ABCDEFGHJKSTfmnsu", i + 2);
        // A sequence without a final letter ends the row; what was read so far is kept and padded.
        if (end == std::string::npos) break;
        // Other sequences are skipped without producing a cell.
        if (line[end] == 'm') applySgr(line.substr(i + 2, end - i - 2), fg, bg);
        i = end + 1;
        continue;
      }
      const char32_t cp = nextCodePoint(line, i);
      const auto byte = kv::console::unicodeToCp437(cp);
      cells.push_back({byte ? *byte : static_cast<unsigned char>('?'), fg, bg});
    }
    // Pads short rows and cuts long ones, so that columns below `cols` can be indexed without a
    // check.
    cells.resize(size_t(cols), ScreenCell{});
    screen.push_back(std::move(cells));
  }
  return screen;
}

Screen previewScreen(int rows) {
  // The reference cast throws std::bad_cast when another kind of terminal is installed.
  auto& term = dynamic_cast<kv::console::MemoryTerminal&>(*kv::console::terminal());
  Screen screen;
  for (int r = 0; r < rows; ++r) {
    std::vector<ScreenCell> cells;
    for (int c = 0; c < 80; ++c) {
      const kv::console::Cell cell = term.cell(r, c);
      const std::string name = kv::console::colorName(cell.attr);
      const size_t slash = name.find('/');
      cells.push_back({cell.ch, name.substr(0, slash), name.substr(slash + 1)});
    }
    screen.push_back(std::move(cells));
  }
  return screen;
}

const std::vector<Allowance>& runtimeAllowances() {
  // Entries hold plain function pointers, so a new rule can't capture state.
  static const std::vector<Allowance> list = {
      {"logical centred at INT((width-1)/2) instead of INT(width/2)", logicalCentredLeft},
  };
  return list;
}

// The region's columns must exist in both rows, as only row numbers are checked here.
std::string differences(const Screen& preview, const Screen& program, const Rect& region) {
  std::ostringstream out;
  int shown = 0;
  for (int r = region.top; r <= region.bottom; ++r) {
    if (r >= int(preview.size()) || r >= int(program.size())) {
      out << "row " << r << ": missing from " << (r >= int(program.size()) ? "the program" : "the preview") << "\n";
      continue;
    }
    const auto &pre = preview[size_t(r)], &pro = program[size_t(r)];
    std::string cells;
    int listed = 0;
    for (int c = region.left; c <= region.right; ++c) {
      if (pre[size_t(c)] == pro[size_t(c)]) continue;
      bool allowed = false;
      for (const auto& a : runtimeAllowances()) allowed = allowed || a.accepts(pre, pro, c);
      // An allowed cell doesn't use up the limit of four listed cells per row.
      if (allowed || ++listed > 4) continue;
      cells += "  col " + std::to_string(c) + ": preview " + cellText(pre[size_t(c)]) + ", program " +
               cellText(pro[size_t(c)]) + "\n";
    }
    if (cells.empty()) continue;
    // After six differing rows a single line stands for the remainder.
    if (++shown > 6) {
      out << "(more rows differ)\n";
      break;
    }
    out << "row " << r << "\n  preview |" << rowText(pre, region) << "|\n  program |" << rowText(pro, region)
        << "|\n"
        << cells;
  }
  return out.str();
}

}  // namespace kv::e2e
