// LOADFILE and the designer's Load step. Everything that can be wrong with a
// design file is found before the open design is closed: the records, the names,
// the expressions, and whether every table and index opens. Only then are the
// old tables closed and the new design built.
#include <fstream>
#include <iterator>

#include "designer/browsesetup.h"
#include "designer/designio.h"
#include "persist/config.h"
#include "persist/designfile.h"
#include "platform/console/console.h"
#include "platform/error.h"
#include "platform/expr/expr.h"
#include "platform/os/os.h"
#include "platform/table/table.h"
#include "platform/text.h"
#include "platform/widgets/alert.h"
#include "sources/arrays.h"
#include "sources/filter.h"
#include "sources/pickers.h"

namespace kv::designer {

using namespace kv::model;
using kv::persist::SavedColumn;
using kv::persist::SavedDesign;
using kv::persist::SavedWindow;

namespace con = kv::console;

namespace {

// Larger than any design the designer can make; a bigger file is not read.
constexpr std::streamoff kMaxDesignFile = 16 << 20;


// The texts compiled into actions; the check before the load and the build use
// the same ones.
std::string relationKeyText(const std::string& key) { return "{||" + key + "}"; }
std::string colorActionText(const std::vector<int>& pair) {
  return "{|| {" + twoPlace(pair[0]) + "," + twoPlace(pair[1]) + " } }";
}
std::optional<std::string> dataActionText(const ColumnRecord& r) {
  return kv::sources::GENBLOCK(r.cContents, r.cPicture);
}

std::optional<std::string> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  if (size < 0 || size > kMaxDesignFile) return std::nullopt;
  in.seekg(0);
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!in.read(bytes.data(), size)) return std::nullopt;
  return bytes;
}

// Why a decoded design cannot be built: the first expression that does not
// compile; nullopt when every relation key, filter, data and colour action does.
std::optional<std::string> uncompilableExpression(const SavedDesign& saved) {
  std::optional<std::string> bad;
  auto tryCompile = [&bad](const std::string& text) {
    if (bad) return;
    try {
      kv::expr::compileBlock(text);
    } catch (const kv::RuntimeError&) {
      bad = text;
    }
  };
  for (const auto& w : saved.windows) {
    for (const auto& r : w.relations)
      if (!text::isBlank(r.cKeyExpr)) tryCompile(relationKeyText(r.cKeyExpr));
    if (!text::isBlank(w.filter)) tryCompile("{|| " + w.filter + " }");
    for (const auto& c : w.columns) {
      if (auto data = dataActionText(c.record)) tryCompile(*data);
      if (c.hasColorAction) tryCompile(colorActionText(c.record.aColorPair));
    }
  }
  return bad;
}

// Where a design named by the user is read: a name with a directory part as it
// stands, a plain name in the design directory (any letter case).
std::string designPath(const std::string& name) {
  if (!kv::os::dirName(name).empty()) return name;
  const std::string path = kv::persist::GETPATH("KV_KSV") + name;
  return kv::os::findFile(path).value_or(path);
}

}  // namespace

SavedDesign readDesignFile(const std::string& name) {
  std::optional<std::string> bytes = readWholeFile(designPath(name));
  if (!bytes) throw LoadRefused("Unable to load browse: " + name + " cannot be read");
  try {
    SavedDesign saved = kv::persist::decodeDesign(*bytes);
    if (auto bad = uncompilableExpression(saved))
      throw LoadRefused("Unable to load browse: " + name + " holds an expression that does not compile;" + *bad);
    return saved;
  } catch (const kv::persist::DesignFileError& e) {
    throw LoadRefused("Unable to load browse: " + name + " is damaged;" + e.what());
  }
}

