// Condition markers with their stack, condition names, and "$" directive lines.
#include <algorithm>

#include "codegen/expander.h"
#include "platform/text.h"

namespace kv::codegen::detail {
namespace {

using kv::text::viewTrim;

bool hasFilter(const GenWindow& w) { return !isEmptyText(w.filter); }
// Looks at the first relation only, and its key expression must be wholly empty to count as
// missing; blanks are not ignored as they are for filters and pictures.
bool hasRelation(const GenWindow& w) { return !w.relations.empty() && !w.relations[0].cKeyExpr.empty(); }
bool hasPicture(const GenColumn& c) { return !isEmptyText(c.record.cPicture); }

}  // namespace

// Returns true when the marker was used up here, false when parseMarker should go on with it. It
// works across calls: <IF> or <IFKEY> only sets pending, and the next marker is taken as the
// condition. It also runs inside false blocks, since otherwise a nested <ENDIF> would close the
// wrong level.
bool Expander::conditionMarker(std::string_view marker) {
  if (pending == CondKind::IfKey) {
    bool found = std::any_of(design.actionKeys.begin(), design.actionKeys.end(),
                             [&](const kv::model::ActionKeyRow& k) { return k.cAction == marker; });
    // saved holds the result before an <OR>. For <IF><FILTER><OR><FREEZE> with a filter but no
    // freeze, true is pushed, then saved and popped, and the second condition pushes false ||
    // true.
    pushCond(found || saved);
    lastKind = CondKind::IfKey;
    pending = CondKind::None;
    return true;
  }
  if (pending == CondKind::If) {
    pushCond(conditionValue(marker) || saved);
    lastKind = CondKind::If;
    pending = CondKind::None;
    return true;
  }
  if (marker == "<OR>") {
    // The bottom entry of the stack belongs to no <IF>, so fewer than two entries means that no
    // condition is open.
    if (conds.size() < 2) {
      fail("<OR> without a condition before it");
      return true;
    }
    pending = lastKind == CondKind::If ? CondKind::If : CondKind::IfKey;
    saved = conds.back();
    popCond();
    return true;
  }
  if (marker == "<IF>" || marker == "<IFKEY>") {
    pending = marker == "<IF>" ? CondKind::If : CondKind::IfKey;
    saved = false;
    return true;
  }
  if (marker == "<ELSE>" || marker == "<ENDIF>") {
    if (conds.size() < 2) {
      fail(std::string(marker) + " without <IF>");
      return true;
    }
    if (marker == "<ELSE>") {
      // Only the innermost entry is inverted. With two false levels, falseEntries drops from 2 to
      // 1, so the <ELSE> part still stays out because of the outer level.
      bool v = !conds.back();
      popCond();
      pushCond(v);
    } else {
      popCond();
    }
    return true;
  }
  return false;
}

// Inside a browse block, <ARRAY>, <FILTER> and <FREEZE> ask about the current window; outside they
// ask whether some window qualifies. A name that is not built in is looked up among the $ASKYN
// answers and is false when it was never asked.
bool Expander::conditionValue(std::string_view marker) {
  const auto& ws = design.windows;
  const int n = int(ws.size());
  const GenWindow* w = window();
  // FINDCOND counts from 1, hence the b - 1 for the vector.
  auto some = [&](auto test) { return FINDCOND([&](int b) { return test(ws[size_t(b - 1)]); }, n); };

  if (marker == "<ARRAY>") return insideBrowse ? (w && w->isArray()) : some([](const GenWindow& x) { return x.isArray(); });
  if (marker == "<FILTER>") return insideBrowse ? (w && hasFilter(*w)) : some(hasFilter);
  if (marker == "<FREEZE>") return insideBrowse ? (w && w->freeze != 0) : some([](const GenWindow& x) { return x.freeze != 0; });
  if (marker == "<RELATION>") return some(hasRelation);
  if (marker == "<MULTIBRO>") return n > 1;
  if (marker == "<PICTURE>") {
    if (const GenColumn* c = column()) return hasPicture(*c);
    return some([](const GenWindow& x) { return std::any_of(x.columns.begin(), x.columns.end(), hasPicture); });
  }
  if (marker == "<FIELD>") {
    const GenColumn* c = column();
    if (!c) return false;
    // The contents are brought to the form of a field name before the exact comparison: CUST->Last
    // name is looked up as LAST_NAME in each table.
    std::string name(STRIPPREFI(c->record.cContents));
    for (char& ch : name) ch = ch == ' ' ? '_' : kv::text::upper(ch);
    for (const auto& t : design.tables) {
      if (std::find(t.fieldNames.begin(), t.fieldNames.end(), name) != t.fieldNames.end()) return true;
    }
    return false;
  }
  auto answer = yesNoVars.find(marker);
  return answer != yesNoVars.end() && answer->second;
}

// Expects a line that starts with "$", which generate() has checked. Directives in a false block
// are ignored, so their questions are not asked. Keywords are compared as written, in capitals.
void Expander::directive(std::string_view raw) {
  if (falseEntries > 0) return;
  std::string line(raw);
  std::replace(line.begin(), line.end(), '\t', ' ');
  const size_t blank = line.find(' ', 1);
  const std::string keyword = line.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
  const size_t q1 = line.find('"');
  const size_t q2 = line.rfind('"');
  // The text runs from the first quote to the last, so quotes in between stay part of it.
  const std::string quoted = q1 != std::string::npos && q2 > q1 ? line.substr(q1 + 1, q2 - q1 - 1) : std::string();

  if (keyword == "ACCEPT" || keyword == "ASKYN") {
    const size_t to = line.find("TO");
    // A line ending right after TO would put the start beyond the end, where substr throws; it
    // gives an empty rest instead and is reported below.
    std::string_view rest = to == std::string::npos || to + 3 > line.size()
                                ? std::string_view()
                                : std::string_view(line).substr(to + 3);
    rest = viewTrim(rest);
    if (to == std::string::npos || rest.empty()) {
      fail("$" + keyword + " needs TO and a variable name");
      return;
    }
    const std::string variable(rest);
    std::string name = "<" + variable + ">";
    if (keyword == "ACCEPT") {
      std::optional<std::string> answer = host.accept(quoted, variable);
      // The question is asked even if the variable already exists. Esc stores an empty text, and
      // expandLine drops lines whose marker expands to nothing.
      textVars.try_emplace(std::move(name), kv::text::trimRight(answer.value_or("")));  // an earlier variable keeps its value
    } else {
      const bool yes = host.askYesNo(quoted, variable);
      yesNoVars.try_emplace(std::move(name), yes);
    }
    return;
  }
  if (keyword == "MSG") {
    host.message(quoted);
    return;
  }
  std::string name = "<" + keyword + ">";
  std::string value(blank == std::string::npos ? std::string_view() : viewTrim(std::string_view(line).substr(blank + 1)));
  // Any other keyword defines a text variable: "$TITLE My list" makes <TITLE> give "My list".
  // Unlike with $ACCEPT, a later definition replaces an earlier one.
  textVars.insert_or_assign(std::move(name), std::move(value));
}

// Open blocks are reported before open conditions, and a dangling <IF> before a missing <ENDIF>;
// the bottom stack entry is left out of the count.
void Expander::checkAllClosed() {
  checkBlocksClosed();
  if (error) return;
  if (pending != CondKind::None) fail("the template ends after <IF> or <IFKEY> without its condition");
  else if (conds.size() > 1)
    fail("the template ends inside " + std::to_string(conds.size() - 1) + " <IF> without <ENDIF>");
}

}  // namespace kv::codegen::detail
