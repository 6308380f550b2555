// GETFILTER, SETFILTER and the filtered movement GONEXT, GOTOP, GOBOTTOM.
#include "sources/filter.h"

#include <cctype>
#include <optional>
#include <string_view>

#include "platform/expr/expr.h"
#include "platform/table/table.h"
#include "platform/text.h"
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

std::string squeezedUpper(std::string_view s) {
  std::string out;
  for (char ch : s)
    if (ch != ' ' && ch != '\t') out += text::upper(ch);
  return out;
}

// A quoted text without quotes inside, or a plain decimal number.
bool isLiteral(const std::string& s) {
  if (s.size() >= 2 && (s.front() == '\'' || s.front() == '"'))
    return s.back() == s.front() && s.find(s.front(), 1) == s.size() - 1;
  const size_t digits = s.front() == '-' ? 1 : 0;
  return s.size() > digits && std::isdigit(static_cast<unsigned char>(s[digits])) &&
         s.find_first_not_of("0123456789.", digits) == std::string::npos &&
         s.find('.') == s.rfind('.');
}

// The value v of a filter "<controlling key> = v" (or ==) with v a literal of
// the key's type. Every record it is true on has an index key that starts with
// v (equals it, for a number), so the run lies among the keys a seek of v
// finds. nullopt for any other filter.
std::optional<Value> keyRangeValue(const std::string& filter, const kv::expr::Expression& key) {
  const size_t eq = filter.find('=');
  if (eq == std::string::npos || filter.find_first_of("'\"") < eq) return std::nullopt;
  const size_t rhs = eq + (filter.compare(eq, 2, "==") == 0 ? 2 : 1);
  if (squeezedUpper(std::string_view(filter).substr(0, eq)) != squeezedUpper(kv::INDEXKEY(0))) return std::nullopt;
  std::string literal = filter.substr(rhs);
  literal.erase(0, literal.find_first_not_of(" \t"));
  literal = text::trimRight(literal);
  if (literal.empty() || !isLiteral(literal)) return std::nullopt;
  Value v, k;
  if (kv::expr::catchError([&] { v = kv::expr::compile(literal).evaluate(); }) ||
      kv::expr::catchError([&] { k = key.evaluate(); }))
    return std::nullopt;
  // Trailing blanks do not count in the comparison, so they do not in the seek.
  if (v.isText() && k.isText()) return Value::str(text::trimRight(v.text()));
  if (v.isNumber() && k.isNumber()) return v;
  return std::nullopt;
}

// The first record of the run among the records whose key starts with v.
void seekRun(const kv::expr::Expression& e, const kv::expr::Expression& key, const Value& v) {
  if (!kv::DBSEEK(v)) return;
  auto startsWithV = [&] {
    const Value k = key.evaluate();
    if (v.isText()) return k.text().compare(0, v.text().size(), v.text()) == 0;
    return k.toDouble() == v.toDouble();
  };
  if (!kv::DBLOCATE([&e] { return e.test(); }, startsWithV)) kv::DBGOTO(0);
}

// Locates the first record of the run in index order: by a seek for a key-range
// filter, otherwise by reading from the top. On an error at some record the
// pointer goes back where it was and the error is answered.
std::optional<kv::ErrorInfo> locateRun(const std::string& filter, const kv::expr::Expression& e) {
  const long start = kv::RECNO();
  auto err = kv::expr::catchError([&] {
    std::optional<Value> v;
    kv::expr::Expression key;
    if (!kv::INDEXKEY(0).empty()) {
      key = kv::expr::compile(kv::INDEXKEY(0));
      v = keyRangeValue(filter, key);
    }
    if (v)
      seekRun(e, key, *v);
    else
      kv::DBLOCATE([&e] { return e.test(); });
  });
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
  const std::string text = text::trimRight(*edited);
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
  std::optional<kv::ErrorInfo> err = locateRun(filter, e);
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
