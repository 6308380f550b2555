// Differential test of the evaluator: random expressions evaluated by `kvdb eval
// --lines` and by a reference program compiled with the Clipper-compatible
// runtime, under the designer's settings. Every difference fails, except the
// runtime's documented departures from Clipper listed in kAllowed.
//
// KV_DIFF_COUNT and KV_DIFF_SEED choose the batch (make difftest runs a long
// one with a new seed); the fast tier of the ordinary run uses a fixed seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "exprgen.h"
#include "refruntime.h"

namespace kvdiff {
namespace {

// One smallest differing expression: the node, both answers, and our answers
// for every expression text of the batch.
struct Difference {
  const Expr* node = nullptr;
  std::string ours, theirs;
  const std::map<std::string, std::string>* oursOf = nullptr;

  const std::string& oursFor(const Expr& e) const { return oursOf->at(e.text); }
};

bool isEmptyDate(const std::string& answer) { return answer == "D\t  /  /  "; }
bool isWholeNumber(const std::string& answer) {
  return answer.rfind("N\t", 0) == 0 && answer.find('.') == std::string::npos;
}
bool isInfix(const Expr& e, const char* op) {
  return e.parts.size() == 2 && e.text == "(" + e.parts[0].text + " " + op + " " + e.parts[1].text + ")";
}
std::string trimmed(const std::string& s) {
  const size_t tab = s.find('\t');
  if (tab == std::string::npos) return s;
  const size_t first = s.find_first_not_of(' ', tab + 1);
  return s.substr(0, tab + 1) + (first == std::string::npos ? "" : s.substr(first));
}
size_t digitCount(const std::string& s) {
  size_t n = 0;
  for (char c : s) n += c >= '0' && c <= '9';
  return n;
}

bool isNumber(const std::string& answer) { return answer.rfind("N\t", 0) == 0; }
// A number, or a text that holds only a number (what STR() gives).
bool numberText(const std::string& answer) {
  if (isNumber(answer)) return true;
  if (answer.rfind("C\t", 0) != 0) return false;
  const size_t first = answer.find_first_not_of(' ', 2);
  return first != std::string::npos && answer.find_first_not_of("-.0123456789", first) == std::string::npos;
}
double numberOf(const std::string& answer) { return std::strtod(answer.c_str() + 2, nullptr); }
int decimalsOf(const std::string& answer) {
  const size_t point = answer.find('.');
  return point == std::string::npos ? 0 : static_cast<int>(answer.size() - point - 1);
}

// Whether e is made of literals, comparisons, operators, IIF() and the few
// functions of literals that the runtime's compiler works out before the program
// runs.
bool isConstant(const Expr& e) {
  if (e.parts.empty()) return e.text.find('(') == std::string::npos;
  if (e.text.rfind("LEN({", 0) == 0) return true;  // counted, its elements never evaluated
  static const char* const kFolded[] = {"IIF(", "EMPTY(", "UPPER(", "LOWER(", "LEN(", "CHR(", "ASC(", "AT(",
                                        "INT(", "MIN(", "MAX(", "CTOD(", "DTOS(", "STR(", "SPACE(",
                                        "!", ".NOT. ", "-("};
  bool folds = e.text[0] == '(' && e.parts.size() == 2;
  for (const char* f : kFolded) folds = folds || e.text.rfind(f, 0) == 0;
  if (!folds) return false;
  for (const Expr& p : e.parts)
    if (!isConstant(p)) return false;
  return true;
}

// The logical value the runtime's compiler gives e before the program runs, if
// it gives one: constants, ".OR. .T." / ".AND. .F." whatever stands beside
// them, and IIF() of a constant condition.
std::optional<bool> foldedLogical(const Difference& d, const Expr& e) {
  if (isInfix(e, ".OR.") || isInfix(e, ".AND.")) {
    const bool isOr = isInfix(e, ".OR.");
    const auto a = foldedLogical(d, e.parts[0]), b = foldedLogical(d, e.parts[1]);
    if ((a && *a == isOr) || (b && *b == isOr)) return isOr;
    if (a && b) return !isOr;
    return std::nullopt;
  }
  if ((e.text.rfind("!", 0) == 0 || e.text.rfind(".NOT. ", 0) == 0) && e.parts.size() == 1) {
    const auto a = foldedLogical(d, e.parts[0]);
    return a ? std::optional<bool>(!*a) : std::nullopt;
  }
  if (e.text.rfind("IIF(", 0) == 0 && e.parts.size() == 3) {
    const auto c = foldedLogical(d, e.parts[0]);
    if (c) return foldedLogical(d, e.parts[*c ? 1 : 2]);
  }
  if (!isConstant(e)) return std::nullopt;
  const std::string& v = d.oursFor(e);
  if (v == "L\t.T.") return true;
  if (v == "L\t.F.") return false;
  return std::nullopt;
}

// Whether e computes a number whose decimals come from SET DECIMALS.
bool usesSetDecimals(const Expr& e) {
  if (isInfix(e, "/") || isInfix(e, "%") || e.text.rfind("SQRT(", 0) == 0 || e.text.rfind("MOD(", 0) == 0)
    return true;
  for (const Expr& p : e.parts)
    if (usesSetDecimals(p)) return true;
  return false;
}

// Date arithmetic that we answer with the empty date because it starts from the
// empty date or leaves the calendar (years 100 to 9999); the runtime makes a day
// number out of the calendar instead.
bool movesOutOfTheCalendar(const Difference& d, const Expr& e) {
  if ((isInfix(e, "+") || isInfix(e, "-")) && isEmptyDate(d.oursFor(e))) {
    for (const Expr& p : e.parts) {
      const std::string& v = d.oursFor(p);
      if (isEmptyDate(v)) return true;
      if (v.rfind("N\t", 0) == 0 && std::abs(std::strtod(v.c_str() + 2, nullptr)) >= 100000) return true;
    }
  }
  for (const Expr& p : e.parts)
    if (movesOutOfTheCalendar(d, p)) return true;
  return false;
}

// Where the reference runtime is known to depart from what we re-create, the
// difference is allowed by name; the list stays short.
struct Allowance {
  const char* name;
  bool (*applies)(const Difference& d);
};

const Allowance kAllowed[] = {
    // "@(" with no room for the parenthesis: Clipper loses a digit, the runtime
    // writes an asterisk.
    {"TRANSFORM @( overflow",
     [](const Difference& d) {
       return (d.node->text.find("'@(") != std::string::npos || d.node->text.find("'@)") != std::string::npos) &&
              d.theirs.find("(*") != std::string::npos;
     }},
    // Arithmetic on a result that has SET DECIMALS places keeps counting them
    // as its own (a product adds them up); the runtime shows such results with
    // SET DECIMALS places whatever follows.
    {"decimals after a SET DECIMALS result",
     [](const Difference& d) {
       return isNumber(d.ours) && isNumber(d.theirs) && decimalsOf(d.theirs) == 2 && decimalsOf(d.ours) != 2 &&
              usesSetDecimals(*d.node) &&
              std::fabs(numberOf(d.ours) - numberOf(d.theirs)) <= 0.005 * (1 + 1e-9) + std::fabs(numberOf(d.ours)) * 1e-14;
     }},
    // The runtime's compiler folds LEN() of an array literal, and a condition
    // ".AND. .F." or ".OR. .T.", without evaluating the other operands, so
    // their errors never happen.
    {"constant folding of the runtime's compiler",
     [](const Difference& d) {
       const Expr& e = *d.node;
       return d.ours.rfind("error: ", 0) == 0 && (e.text.rfind("LEN({", 0) == 0 || foldedLogical(d, e).has_value());
     }},
    // Our numbers carry 15 significant digits; the runtime writes every digit
    // of the binary value.
    {"digits beyond the fifteenth",
     [](const Difference& d) {
       return isNumber(d.ours) && isNumber(d.theirs) && digitCount(d.theirs) > 15 &&
              std::fabs(numberOf(d.ours) - numberOf(d.theirs)) <= std::fabs(numberOf(d.ours)) * 1e-14;
     }},
    // A computed half (657.375, .7 - .2) rounds away from zero on its 15
    // significant digits with us; the runtime rounds the binary value, which may
    // lie just below the half.
    {"rounding of computed halves",
     [](const Difference& d) {
       if (!numberText(d.ours) || !numberText(d.theirs) || decimalsOf(d.ours) != decimalsOf(d.theirs)) return false;
       const double unit = std::pow(10.0, -decimalsOf(d.ours));
       return std::fabs(std::fabs(numberOf(d.ours) - numberOf(d.theirs)) - unit) <= unit * 1e-6 &&
              std::fabs(numberOf(d.ours)) > std::fabs(numberOf(d.theirs));
     }},
    // The empty date is a value of its own: moving it, or moving a date out of
    // the calendar, gives the empty date.
    {"dates out of the calendar", [](const Difference& d) { return movesOutOfTheCalendar(d, *d.node); }},
    // % of two whole numbers, and their exact quotient, have no decimals; the
    // runtime gives SET DECIMALS places when an operand was computed as a
    // fraction-capable number (INT(), LEN() of a computed text).
    {"/ and % of whole numbers",
     [](const Difference& d) {
       return (isInfix(*d.node, "%") || isInfix(*d.node, "/")) && isWholeNumber(d.ours) &&
              isWholeNumber(d.oursFor(d.node->parts[0])) &&
              isWholeNumber(d.oursFor(d.node->parts[1])) && d.theirs.find(".00") != std::string::npos;
     }},
    // ABS() of a whole number read with a point (VAL("596.")): the runtime holds
    // it as a fraction-capable number and gives it the default width; we keep the
    // width of a whole number.
    {"width of ABS() of a whole number",
     [](const Difference& d) {
       return d.node->text.rfind("ABS(", 0) == 0 && isNumber(d.ours) && trimmed(d.ours) == trimmed(d.theirs);
     }},
    // VAL() of a long text whose reading stops before its point: the runtime
    // gives the default width, we the text's length (at most the default width
    // with the decimals the point asks for); the value is the same.
    {"width of VAL() stopped before the point",
     [](const Difference& d) {
       return d.node->text.rfind("VAL(", 0) == 0 && isNumber(d.ours) && trimmed(d.ours) == trimmed(d.theirs);
     }},
    // Whole numbers of ten or more digits: an integer literal of up to 10 digits
    // is 10 wide; the runtime widens its own integers by a column or to 20, and
    // writes stars where they do not fit.
    {"width of ten-digit numbers",
     [](const Difference& d) {
       const bool stars = d.theirs.size() > 2 && d.theirs.find_first_not_of('*', 2) == std::string::npos;
       return isNumber(d.ours) && digitCount(d.ours) >= 10 && (trimmed(d.ours) == trimmed(d.theirs) || stars);
     }},
};

const Allowance* allowanceFor(const Difference& d) {
  for (const Allowance& a : kAllowed)
    if (a.applies(d)) return &a;
  return nullptr;
}

long envNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

struct Answers {
  std::vector<std::string> ours, theirs;
};

Answers evaluateBoth(const std::vector<std::string>& exprs, const std::string& reference) {
  const std::string input = scratchDir() + "/exprs.txt";
  writeLines(input, exprs);
  Answers a;
  a.ours = outputLines(std::string(KV_BUILD_DIR) + "/kvdb eval --lines " + input);
  a.theirs = outputLines("HBC_FILECASE=MIXED " + reference + " " + input + " //GTCGI");
  return a;
}

// The smallest part of each differing expression that still differs, once per
// text.
std::map<std::string, Difference> minimalCases(const std::vector<Expr>& differing, const std::string& reference,
                                               std::map<std::string, std::string>& ours) {
  std::vector<const Expr*> parts;
  std::vector<std::pair<size_t, size_t>> ranges;
  for (const Expr& e : differing) {
    std::vector<const Expr*> p = partsBySize(e);
    ranges.emplace_back(parts.size(), parts.size() + p.size());
    parts.insert(parts.end(), p.begin(), p.end());
  }
  std::vector<std::string> texts;
  for (const Expr* p : parts) texts.push_back(p->text);
  const Answers a = evaluateBoth(texts, reference);
  for (size_t i = 0; i < texts.size() && i < a.ours.size(); ++i) ours[texts[i]] = a.ours[i];
  std::map<std::string, Difference> out;
  for (const auto& [from, to] : ranges) {
    for (size_t i = from; i < to && i < a.ours.size() && i < a.theirs.size(); ++i) {
      if (a.ours[i] == a.theirs[i]) continue;
      Difference d{parts[i], a.ours[i], a.theirs[i], &ours};
      out.emplace(texts[i], std::move(d));
      break;
    }
  }
  return out;
}

TEST(EvaluatorDiff, RandomExpressionsMatchTheRuntime) {
  if (!runtimeDir()) GTEST_SKIP() << kNoRuntime;
  const long count = envNumber("KV_DIFF_COUNT", 3000);
  const long seed = envNumber("KV_DIFF_SEED", 20261224);
  const std::string reference = buildReference("evalref");

  ExprGen gen{static_cast<uint64_t>(seed)};
  std::vector<Expr> exprs;
  std::vector<std::string> texts;
  for (long i = 0; i < count; ++i) {
    exprs.push_back(gen.any());
    texts.push_back(exprs.back().text);
  }
  const Answers a = evaluateBoth(texts, reference);
  ASSERT_EQ(a.ours.size(), texts.size()) << "kvdb eval --lines answered a line per expression";
  ASSERT_EQ(a.theirs.size(), texts.size()) << "the reference answered a line per expression";

  std::vector<Expr> differing;
  for (size_t i = 0; i < texts.size(); ++i)
    if (a.ours[i] != a.theirs[i]) differing.push_back(exprs[i]);

  std::map<std::string, long> allowed;
  std::string table;
  std::map<std::string, std::string> oursOf;
  for (const auto& [text, d] : minimalCases(differing, reference, oursOf)) {
    if (const Allowance* al = allowanceFor(d)) {
      ++allowed[al->name];
      continue;
    }
    table += "  " + text + "\n      ours:    " + d.ours + "\n      runtime: " + d.theirs + "\n";
  }
  for (const auto& [name, n] : allowed) std::printf("allowed (%s): %ld\n", name.c_str(), n);
  std::printf("seed %ld: %ld expressions, %zu differing\n", seed, count, differing.size());
  EXPECT_TRUE(table.empty()) << "minimal differing cases:\n" << table;
}

}  // namespace
}  // namespace kvdiff
