/*
 * Copies the live design into the plain structure the generator reads, in two passes: windows with
 * their columns, then tables with their field names. Both passes switch work areas, because widths
 * and field names are read from the current one, and a scope object keeps the caller's area for
 * the end.
 */
#include "designer/generate_snapshot.h"

#include <any>

#include "platform/browse/measure.h"
#include "platform/browse/tbrowse.h"
#include "platform/error.h"
#include "platform/table/table.h"
#include "sources/pickers.h"

namespace kv::designer {
namespace {

using kv::codegen::GenColumn;
using kv::codegen::GenDesign;
using kv::codegen::GenTable;
using kv::codegen::GenWindow;

// Turns an empty separator into an absent one, so the copy has a single form for "none".
std::optional<std::string> nonEmpty(const std::optional<std::string>& s) {
  if (!s || s->empty()) return std::nullopt;
  return s;
}

GenColumn copyColumn(const kv::browse::TBColumn& col) {
  GenColumn c;
  c.heading = col.heading();
  c.footing = col.footing();
  c.colSep = col.colSep();
  c.headSep = nonEmpty(col.headSep());
  c.footSep = nonEmpty(col.footSep());
  c.width = col.width();
  // Both colours are taken together; with fewer than two, the defaults of GenColumn stay.
  if (col.defColor().size() >= 2) {
    c.defColor[0] = col.defColor()[0];
    c.defColor[1] = col.defColor()[1];
  }
  c.hasColorBlock = bool(col.colorBlock());
  if (const auto* rec = std::any_cast<kv::model::ColumnRecord>(&col.cargo())) c.record = *rec;
  try {
    c.displayWidth = kv::browse::GETWIDTH(col);
  } catch (const kv::RuntimeError&) {
    // A contents expression that fails here still generates; its width is the heading's.
    c.displayWidth = int(col.heading().size());
  }
  return c;
}

}  // namespace

GenDesign snapshotDesign(const kv::model::Design& d, int screenRows) {
  GenDesign g;
  g.screenRows = screenRows;
  g.actionKeys = d.aActionKeys;
  kv::AreaScope keepArea(kv::SELECT());
  const size_t n = d.aBrowses.size();
  // A null browse still adds a window, so window numbers in the copy match those of the design.
  // The other lists are indexed by the same number, and where one is shorter the window keeps its
  // default for that part.
  for (size_t b = 0; b < n; ++b) {
    GenWindow w;
    const auto& browse = d.aBrowses[b];
    if (browse) {
      if (const auto* s = std::any_cast<std::string>(&browse->cargo())) w.source = *s;
      w.colorSpec = browse->colorSpec();
      w.colSep = browse->colSep();
      w.headSep = browse->headSep();
      w.footSep = browse->footSep();
      w.freeze = browse->freeze();
    }
    if (b < d.aBoxes.size()) w.box = d.aBoxes[b];
    if (b < d.aAreas.size()) w.area = d.aAreas[b];
    if (b < d.aFilters.size()) w.filter = d.aFilters[b];
    if (b < d.aRelations.size()) w.relations = d.aRelations[b];
    if (b < d.aArrayDefs.size()) w.arrayDefs = d.aArrayDefs[b];
    if (browse) {
      // Widths are measured with the window's own table current.
      if (!w.isArray() && kv::SELECT(w.source) > 0) kv::sources::SELECTDB(w.source);
      for (int i = 1; i <= browse->colCount(); ++i) {
        if (auto col = browse->getColumn(i)) w.columns.push_back(copyColumn(*col));
      }
    }
    g.windows.push_back(std::move(w));
  }
  for (const auto& t : d.aTables) {
    GenTable gt;
    gt.entry = t;
    // A table without a work area is still listed, with no field names. Otherwise it must be made
    // current first, since FCOUNT and FIELDNAME take no table argument.
    if (kv::SELECT(t.cTable) > 0) {
      kv::DBSELECTAR(t.cTable);
      for (int i = 1; i <= kv::FCOUNT(); ++i) gt.fieldNames.push_back(kv::FIELDNAME(i));
    }
    g.tables.push_back(std::move(gt));
  }
  return g;
}

}  // namespace kv::designer
