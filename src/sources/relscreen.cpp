// RELATIONS, the relation screen, and EDITRELATI, the edit of one relation.
#include <algorithm>

#include "persist/config.h"
#include "platform/browse/tbrowse.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/os/os.h"
#include "platform/table/table.h"
#include "platform/text.h"
#include "platform/widgets/alert.h"
#include "sources/pickers.h"
#include "sources/pickers_internal.h"
#include "sources/relations.h"
#include "sources/relations_internal.h"

namespace kv::sources {

namespace con = kv::console;
using model::RelationList;
using model::RelationTriple;
using model::TableEntry;

namespace {

// EDITRELATI's columns depend on these widths and the three-character separator: the key starts at
// left + 2, the child at 2 + 25 + 3 = 30 and the index at 30 + 8 + 3 = 41.
constexpr int kKeyWidth = 25, kNameWidth = 8;

std::string upper(std::string s) {
  for (char& c : s) c = text::upper(c);
  return s;
}

// The key's field (the text after its first ">") against the index key, both
// upper case, trailing blanks ignored.
bool keyMatchesIndex(const std::string& keyExpr, const std::string& indexKey) {
  // "CUST->ID" is compared as "ID"; a key without ">" is compared whole.
  const size_t arrow = keyExpr.find('>');
  const std::string field = arrow == std::string::npos ? keyExpr : keyExpr.substr(arrow + 1);
  return text::trimRight(upper(field)) == text::trimRight(upper(indexKey));
}

// The tables of the table directory other than the parent, for the child picker.
std::optional<std::string> pickChild(int row, int col, const std::string& parent) {
  std::vector<std::string> tables = kv::os::listDir(kv::persist::GETPATH("KV_DBF"), "*.DBF");
  auto self = std::find_if(tables.begin(), tables.end(),
                           [&](const std::string& f) { return text::equalNoCase(withoutExtension(f, ".DBF"), parent); });
  if (self != tables.end()) tables.erase(self);
  // The names go in as extras with no pattern, because a pattern would bring the parent's file
  // back into the choice.
  auto picked = GETFILE(row, col, tables, std::nullopt, std::nullopt, "");
  if (!picked || picked->empty()) return std::nullopt;
  return withoutExtension(*picked, ".DBF");
}

std::optional<std::string> pickIndex(int row, int col) {
  auto picked = GETFILE(row, col, {}, "*.NTX", std::nullopt, kv::persist::GETPATH("KV_NTX"));
  if (!picked || picked->empty()) return std::nullopt;
  return withoutExtension(*picked, ".NTX");
}

// The list of relations as a browse over triple numbers.
class RelationView {
 public:
  // The blocks capture this and list_ is a reference, so the object must stay where it was built
  // and the list must outlive it.
  RelationView(int top, int left, RelationList& list) : list_(list) {
    view_ = kv::browse::TBROWSENEW(top + 1, left + 1, top + 6, left + 50);
    view_->setGoTopBlock([this] { pos_ = 1; });
    view_->setGoBottomBlock([this] { pos_ = count(); });
    view_->setSkipBlock([this](long k) -> long { return SKIPARRAY(static_cast<int>(k), pos_, count()); });
    view_->setColSep(" \xB3 ");
    view_->setHeadSep("\xC4\xC2\xC4");
    view_->setColorSpec(model::byMode("W+/B, N/W", "W/N, W/W+"));
    view_->setAutoLite(false);
    addColumn("SET RELATION TO", &RelationTriple::cKeyExpr, kKeyWidth);
    addColumn("INTO", &RelationTriple::cChildTable, kNameWidth);
    addColumn("INDEX", &RelationTriple::cChildIndex, kNameWidth);
  }

