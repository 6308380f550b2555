/*
 * Draws framed windows and lets the user move or size them by keys, with templates that treat
 * boxes and browse areas alike through their edges. The drag and size loops ask dragStep or
 * sizeStep for the next rectangle, clear the old one, repaint and write the new edges into the
 * record. When boxes are changed, DRAWALL first paints the other windows in layer order, and a
 * saved image of that picture is put back under every step. List numbers are 1-based throughout,
 * with 0 meaning no window.
 */
#include "designer/boxes.h"

#include <type_traits>

#include "designer/browsesetup.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/table/table.h"
#include "platform/widgets/menuto.h"
#include "shell/model/display.h"
#include "sources/pickers.h"

namespace kv::designer {

namespace con = kv::console;
using model::AreaRecord;
using model::BoxRecord;

namespace {

// A record's frame as exactly eight characters (a loaded area has none).
std::string eightOf(const std::string& frame) {
  // A ninth character would be the fill for the inside, so cutting to eight keeps dispBox off the
  // cells within the border. A missing frame becomes eight blanks.
  std::string f = frame.substr(0, 8);
  f.resize(8, ' ');
  return f;
}

std::string saveRect(const ScreenRect& r) { return con::saveScreen(r.nTop, r.nLeft, r.nBottom, r.nRight); }
void restRect(const ScreenRect& r, const std::string& image) {
  con::restScreen(r.nTop, r.nLeft, r.nBottom, r.nRight, image);
}
ScreenRect rowZero() { return {0, 0, 0, con::maxCol()}; }

// Two numbers on row 0 near its right end, as a move or size shows its corner.
void showCorner(int a, int b) {
  con::dispOutAt(0, con::maxCol() - 10, model::twoPlace(a) + ", " + model::twoPlace(b), con::firstPair("W/N"));
}

// Every row read and painted again, headings included.
void redrawWhole(kv::browse::TBrowse& browse) {
  browse.invalidate();
  browse.refreshAll();
  FORCESTABL(browse);
}

// Gives the browse the rectangle, lays it out afresh and goes to its first row.
void position(kv::browse::TBrowse& browse, const ScreenRect& r) {
  browse.setNTop(r.nTop);
  browse.setNLeft(r.nLeft);
  browse.setNBottom(r.nBottom);
  browse.setNRight(r.nRight);
  browse.configure();
  browse.goTop();
}

// Stabilizes until done or a key is waiting; answers that key (taken) or 0.
int stabilizeUntilKey(kv::browse::TBrowse& browse) {
  // nextKey only looks at the waiting key and inkey removes it. The look comes after each
  // unfinished step, so typing ahead cuts the drawing short.
  while (!browse.stabilize())
    if (con::nextKey() != 0) return con::inkey();
  return 0;
}

}  // namespace

// browsesetup.h declares a plain DRAWBOX for box records, and overload resolution prefers a
// non-template on an equal match. Calls with a BoxRecord in this file therefore go to that one,
// and the template serves the areas.
template <class Record>
bool DRAWBOX(const Record& rect) {
  con::DispBatch batch;
  con::clearRect(rect.nTop, rect.nLeft, rect.nBottom, rect.nRight, con::firstPair(rect.cInsideColor));
  con::dispBox(rect.nTop, rect.nLeft, rect.nBottom, rect.nRight, eightOf(rect.cFrame), con::firstPair(rect.cOutsideColor));
  return true;
}

bool ERASEBOX(const ScreenRect& rect, std::string_view color) {
  // The colour is made current only so that standardAttr yields it for the clear.
  const std::string previous = con::setColor(color.empty() ? "N/N" : color);
  con::clearRect(rect.nTop, rect.nLeft, rect.nBottom, rect.nRight, con::standardAttr());
  con::setPos(rect.nTop, rect.nLeft);
  con::setColor(previous);
  return true;
}

template <class Record>
bool CHANGINGBO(const Record& rect, bool allDotted, std::string_view color) {
  const std::string frame = eightOf(rect.cFrame);
  // Frame characters run clockwise from the top-left corner, so "ABCDEFGH" becomes "AB.....H":
  // top-left, top and left stay, and the five that belong to the right and bottom edges turn into
  // dots.
  const std::string outline = allDotted ? std::string(8, '.') : frame.substr(0, 2) + "....." + frame.substr(7, 1);
  con::dispBox(rect.nTop, rect.nLeft, rect.nBottom, rect.nRight, outline, con::firstPair(color));
  return true;
}

template <class Record>
bool DRAGBOX(Record& rect, const ScreenRect& limit, std::string_view color, const std::string* background) {
  CHANGINGBO(rect, true, color);
  ScreenRect previous = edgesOf(rect);
  // Taken before the numbers appear, so a rectangle that touches row 0 does not carry them along.
  std::string moving = saveRect(previous);
  std::string row0 = saveRect(rowZero());
  showCorner(previous.nTop, previous.nLeft);
  for (;;) {
    const int key = con::inkeyWait();
    if (key == con::K_ENTER || key == con::K_ESC) break;
    const std::optional<ScreenRect> next = dragStep(previous, limit, key);
    // A key that gives no new rectangle changes nothing and needs no redraw.
    if (!next) continue;
    {
      con::DispBatch batch;
      // The old place is cleared before the image is painted at the new one, because the two can
      // overlap and clearing later would wipe part of it. The image is put back as it was saved,
      // so this relies on dragStep keeping the size.
      ERASEBOX(previous, color);
      if (background) restRect(limit, *background);
      restRect(*next, moving);
      moving = saveRect(*next);
      row0 = saveRect(rowZero());
      showCorner(next->nTop, next->nLeft);
    }
    setEdges(rect, *next);
    previous = *next;
  }
  restRect(rowZero(), row0);
  return true;
}

bool MOVEBOX(int b, std::vector<BoxRecord>& aBoxes, std::optional<ScreenRect> limit, std::vector<AreaRecord>& aAreas,
             const std::vector<model::BrowseRef>& aBrowses) {
  const ScreenRect lim = limit.value_or(wholeScreen());
  BoxRecord& box = aBoxes[b - 1];
  const ScreenRect before = edgesOf(box);
  std::string background;
  {
    con::DispBatch batch;
    DRAWALL(b, aBoxes, aBrowses);
    // The background is saved while box b is still absent; taken after the box is drawn, it would
    // leave a copy of the box at its starting place.
    background = saveRect(lim);
    DRAWBOX(box);
    redrawWhole(*aBrowses[b - 1]);
  }
  const bool moved = DRAGBOX(box, lim, box.cOutsideColor, &background);
  // The area follows by the whole displacement once the drag has ended: a box going from top 3 to
  // 6 takes an area from top 4 to 7.
  const int down = box.nTop - before.nTop, across = box.nLeft - before.nLeft;
  AreaRecord& area = aAreas[b - 1];
  setEdges(area, {area.nTop + down, area.nLeft + across, area.nBottom + down, area.nRight + across});
  return moved;
}

bool MOVEBRO(AreaRecord& area, const BoxRecord& box, std::string_view color) {
  // The limit lies one cell inside the frame, so a box with rows 2 to 10 confines the area to rows
  // 3 to 9.
  const ScreenRect interior{box.nTop + 1, box.nLeft + 1, box.nBottom - 1, box.nRight - 1};
  return DRAGBOX(area, interior, color, nullptr);
}

template <class Record>
bool SIZEBOX(int b, std::vector<Record>& rects, const std::vector<model::BrowseRef>& aBrowses,
             std::vector<AreaRecord>& companions, std::optional<ScreenRect> limit, std::string_view color,
             std::optional<bool> areaMode) {
  const ScreenRect lim = limit.value_or(wholeScreen());
  const bool boxMode = !areaMode.value_or(false);
  Record& rect = rects[b - 1];
  AreaRecord& companion = companions[b - 1];
  kv::browse::TBrowse& browse = *aBrowses[b - 1];
  ScreenRect previous = edgesOf(rect);

  std::string background;
  {
    con::DispBatch batch;
    if (boxMode) {
      // DRAWALL takes box records only, so the call has to be compiled out when Record is an area.
      if constexpr (std::is_same_v<Record, BoxRecord>) DRAWALL(b, rects, aBrowses);
      background = saveRect(wholeScreen());
      DRAWBOX(rect);
    }
    position(browse, edgesOf(companion));
    redrawWhole(browse);
  }
  CHANGINGBO(rect, false, color);
  std::string row0 = saveRect(rowZero());

  bool changed = false;
  for (;;) {
    int key = 0;
    if (changed) {
      con::DispBatch batch;
      // previous still holds the edges from before the last step, so this clears the rectangle as
      // it was and not as it is now.
      ERASEBOX(previous, color);
      if (boxMode) restRect(wholeScreen(), background);
      DRAWBOX(rect);
      position(browse, edgesOf(companion));
      // A key that interrupts the rows is handled straight away in this same pass, so holding an
      // arrow down does not wait for the browse to fill.
      key = stabilizeUntilKey(browse);
      // DRAWBOX has just painted the real frame, so the dotted edges go over it again.
      CHANGINGBO(rect, false, color);
      row0 = saveRect(rowZero());
      showCorner(rect.nBottom, rect.nRight);
    }
    if (key == 0) {
      if (!changed) showCorner(rect.nBottom, rect.nRight);  // the redraw showed it already
      key = con::inkeyWait();
    }
    if (key == con::K_ENTER || key == con::K_ESC) break;
    previous = edgesOf(rect);
    // sizeStep works on copies of both rectangles, which are written back together so that box and
    // area stay in step. Its answer decides whether the next pass redraws.
    ScreenRect r = previous, c = edgesOf(companion);
    changed = sizeStep(r, c, lim, key);
    setEdges(rect, r);
    setEdges(companion, c);
  }
  restRect(rowZero(), row0);
  return true;
}

bool DRAWALL(int skip, const std::vector<BoxRecord>& aBoxes, const std::vector<model::BrowseRef>& aBrowses) {
  const std::vector<int> map = layerMap(aBoxes);
  const int area = kv::SELECT();
  const std::string previousColor = con::setColor("W/N");
  {
    con::DispBatch batch;
    con::clearRect(0, 0, con::maxRow(), con::maxCol(), con::standardAttr());
    con::setPos(0, 0);
    for (int b : map) {
      // Empty layer places and boxes that have no browse in the list are passed over.
      if (b == 0 || b == skip || b > static_cast<int>(aBrowses.size())) continue;
      kv::browse::TBrowse& browse = *aBrowses[b - 1];
      // The window's own source has to be current before its rows are read again; the caller's
      // work area is selected again at the end.
      kv::sources::SELECTDB(sourceName(browse));
      DRAWBOX(aBoxes[b - 1]);
      redrawWhole(browse);
    }
  }
  con::setColor(previousColor);
  kv::DBSELECTAR(area);
  return true;
}

std::string BOXSELECT(int top, int left) {
  static const std::string frames[5] = {std::string(con::B_SINGLE), std::string(con::B_DOUBLE),
                                        std::string(con::B_DOUBLE_SINGLE), std::string(con::B_SINGLE_DOUBLE),
                                        std::string(8, ' ')};
  const ScreenRect region{top, left, top + 6, left + 36};
  const std::string under = saveRect(region);
  const std::string previousColor = con::setColor(model::byMode("W/B", "W/N"));
  {
    con::DispBatch batch;
    con::clearRect(region.nTop, region.nLeft, region.nBottom, region.nRight, con::standardAttr());
    con::dispBox(region.nTop, region.nLeft, region.nBottom, region.nRight, con::B_SINGLE, con::standardAttr());
    con::dispOutAt(top, left + 2, " Select box type ", con::firstPair(model::byMode("GR+/B", "W/N")));
    for (int i = 0; i < 4; ++i) {
      const std::string& f = frames[i];
      // Samples start every six columns, at left+2, 8, 14 and 20, which puts the fifth choice at
      // left+26.
      const int col = left + 2 + 6 * i;
      // Each sample is four cells wide, with the top and bottom characters doubled. Its middle
      // line is the menu prompt, so prompts must be made in the order of frames.
      con::dispOutAt(top + 2, col, f.substr(0, 1) + f.substr(1, 1) + f.substr(1, 1) + f.substr(2, 1));
      kv::widgets::PROMPT(top + 3, col, f.substr(7, 1) + "  " + f.substr(3, 1));
      con::dispOutAt(top + 4, col, f.substr(6, 1) + f.substr(5, 1) + f.substr(5, 1) + f.substr(4, 1));
    }
    kv::widgets::PROMPT(top + 3, left + 26, "NO BORDER");
  }
  int choice = 1;
  kv::widgets::MENUTO(choice);
  con::setColor(previousColor);
  restRect(region, under);
  // Choice 3 gives frames[2]; a choice outside 1 to 5 falls back to the first frame.
  return frames[choice >= 1 && choice <= 5 ? choice - 1 : 0];
}

// The template bodies are in this file, so other files can link only to the instances listed here;
// another record type needs its own lines.
template bool DRAWBOX(const BoxRecord&);
template bool DRAWBOX(const AreaRecord&);
template bool CHANGINGBO(const BoxRecord&, bool, std::string_view);
template bool CHANGINGBO(const AreaRecord&, bool, std::string_view);
template bool DRAGBOX(BoxRecord&, const ScreenRect&, std::string_view, const std::string*);
template bool DRAGBOX(AreaRecord&, const ScreenRect&, std::string_view, const std::string*);
template bool SIZEBOX(int, std::vector<BoxRecord>&, const std::vector<model::BrowseRef>&, std::vector<AreaRecord>&,
                      std::optional<ScreenRect>, std::string_view, std::optional<bool>);
template bool SIZEBOX(int, std::vector<AreaRecord>&, const std::vector<model::BrowseRef>&, std::vector<AreaRecord>&,
                      std::optional<ScreenRect>, std::string_view, std::optional<bool>);

}  // namespace kv::designer
