// SAVEFILE and the designer's Save step: the live design in file order, written
// whole to a temporary file beside the design file and renamed over it.
#include <algorithm>
#include <any>
#include <numeric>

#include "designer/browsesetup.h"
#include "designer/designio.h"
#include "persist/designfile.h"
#include "persist/config.h"
#include "platform/console/console.h"
#include "platform/error.h"
#include "platform/os/os.h"
#include "platform/text.h"
#include "platform/widgets/alert.h"
#include "sources/pickers.h"

namespace kv::designer {

using namespace kv::model;
using kv::persist::SavedColumn;
using kv::persist::SavedDesign;
using kv::persist::SavedWindow;

namespace {

std::optional<std::string> unlessEmpty(const std::string& s) {
  return s.empty() ? std::nullopt : std::optional<std::string>(s);
}

// Browse numbers (0-based) from the top-most layer down.
std::vector<int> topMostFirst(const std::vector<BoxRecord>& boxes) {
  std::vector<int> order(boxes.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return boxes[a].nLayer > boxes[b].nLayer; });
  return order;
}

// Column of the window that will be browse s after a load.
SavedColumn savedColumn(const kv::browse::TBColumn& col, int s) {
  SavedColumn c;
  c.heading = unlessEmpty(col.heading());
  c.colSep = col.colSep();
  const auto& def = col.defColor();
  c.defNormal = def.size() > 0 ? def[0] : 1;
  c.defHighlight = def.size() > 1 ? def[1] : 2;
  c.footing = unlessEmpty(col.footing());
  c.footSep = col.footSep();
  c.headSep = col.headSep();
  c.width = col.width();
  if (const auto* rec = std::any_cast<ColumnRecord>(&col.cargo())) c.record = *rec;
  if (c.record.nArrayCol != 0) c.record.cContents = arrayColumnContents(s, c.record.nArrayCol);
  c.hasColorAction = static_cast<bool>(col.colorBlock());
  return c;
}

SavedWindow savedWindow(const Design& d, int b, int s) {
  const kv::browse::TBrowse& browse = *d.aBrowses[b];
  SavedWindow w;
  w.source = sourceName(browse);
  w.area.nTop = browse.nTop();
  w.area.nLeft = browse.nLeft();
  w.area.nBottom = browse.nBottom();
  w.area.nRight = browse.nRight();
  w.autoLite = browse.autoLite();
  w.colorSpec = browse.colorSpec();
  w.colSep = browse.colSep();
  w.headSep = browse.headSep();
  w.footSep = browse.footSep();
  w.box = d.aBoxes[b];
  w.relations = d.aRelations[b];
  w.filter = d.aFilters[b];
  for (int i = 1; i <= browse.colCount(); ++i) w.columns.push_back(savedColumn(*browse.getColumn(i), s));
  w.freeze = browse.freeze();
  w.arrayDefs = d.aArrayDefs[b];
  return w;
}

// The typed name as it will be used: trailing blanks removed, ".KSV" added when
// it has no extension; nullopt (alert shown) for a name with a directory part.
std::optional<std::string> usableName(const std::string& typed) {
  std::string name = kv::text::trimRight(typed);
  if (name.empty()) return std::nullopt;
  if (!kv::os::isPlainFileName(name)) {
    kv::widgets::ALERT("Unable to save browse: " + name + " is not a plain file name");
    return std::nullopt;
  }
  if (name.find('.') == std::string::npos) name += ".KSV";
  return name;
}

// The design in file order: windows from the top-most layer down, each array
// column's contents rebuilt for the browse number the window gets when loaded.
// Shows "Saving browse box k" (the window's layer) for each.
SavedDesign designForFile(const Design& d, int screenRows) {
  SavedDesign saved;
  saved.screenRows = screenRows;
  saved.tables = d.aTables;
  saved.actionKeys = d.aActionKeys;
  const std::vector<int> order = topMostFirst(d.aBoxes);
  for (size_t i = 0; i < order.size(); ++i) {
    kv::sources::WORKINGMSG("Saving browse box " + std::to_string(order.size() - i));
    saved.windows.push_back(savedWindow(d, order[i], static_cast<int>(i) + 1));
  }
  return saved;
}

}  // namespace

std::string defaultSaveName(const Design& d) {
  const std::string source = sourceName(*d.aBrowses[0]);
  return source == kArraySource ? "ARRAYBRO.KSV" : source + ".KSV";
}

void writeDesignFile(const std::string& path, std::string_view bytes) { kv::os::replaceFile(path, bytes); }

std::string SAVEFILE(const Design& d) {
  std::optional<std::string> typed = kv::sources::EDITSTRING(d.cSaveFile, 5, "Name for Kestrovane save file?");
  if (!typed) return d.cSaveFile;
  std::optional<std::string> name = usableName(*typed);
  if (!name) return d.cSaveFile;
  const std::string path = kv::persist::GETPATH("KV_KSV") + *name;
  std::optional<std::string> failure;
  try {
    const std::string bytes = kv::persist::encodeDesign(designForFile(d, kv::console::maxRow() + 1));
    // A file that differs only in letter case is the one replaced.
    writeDesignFile(kv::os::findFile(path).value_or(path), bytes);
  } catch (const kv::persist::DesignFileError& e) {
    failure = e.what();
  } catch (const kv::RuntimeError& e) {
    failure = e.description();
  }
  kv::sources::WORKINGMSG(std::nullopt);
  if (!failure) return *name;
  kv::widgets::ALERT("Unable to save browse to " + *name + ";" + *failure);
  return d.cSaveFile;
}

void saveBrowse(Design& d) {
  if (d.aBrowses.empty()) return;
  if (d.cSaveFile.empty()) d.cSaveFile = defaultSaveName(d);
  d.cSaveFile = SAVEFILE(d);
}

}  // namespace kv::designer