  kv::browse::TBrowse& browse() { return *view_; }
  // Needs a list with at least one triple and pos_ within 1..count. The callers see to this by
  // keeping a blank triple in place of an empty list.
  RelationTriple& current() { return list_[static_cast<size_t>(pos_ - 1)]; }
  int pos() const { return pos_; }
  // Shows triple n on the cursor row (the rows around it are read again).
  void showAt(int n) {
    pos_ = std::clamp(n, 1, count());
    view_->refreshAll();
  }
  // Drawing runs the skip block, which moves pos_, and places the screen cursor. Both must have
  // settled before a triple is edited or deleted, since EDITRELATI works on the cursor's row.
  void complete() {
    while (!view_->stabilize()) {
    }
  }

 private:
  int count() const { return static_cast<int>(list_.size()); }
  void addColumn(const char* heading, std::string RelationTriple::*element, int width) {
    auto column = kv::browse::TBCOLUMNNE(heading, [this, element, width] {
      return Value::str(text::padRight(current().*element, static_cast<size_t>(width)));
    });
    column->setWidth(width);
    view_->addColumn(column);
  }

  RelationList& list_;
  int pos_ = 1;
  kv::browse::BrowseRef view_;
};

enum class Step { Stay, Leave };

// Leave is answered when the edit failed and the triple is still blank. Staying would make
// runScreen open the same edit again at once, and Esc could never end the screen.
Step editCurrent(RelationView& v, int left, const std::vector<TableEntry>& aTables) {
  v.complete();
  if (EDITRELATI(v.current(), left, aTables)) {
    v.browse().refreshCurrent();
    return Step::Stay;
  }
  return v.current().cKeyExpr.empty() ? Step::Leave : Step::Stay;
}

// The blank triple is appended first so that the browse has a row to edit it on. After a refusal
// it is popped before showAt, which clamps to the shortened list and returns to the row the user
// came from.
void insertNew(RelationView& v, RelationList& list, int left, const std::vector<TableEntry>& aTables) {
  const int remembered = v.pos();
  list.push_back(RelationTriple{});
  v.browse().goBottom();
  v.browse().refreshAll();
  v.complete();
  if (!EDITRELATI(list.back(), left, aTables)) {
    list.pop_back();
    v.showAt(remembered);
    return;
  }
  v.browse().refreshAll();
}

void deleteCurrent(RelationView& v, RelationList& list) {
  if (list.size() > 1) {
    list.erase(list.begin() + (v.pos() - 1));
    // Deleting the third of three triples leaves pos 3 with size 2, so the cursor goes to 2; in
    // other places the next triple moves up under it.
    v.showAt(std::min(v.pos(), static_cast<int>(list.size())));
  } else {
    // The last triple is blanked, not erased, so current() stays valid. Its empty key then makes
    // runScreen open the edit.
    list[0] = RelationTriple{};
    v.browse().refreshAll();
  }
}

// The key loop of the screen; returns when the user leaves it.
void runScreen(RelationView& v, RelationList& list, int left, const std::vector<TableEntry>& aTables) {
  bool bottomHandled = false;  // a run into the bottom adds one relation only
  for (;;) {
    kv::browse::TBrowse& b = v.browse();
    int key = 0;
    // A key typed while rows are still being drawn ends the loop early and is handled below
    // without waiting for a stable screen.
    while (!b.stabilize() && (key = con::inkey()) == 0) {
    }
    if (b.stable()) {
      // Once stable, a key may be supplied without asking the user: Enter for a blank triple, Ins
      // after a move past the bottom. Otherwise the whole row is highlighted by hand, as automatic
      // highlighting is off.
      if (v.current().cKeyExpr.empty()) {
        key = con::K_ENTER;
      } else if (b.hitBottom() && !bottomHandled) {
        key = con::K_INS;
        bottomHandled = true;
      } else {
        b.colorRect({b.rowPos(), 1, b.rowPos(), b.colCount()}, {2, 1});
        key = con::inkeyWait();
      }
    }
    // Has the row drawn again in its normal colours, or the highlight would stay behind when the
    // cursor moves on.
    b.refreshCurrent();
    // Only a movement key allows the next automatic Ins, so a cancelled insert does not start
    // another by itself.
    if (key == con::K_HOME || key == con::K_END || key == con::K_DOWN || key == con::K_UP) bottomHandled = false;
    switch (key) {
      case con::K_ESC: return;
      case con::K_ENTER:
        if (editCurrent(v, left, aTables) == Step::Leave) return;
        break;
      case con::K_INS:
        v.complete();
        insertNew(v, list, left, aTables);
        break;
      case con::K_DEL:
        v.complete();
        deleteCurrent(v, list);
        break;
      case con::K_HOME: b.goTop(); break;
      case con::K_END: b.goBottom(); break;
      case con::K_DOWN: b.down(); break;
      case con::K_UP: b.up(); break;
      default: break;
    }
  }
}

}  // namespace

// Asks for key, child and index in turn, showing each of the first two in its column while the
// next is picked. The triple is assigned only after the checks and the warning have passed, so
// each earlier return leaves it untouched.
bool EDITRELATI(RelationTriple& triple, int left, const std::vector<TableEntry>& aTables) {
  // Read before the pickers open, since they may move the cursor.
  const int r = con::row();
  const std::string parent = kv::ALIAS();
  int elementNo = 0;
  std::optional<int> width;
  std::string name, key;
  FLDSELECT(r, left + 2, elementNo, width, name, key, {}, {}, 0, true);
  if (key.empty()) return false;
  con::dispOutAt(r, left + 2, text::padRight(key, kKeyWidth));

  std::optional<std::string> child = pickChild(r, left + 30, parent);
  if (!child) return false;
  // Takes over the spelling aTables already uses for this table, whatever the letter case of the
  // file name.
  if (const TableEntry* known = findTableEntry(aTables, *child)) child = known->cTable;
  con::dispOutAt(r, left + 30, text::padRight(*child, kNameWidth));

  std::optional<std::string> index = pickIndex(r, left + 41);
  if (!index) return false;

  const RelationTriple edited{key, *child, *index};
  std::string indexKey;
  if (auto problem = relationProblem(edited, indexKey)) {
    kv::widgets::ALERT(*problem, {"Ok"});
    return false;
  }
  // Only answer 1, "Continue", goes on. A key "CUST->ID" on an index over "UPPER(ID)" brings up
  // this warning, because the comparison is purely textual.
  if (!keyMatchesIndex(key, indexKey) &&
      kv::widgets::ALERT("Warning: Expression does not match index key", {"Continue", "Abort"}) != 1)
    return false;
  triple = edited;
  return true;
}

bool RELATIONS(int top, int left, std::vector<TableEntry>& aTables, RelationList& list) {
  // The view needs a triple to stand on. This comes before the copy, so `before` is never empty
  // and list[0] can still be read after it is put back.
  if (list.empty()) list.push_back(RelationTriple{});
  const RelationList before = list;
  const int bottom = top + 7, right = left + 51;
  const std::string saved = con::saveScreen(top, left, bottom, right);
  const std::string oldColor = con::setColor(model::byMode("W+/B, N/W", "W/N, W/W+"));
  RelationView view(top, left, list);
  {
    con::DispBatch batch;
    con::dispBox(top, left, bottom, right, dialogFrame(), con::standardAttr());
    view.complete();
  }

  runScreen(view, list, left, aTables);

  // No relations listed: none stay set, so the preview shows what is generated.
  // A list that cannot be set gives way to the one the screen started with.
  if (!list[0].cKeyExpr.empty() && !SETRELATIO(list, aTables)) {
    list = before;
    // The failed attempt may already have cleared the parent's relations, so putting back the list
    // alone is not enough; the old relations are set again too.
    if (!list[0].cKeyExpr.empty()) SETRELATIO(list, aTables);
  }
  // A list without relations still holds one blank triple here, which is why the key is tested and
  // not the size.
  if (list[0].cKeyExpr.empty()) kv::DBCLEARREL();
  con::setColor(oldColor);
  con::restScreen(top, left, bottom, right, saved);
  return true;
}

}  // namespace kv::sources
