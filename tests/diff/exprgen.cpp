/*
 * Builds random expressions by recursion over types: text, number, date and logical each draw a
 * case and call one another for operands, one level less deep each time, until a literal ends the
 * branch. call and infix join the finished texts of their operands and keep the operands as parts.
 * any chooses depth and type at the top, and partsBySize later walks the finished tree. All
 * choices draw from one generator state, so adding, removing or reordering a draw changes what a
 * seed gives from there on.
 */
#include "exprgen.h"

#include <algorithm>
#include <set>

namespace kvdiff {

namespace {

// Texts kept to printable ASCII so that no result holds a line end.
const std::vector<const char*> kTexts = {
    "abc", "Hello World", "  padded  ", "", " ", "12.50", "-3", "x y z", "ABC", "1e3", "0012",
    "12/31/99", ".5", "a", "Zebra", "  7", "3.14159", "aBc dEf", "---", "1,234.5", "99999999999",
    "hello", "T", "n", "2024", "  ", "ab", "b"};
// The picture and date lists are put between single quotes without escaping, so an entry must not
// hold a single quote.
const std::vector<const char*> kNumPictures = {
    "999", "999.99", "@Z 999", "@( 999", "@( 99", "@B 9999", "@E 9,999.99", "99,999", "@X 999",
    "@C 999", "@R 999-99", "9.99", "$$$9.99", "***9.99", "@) 999", "99", "9", "@B", "@Z", "@(",
    "@E", "", "@R 9/9", "9999999999"};
const std::vector<const char*> kTextPictures = {
    "@!", "@R (999) 999", "XXX", "AAA", "!!!", "@R !-!-!", "9999", "@D", "@E", "", "@R XX-XX",
    "@! XXXXX", "N9N9", "@Z", "LLL", "YYY", "!"};
const std::vector<const char*> kDatePictures = {"@D", "@E", "", "@B", "99/99/99", "@Z"};
const std::vector<const char*> kLogicalPictures = {"Y", "L", "", "@R Y", "!", "X"};
// Some entries are no real month/day/year date, such as 02/29/99, 06/31/99 and 13/01/99. 02/29/00
// exists in 2000 but not in 1900, so it depends on the century taken.
const std::vector<const char*> kDates = {
    "01/15/99", "12/31/99", "02/29/00", "02/29/99", "07/04/76", "", "13/01/99", "00/10/10",
    "03/01/00", "10/10/10", "1/2/3", "06/31/99", "01/01/00", "12/31/00"};

// Nothing is escaped, so s must not hold the delimiter chosen; the entries of kTexts hold neither
// kind of quote.
std::string quoted(const std::string& s, bool dbl) { return dbl ? "\"" + s + "\"" : "'" + s + "'"; }

}  // namespace

Expr ExprGen::call(const std::string& name, std::vector<Expr> args) {
  std::string t = name + "(";
  for (size_t i = 0; i < args.size(); ++i) t += (i ? ", " : "") + args[i].text;
  t += ")";
  // args may be moved only now, after the loop has read its texts.
  return Expr{t, std::move(args)};
}

// The parentheses keep the tree's grouping when this text becomes an operand: 1 + 2 under * gives
// ((1 + 2) * 3), where the bare text would read 1 + 2 * 3.
Expr ExprGen::infix(const Expr& a, const std::string& op, const Expr& b) {
  return Expr{"(" + a.text + " " + op + " " + b.text + ")", {a, b}};
}

// Both ends are included: smallInt(-3, 12) draws pick(16), 0 to 15, and gives -3 to 12. hi must
// not be below lo.
Expr ExprGen::smallInt(int lo, int hi) {
  return Expr{std::to_string(lo + pick(hi - lo + 1)), {}};
}

Expr ExprGen::textLiteral() { return Expr{quoted(pickOf(kTexts), pick(4) == 0), {}}; }

Expr ExprGen::numberLiteral() {
  switch (pick(6)) {
    case 0: return smallInt(0, 20);
    case 1: return smallInt(-5, 5);
    // The fraction is a plain integer: 7 and 50 give 7.50, while 7 and 5 give 7.5, not 7.05.
    case 2: return Expr{std::to_string(pick(1000)) + "." + std::to_string(pick(100)), {}};
    case 3: return Expr{pickOf({"0.001", "123456789", "1.5", "12.345", "0.5", "2.5", "-0.5", "99.995", "1000000"}), {}};
    case 4: return Expr{"." + std::to_string(pick(10)), {}};
    default: return smallInt(1, 9);
  }
}

Expr ExprGen::text(int depth) {
  // Depth 0 ends in a literal, which bounds the recursion; above that one draw in five stops
  // early, so trees of the same depth differ in shape.
  if (depth <= 0 || pick(5) == 0) return textLiteral();
  const int d = depth - 1;
  switch (pick(24)) {
    case 0: return call("UPPER", {text(d)});
    case 1: return call("LOWER", {text(d)});
    case 2: return call(pickOf({"LTRIM", "RTRIM", "ALLTRIM", "TRIM"}), {text(d)});
    // Positions and lengths here and below can be negative or lie past the end of a short text, so
    // out-of-range arguments are covered too.
    case 3: return call("SUBSTR", {text(d), pick(2) ? smallInt(-3, 12) : number(d)});
    case 4: return call("SUBSTR", {text(d), smallInt(-3, 12), pick(2) ? smallInt(-2, 12) : number(d)});
    case 5: return call(pickOf({"LEFT", "RIGHT"}), {text(d), smallInt(-2, 14)});
    case 6: return call(pickOf({"PADR", "PADL", "PADC"}), {text(d), smallInt(-1, 16)});
    case 7: return call(pickOf({"PADR", "PADL", "PADC"}), {number(d), smallInt(0, 16)});
    case 8: return call("REPLICATE", {text(d), smallInt(-1, 4)});
    case 9: return call("SPACE", {smallInt(-1, 6)});
    case 10: return call("STUFF", {text(d), smallInt(-2, 12), smallInt(-2, 6), text(d)});
    case 11: return call("STRTRAN", {text(d), textLiteral()});
    case 12: return call("STRTRAN", {text(d), textLiteral(), textLiteral()});
    case 13: return call("STR", {number(d)});
    case 14: return call("STR", {number(d), smallInt(-1, 14)});
    case 15: return call("STR", {number(d), smallInt(0, 14), smallInt(-1, 5)});
    case 16: return call(pickOf({"DTOC", "DTOS"}), {date(d)});
    // The picture is an Expr of its own, so partsBySize lists it beside the value.
    case 17: return call("TRANSFORM", {number(d), Expr{quoted(pickOf(kNumPictures), false), {}}});
    case 18: return call("TRANSFORM", {text(d), Expr{quoted(pickOf(kTextPictures), false), {}}});
    case 19: return call("TRANSFORM", {date(d), Expr{quoted(pickOf(kDatePictures), false), {}}});
    case 20: return call("TRANSFORM", {logical(d), Expr{quoted(pickOf(kLogicalPictures), false), {}}});
    case 21: return infix(text(d), pick(2) ? "+" : "-", text(d));
    case 22: return call("IIF", {logical(d), text(d), text(d)});
    // Codes 32 to 126 are the printable ASCII characters, so CHR adds no control character or line
    // end.
    default: return call("CHR", {smallInt(32, 126)});
  }
}

Expr ExprGen::number(int depth) {
  if (depth <= 0 || pick(4) == 0) return numberLiteral();
  const int d = depth - 1;
  switch (pick(23)) {
    case 0: return infix(number(d), "+", number(d));
    case 1: return infix(number(d), "-", number(d));
    case 2: return infix(number(d), "*", number(d));
    case 3: return infix(number(d), "/", number(d));
    // INT gives % whole operands on both sides; a zero divisor can still come up.
    case 4: return infix(call("INT", {number(d)}), "%", call("INT", {number(d)}));
    // Without the parentheses an operand of -3 would give --3, which reads as a decrement.
    case 5: { Expr x = number(d); return Expr{"-(" + x.text + ")", {x}}; }
    case 6: return call("LEN", {text(d)});
    case 7: return call(pickOf({"AT", "RAT"}), {text(d), text(d)});
    case 8: return call("VAL", {text(d)});
    case 9: return call("ASC", {text(d)});
    case 10: return call(pickOf({"INT", "ABS"}), {number(d)});
    case 11: return call("ROUND", {number(d), smallInt(-2, 4)});
    case 12: return call(pickOf({"MAX", "MIN"}), {number(d), number(d)});
    case 13: return call(pickOf({"YEAR", "MONTH", "DAY", "DOW"}), {date(d)});
    case 14: return infix(date(d), "-", date(d));
    case 15: return call("IIF", {logical(d), number(d), number(d)});
    // ABS keeps a negative argument from reaching SQRT.
    case 16: return call("SQRT", {call("ABS", {number(d)})});
    case 17: return call("LEN", {arrayOrBlock(d)});
    case 18: return call("EVAL", {Expr{"{|x| x * 2}", {}}, number(d)});
    case 19: return call("DESCEND", {number(d)});
    case 20: return call("VAL", {call("STR", {number(d), smallInt(1, 12), smallInt(0, 4)})});
    case 21: return call("MOD", {call("INT", {number(d)}), call("INT", {number(d)})});
    default: return call("LEN", {call("STR", {number(d)})});
  }
}

Expr ExprGen::date(int depth) {
  // The leaf of a date is a call, since CTOD turns a quoted text into a date; that text is a part
  // too.
  if (depth <= 0 || pick(3) == 0) return call("CTOD", {Expr{quoted(pickOf(kDates), false), {}}});
  const int d = depth - 1;
  switch (pick(3)) {
    case 0: return infix(date(d), "+", number(d));
    case 1: return infix(date(d), "-", number(d));
    default: return call("IIF", {logical(d), date(d), date(d)});
  }
}

Expr ExprGen::logical(int depth) {
  if (depth <= 0 || pick(5) == 0) return Expr{pick(2) ? ".T." : ".F.", {}};
  const int d = depth - 1;
  switch (pick(15)) {
    case 0: return infix(text(d), pickOf({"=", "==", "!=", "<>", "#"}), text(d));
    case 1: return infix(text(d), pickOf({"<", "<=", ">", ">="}), text(d));
    case 2: return infix(number(d), pickOf({"=", "==", "!=", "<", "<=", ">", ">="}), number(d));
    case 3: return infix(date(d), pickOf({"=", "==", "<", ">", "!="}), date(d));
    case 4: return infix(text(d), "$", text(d));
    // The operand needs no parentheses of its own: logical returns a literal, a call, an infix
    // text already in parentheses or another negation.
    case 5: { Expr x = logical(d); return Expr{"!" + x.text, {x}}; }
    case 6: return infix(logical(d), ".AND.", logical(d));
    case 7: return infix(logical(d), ".OR.", logical(d));
    case 8: return call("EMPTY", {ofType("CNDL"[pick(4)], d)});
    case 9: return call(pickOf({"ISALPHA", "ISDIGIT", "ISUPPER", "ISLOWER"}), {text(d)});
    case 10: return call("IIF", {logical(d), logical(d), logical(d)});
    case 11: return call("DESCEND", {logical(d)});
    case 12: return infix(text(d), "$", textLiteral());
    case 13: { Expr x = logical(d); return Expr{".NOT. " + x.text, {x}}; }
    default: return infix(number(d), ">", number(d));
  }
}

Expr ExprGen::arrayOrBlock(int depth) {
  // The clamp keeps depth 0 usable: the elements are then literals.
  const int d = depth > 0 ? depth - 1 : 0;
  switch (pick(3)) {
    case 0: {
      // Separate declarators fix the order of the draws, and each element serves both the text and
      // the parts.
      Expr n = number(d), t = text(d);
      return Expr{"{" + n.text + ", " + t.text + "}", {n, t}};
    }
    case 1: return Expr{"{}", {}};
    default: {
      Expr dt = date(d), l = logical(d), n = number(d);
      return Expr{"{" + dt.text + ", " + l.text + ", " + n.text + "}", {dt, l, n}};
    }
  }
}

Expr ExprGen::ofType(char type, int depth) {
  switch (type) {
    case 'C': return text(depth);
    case 'N': return number(depth);
    case 'D': return date(depth);
    default: return logical(depth);
  }
}

Expr ExprGen::any() {
  // Depth is 1 to 4. One expression in twenty is an array, one a code block, and the other
  // eighteen spread evenly over the four types.
  const int depth = 1 + pick(4);
  switch (pick(20)) {
    case 0: return arrayOrBlock(depth);
    case 1: return Expr{"{|x| " + number(depth).text + "}", {}};
    default: return ofType("CNDL"[pick(4)], depth);
  }
}

// The pointers lead into e, so e must outlive the result and stay unchanged.
std::vector<const Expr*> partsBySize(const Expr& e) {
  std::set<std::string> seen;
  std::vector<const Expr*> todo{&e};
  std::vector<const Expr*> out;
  while (!todo.empty()) {
    const Expr* x = todo.back();
    todo.pop_back();
    // Equal texts count once, represented by the first node met.
    if (seen.insert(x->text).second) out.push_back(x);
    for (const Expr& p : x->parts) todo.push_back(&p);
  }
  // Stable, so texts of equal length keep the order of the walk. For a generated tree e itself
  // comes last, as a part is shorter than the text built around it.
  std::stable_sort(out.begin(), out.end(), [](const Expr* a, const Expr* b) { return a->text.size() < b->text.size(); });
  return out;
}

}  // namespace kvdiff