namespace {

// Opens a table and its indexes in a new area; the alert text when one fails.
std::optional<std::string> openTable(const TableEntry& t, const std::string& alias, bool readOnly) {
  try {
    kv::DBUSEAREA(true, "", kv::persist::GETPATH("KV_DBF") + t.cTable, alias, true, readOnly);
  } catch (const kv::RuntimeError&) {
    return "Unable to load browse: " + t.cTable + ".DBF not found";
  }
  try {
    for (const auto& x : t.aIndexes) kv::DBSETINDEX(kv::persist::GETPATH("KV_NTX") + x);
  } catch (const kv::RuntimeError&) {
    kv::DBCLOSEARE();
    return "Unable to load browse: " + t.cTable + ".NTX not found";
  }
  return std::nullopt;
}

std::string freeAlias() {
  std::string alias = "KVPROBE";
  for (int n = 1; kv::SELECT(alias) != 0; ++n) alias = "KVPROBE" + std::to_string(n);
  return alias;
}

// Opens every table and index once and closes it again, leaving the open design
// and the current area as they were. Throws LoadRefused for the first failure.
void checkTablesOpen(const std::vector<TableEntry>& tables) {
  const int area = kv::SELECT();
  for (const auto& t : tables) {
    std::optional<std::string> failure = openTable(t, freeAlias(), true);
    if (!failure) kv::DBCLOSEARE();
    kv::DBSELECTAR(area);
    if (failure) throw LoadRefused(*failure);
  }
}

void closeDesign(Design& d, std::vector<int>& freeze) {
  kv::DBCLOSEALL();
  d.aTables.clear();
  d.aFilters.clear();
  d.aRelations.clear();
  d.aBoxes.clear();
  d.aAreas.clear();
  d.aActionKeys.clear();
  d.aArrayDefs.clear();
  freeze.clear();
}

void clearScreenForLoad(int rows) {
  con::setColor("W/N");
  con::clearRect(0, 0, con::maxRow(), con::maxCol(), con::standardAttr());
  con::setPos(0, 0);
  if (rows != con::maxRow() + 1) con::setMode(rows, 80);
}

void setRelations(const RelationList& relations) {
  for (const auto& r : relations) {
    if (text::isBlank(r.cKeyExpr)) continue;
    kv::Value key = kv::expr::compileBlock(relationKeyText(r.cKeyExpr));
    kv::DBSETRELAT(r.cChildTable, [key] { return key.call(); }, r.cKeyExpr);
  }
}

kv::browse::ColumnRef builtColumn(const SavedColumn& c) {
  std::optional<std::string> data = dataActionText(c.record);
  auto column = kv::browse::TBCOLUMNNE(c.heading.value_or(""), data ? kv::expr::compileBlock(*data) : kv::Value());
  column->setColSep(c.colSep);
  column->setDefColor({c.defNormal, c.defHighlight});
  column->setFooting(c.footing.value_or(""));
  column->setFootSep(c.footSep);
  column->setHeadSep(c.headSep);
  column->setWidth(c.width);
  column->setCargo(c.record);
  if (c.hasColorAction)
    column->setColorBlock(kv::browse::colorBlockOf(kv::expr::compileBlock(colorActionText(c.record.aColorPair))));
  return column;
}

model::BrowseRef builtWindow(Design& d, const SavedWindow& w) {
  kv::sources::SELECTDB(w.source);
  d.aAreas.push_back(w.area);
  d.aBoxes.push_back(w.box);
  d.aRelations.push_back(w.relations);
  d.aFilters.push_back(w.filter);
  d.aArrayDefs.push_back(w.arrayDefs);
  const AreaRecord& a = w.area;
  const bool isArray = w.source == kArraySource;
  model::BrowseRef browse = isArray ? kv::browse::TBROWSENEW(a.nTop, a.nLeft, a.nBottom, a.nRight)
                                    : kv::browse::TBROWSEDB(a.nTop, a.nLeft, a.nBottom, a.nRight);
  browse->setCargo(w.source);
  browse->setAutoLite(w.autoLite);
  browse->setColorSpec(w.colorSpec);
  browse->setColSep(w.colSep);
  browse->setHeadSep(w.headSep);
  browse->setFootSep(w.footSep);
  if (!isArray) setRelations(w.relations);
  for (const auto& c : w.columns) browse->addColumn(builtColumn(c));
  return browse;
}

// Steps 4 to 8 of the load on a checked design whose predecessor is closed;
// throws LoadFailed when a table does not open after all.
std::vector<model::BrowseRef> buildDesign(Design& d, const SavedDesign& saved, std::vector<int>& freeze) {
  kv::sources::WORKINGMSG("Opening databases");
  for (const auto& t : saved.tables) {
    if (std::optional<std::string> failure = openTable(t, "", false)) {
      kv::sources::WORKINGMSG(std::nullopt);
      throw LoadFailed(*failure);
    }
    d.aTables.push_back(t);
  }
  d.aActionKeys = saved.actionKeys;
  std::vector<model::BrowseRef> browses;
  const size_t count = saved.windows.size();
  for (size_t i = 0; i < count; ++i) {
    kv::sources::WORKINGMSG("Loading browse box " + std::to_string(count - i));
    browses.push_back(builtWindow(d, saved.windows[i]));
    freeze.push_back(saved.windows[i].freeze);
  }
  kv::sources::WORKINGMSG(std::nullopt);
  return browses;
}

// Step 2 of the Load step: the loaded browses become the design's windows and
// each is set up and drawn, from the last to window 1.
void installLoaded(Design& d, std::vector<model::BrowseRef> browses, const std::vector<int>& freeze) {
  const int n = static_cast<int>(browses.size());
  d.aBrowses = std::move(browses);
  d.AARRAY.items().clear();
  for (int b = 1; b <= n; ++b) d.AARRAY.items().push_back(kv::Value::array());
  d.NP.items().assign(n, kv::Value::integer(1));
  for (int b = n; b >= 1; --b) {
    d.NBP = b;
    kv::browse::TBrowse& B = *d.aBrowses[b - 1];
    kv::sources::SELECTDB(sourceName(B));
    if (sourceName(B) == kArraySource) {
      kv::sources::SETARRAY(B, d.AARRAY, b, d.aArrayDefs[b - 1], false);
      installArrayMovement(B, d.AARRAY, d.NP, b);
    }
    B.setFreeze(freeze[b - 1]);
    kv::sources::SELECTDB(sourceName(B));
    kv::sources::SETFILTER(d.aFilters[b - 1], B);
    BROCONFIG(B, &d.aBoxes[b - 1], &d.aAreas[b - 1], true);
  }
  d.NBP = 1;
  kv::sources::SELECTDB(sourceName(*d.aBrowses[0]));
  BROCONFIG(*d.aBrowses[0], &d.aBoxes[0], &d.aAreas[0], true);
}

// Drops the design's windows after a load that failed once it had closed them.
void emptyDesign(Design& d) {
  d.aBrowses.clear();
  d.AARRAY.items().clear();
  d.NP.items().clear();
  d.NBP = 0;
}

}  // namespace

