// GETFILTER, SETFILTER and the filtered movement GONEXT, GOTOP, GOBOTTOM.
#include "sources/filter.h"

#include <optional>

#include "platform/expr/expr.h"
#include "platform/table/table.h"
#include "platform/widgets/alert.h"
#include "sources/pickers.h"
#include "sources/pickers_internal.h"

namespace kv::sources {
namespace {

using kv::browse::MoveBlock;
using kv::browse::SkipBlock;
using kv::browse::TBrowse;

const char* const kNotEvaluable = "Unable to evaluate filter at runtime.; Filter only active after code generation.";

struct Movement {
  SkipBlock skip;
  MoveBlock top, bottom;
};

// The skip block SETFILTER installs; it carries the movement it replaced, so a
// later SETFILTER finds the browse's own movement again.
struct FilteredSkip {
  FilterCondition condition;
  Movement unfiltered;
  long operator()(long k) const { return GONEXT(k, condition); }
};

Movement unfilteredMovement(const TBrowse& browse) {
  if (const auto* filtered = browse.skipBlock().target<FilteredSkip>()) return filtered->unfiltered;
  return {browse.skipBlock(), browse.goTopBlock(), browse.goBottomBlock()};
}

void install(TBrowse& browse, const Movement& m) {
  browse.setSkipBlock(m.skip);
  browse.setGoTopBlock(m.top);
  browse.setGoBottomBlock(m.bottom);
}

// A record on which the filter fails to evaluate lies outside the run.
FilterCondition conditionOf(const kv::expr::Expression& e) {
  return [e] {
    bool result = false;
    kv::expr::catchError([&] { result = e.test(); });
    return result;
  };
}

bool outsideRun(const FilterCondition& c) { return kv::DBEOF() || !c(); }

// Why a typed filter cannot serve at all: it does not compile, or it gives a
// value that is not logical at the current record. nullopt when it may serve
// (including when it cannot be evaluated here, which SETFILTER reports).
std::optional<std::string> unusableFilter(const std::string& text) {
  kv::expr::Expression e;
  if (auto err = kv::expr::catchError([&] { e = kv::expr::compile(text); }))
    return "Filter expression does not compile;" + err->description;
  Value v;
  if (kv::expr::catchError([&] { v = e.evaluate(); })) return std::nullopt;
  if (v.isLogical()) return std::nullopt;
  return std::string("Filter must be a logical expression;") + text + " gives type " + v.typeLetter();
}

// Locates the first record of the run from the top. On an error at some record
// the pointer goes back where it was and the error is answered.
std::optional<kv::ErrorInfo> locateRun(const kv::expr::Expression& e) {
  const long start = kv::RECNO();
  auto err = kv::expr::catchError([&] { kv::DBLOCATE([&e] { return e.test(); }); });
  if (err) kv::DBGOTO(start);
  return err;
}

}  // namespace

std::string GETFILTER(int row, const std::string& filter) {
  const std::string key = kv::INDEXKEY(0);
  if (key.empty()) {
    kv::widgets::ALERT("Filter requires an active index", {"Ok"});
    return filter;
  }
  const std::string proposal = filter.empty() ? key + " = " : filter;
  std::optional<std::string> edited = EDITSTRING(proposal, row, "Filter Expression");
  if (!edited) return filter;
  const std::string text = trimRight(*edited);
  if (text.empty()) return "";
  if (auto why = unusableFilter(text)) {
    kv::widgets::ALERT(*why, {"Ok"});
    return filter;
  }
  return text;
}

bool SETFILTER(const std::string& filter, TBrowse& browse) {
  install(browse, unfilteredMovement(browse));
  if (filter.empty()) return false;
  if (!VALIDEXPR(filter)) {
    kv::widgets::ALERT(kNotEvaluable);
    return false;
  }
  if (auto why = unusableFilter(filter)) {
    kv::widgets::ALERT(*why, {"Ok"});
    return false;
  }
  const kv::expr::Expression e = kv::expr::compile(filter);
  WORKINGMSG(std::string("Locating first record in filter. . ."));
  std::optional<kv::ErrorInfo> err = locateRun(e);
  WORKINGMSG(std::nullopt);
  if (err) {
    kv::widgets::ALERT("Filter fails at a record: " + err->description + ";Filter only active after code generation.");
    return false;
  }
  const FilterCondition c = conditionOf(e);
  browse.setSkipBlock(FilteredSkip{c, unfilteredMovement(browse)});
  browse.setGoTopBlock([c] { GOTOP(c); });
  browse.setGoBottomBlock([c] { GOBOTTOM(c); });
  return true;
}

long GONEXT(long k, const FilterCondition& c) {
  // A walk to the top of a run that starts at the table's first record leaves
  // the before-first state set; it ends here without moving.
  if (kv::BOF()) kv::DBGOTO(kv::RECNO());
  if (k == 0) kv::DBSKIP(0);
  if (outsideRun(c)) return 0;
  const long d = k > 0 ? 1 : -1;
  long moved = 0;
  while (moved != k && c() && !kv::DBEOF() && !kv::BOF()) {
    kv::DBSKIP(d);
    moved += d;
  }
  if (kv::DBEOF()) {
    kv::DBSKIP(-1);
    moved -= 1;
  } else if (kv::BOF()) {
    kv::DBGOTO(kv::RECNO());
    moved += 1;
  } else if (!c()) {
    kv::DBSKIP(-d);
    moved -= d;
  }
  return moved;
}

void GOTOP(const FilterCondition& c) {
  if (outsideRun(c)) return;
  while (c() && !kv::BOF()) {
    kv::DBSKIP(-1);
    if (!c()) {
      kv::DBSKIP(1);
      break;
    }
  }
}

void GOBOTTOM(const FilterCondition& c) {
  if (outsideRun(c)) return;
  while (c() && !kv::DBEOF()) kv::DBSKIP(1);
  kv::DBSKIP(-1);
}

bool hasFilteredMovement(const TBrowse& browse) { return browse.skipBlock().target<FilteredSkip>() != nullptr; }

}  // namespace kv::sources