LoadedDesign loadDesignFile(Design& d, const std::string& name) {
  SavedDesign saved = readDesignFile(name);
  checkTablesOpen(saved.tables);
  d.cSaveFile = kv::os::baseName(name);
  LoadedDesign loaded;
  closeDesign(d, loaded.freeze);
  clearScreenForLoad(saved.screenRows);
  std::string failure;
  try {
    loaded.browses = buildDesign(d, saved, loaded.freeze);
  } catch (const LoadFailed& e) {
    failure = e.what();
  } catch (const kv::RuntimeError& e) {
    kv::sources::WORKINGMSG(std::nullopt);
    failure = "Unable to load browse: " + e.description();
  }
  if (!failure.empty()) {
    closeDesign(d, loaded.freeze);
    throw LoadFailed(failure);
  }
  return loaded;
}

std::optional<std::vector<model::BrowseRef>> LOADFILE(Design& d, std::vector<int>& freeze) {
  std::optional<std::string> picked =
      kv::sources::GETFILE(2, 5, {}, "*.KSV", "Browse File", kv::persist::GETPATH("KV_KSV"));
  if (!picked || picked->empty()) return std::vector<model::BrowseRef>{};
  try {
    LoadedDesign loaded = loadDesignFile(d, *picked);
    freeze = std::move(loaded.freeze);
    return std::move(loaded.browses);
  } catch (const LoadFailed& e) {
    kv::widgets::ALERT(e.what());
    return std::nullopt;
  } catch (const LoadRefused& e) {
    kv::widgets::ALERT(e.what());
    return std::vector<model::BrowseRef>{};
  }
}

void installDesign(Design& d, LoadedDesign loaded) {
  installLoaded(d, std::move(loaded.browses), loaded.freeze);
  d.lFirstStart = false;
}

void loadBrowse(Design& d) {
  if (d.cSaveFile.empty() && !d.aBrowses.empty()) d.cSaveFile = defaultSaveName(d);
  std::vector<int> freeze;
  std::optional<std::vector<model::BrowseRef>> loaded = LOADFILE(d, freeze);
  if (!loaded) {
    emptyDesign(d);
    return;
  }
  if (loaded->empty()) return;
  installDesign(d, {std::move(*loaded), std::move(freeze)});
}

}  // namespace kv::designer
