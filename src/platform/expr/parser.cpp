/*
 * Builds the node tree for an expression by recursive descent over the token list. Control runs
 * from assignment, the loosest level, through the logical, comparison and arithmetic levels down
 * to single operands, and each level combines what the tighter one returns. A shared depth counter
 * limits both nested calls and long operator chains. Block parameters are bound to slots and
 * function names to library entries while parsing; fields and memvars are left to be resolved at
 * evaluation.
 */
#include "platform/expr/parser.h"

#include "platform/expr/lexer.h"
#include "platform/expr/nodes.h"

namespace kv::expr {

namespace {

[[noreturn]] void tooDeep() { throw RuntimeError(1449, "Expression too complex", "&"); }

class Parser {
 public:
  explicit Parser(std::vector<Token> toks) : toks_(std::move(toks)) {}

  ParseResult run() {
    ParseResult r;
    r.root = list();
    // A list stops at the first token it cannot use, so anything left over, such as the 2 in "1
    // 2", is an error.
    if (peek().kind != Tok::End) syntaxError();
    r.callsUnknown = callsUnknown_;
    return r;
  }

 private:
  // Each node remembers the height of its subtree; a too tall tree is refused.
  struct Guard {
    explicit Guard(Parser& p) : p(p) {
      if (++p.depth_ > kMaxNesting) tooDeep();
    }
    ~Guard() { --p.depth_; }
    Parser& p;
  };
  // A left-deep chain (a + b + c ...) grows the tree by one level per operator.
  struct Chain {
    explicit Chain(Parser& p) : p(p), saved(p.depth_) {}
    void step() {
      if (++p.depth_ > kMaxNesting) tooDeep();
    }
    // Gives back all the chain's steps at once. While the chain is open they count against its
    // right operands too, because those hang in the same growing tree.
    ~Chain() { p.depth_ = saved; }
    Parser& p;
    int saved;
  };

  const Token& peek(size_t ahead = 0) const {
    // Looking past the end keeps returning the last token. The token list must hold at least one,
    // or the subtraction wraps around.
    size_t i = std::min(pos_ + ahead, toks_.size() - 1);
    return toks_[i];
  }
  bool isOp(const char* s, size_t ahead = 0) const {
    const Token& t = peek(ahead);
    return t.kind == Tok::Op && t.text == s;
  }
  bool accept(const char* s) {
    if (!isOp(s)) return false;
    ++pos_;
    return true;
  }
  void expect(const char* s) {
    if (!accept(s)) syntaxError();
  }

  // Expressions separated by commas; the value is the last one's.
  NodePtr list() {
    std::vector<NodePtr> items;
    items.push_back(expr());
    while (accept(",")) items.push_back(expr());
    // A single expression gets no wrapper, so a name in parentheses remains assignable.
    if (items.size() == 1) return std::move(items[0]);
    return std::make_unique<ListNode>(std::move(items));
  }

  NodePtr expr() {
    Guard g(*this);
    NodePtr lhs = orExpr();
    static const char* const ops[] = {":=", "+=", "-=", "*=", "/=", "%=", "^="};
    for (const char* op : ops) {
      if (isOp(op)) {
        // The left side is parsed as an ordinary expression first; only then is it known whether
        // it can be a target.
        if (!lhs->assignable()) syntaxError();
        ++pos_;
        // Recursing here groups to the right: a := b := 1 stores into b, then stores the same
        // value into a.
        NodePtr rhs = expr();
        // Zero marks plain assignment for AssignNode; otherwise the first character is the
        // arithmetic operator, as in "+=" giving '+'.
        char a = op[0] == ':' ? 0 : op[0];
        return std::make_unique<AssignNode>(a, std::move(lhs), std::move(rhs));
      }
    }
    return lhs;
  }

  NodePtr orExpr() {
    Chain chain(*this);
    NodePtr a = andExpr();
    while (accept("OR")) {
      chain.step();
      // The right side is parsed one level tighter, so AND binds before OR: a OR b AND c is a OR
      // (b AND c).
      a = std::make_unique<LogicNode>(LogicNode::Or, std::move(a), andExpr());
    }
    return a;
  }

  NodePtr andExpr() {
    Chain chain(*this);
    NodePtr a = notExpr();
    while (accept("AND")) {
      chain.step();
      a = std::make_unique<LogicNode>(LogicNode::And, std::move(a), notExpr());
    }
    return a;
  }

  NodePtr notExpr() {
    if (accept("!")) {
      Guard g(*this);
      // The operand is a whole comparison, so NOT a = b negates the result of a = b.
      return std::make_unique<LogicNode>(LogicNode::Not, notExpr(), nullptr);
    }
    return compareExpr();
  }

  NodePtr compareExpr() {
    Chain chain(*this);
    NodePtr a = addExpr();
    for (;;) {
      Cmp op;
      if (isOp("=")) op = Cmp::Eq;
      else if (isOp("==")) op = Cmp::ExactEq;
      else if (isOp("!=")) op = Cmp::Ne;
      else if (isOp("<")) op = Cmp::Lt;
      else if (isOp("<=")) op = Cmp::Le;
      else if (isOp(">")) op = Cmp::Gt;
      else if (isOp(">=")) op = Cmp::Ge;
      else if (isOp("$")) op = Cmp::In;
      else return a;
      ++pos_;
      chain.step();
      // Comparisons group to the left: a = b = c compares the logical result of a = b with c.
      a = std::make_unique<CompareNode>(op, std::move(a), addExpr());
    }
  }

  NodePtr addExpr() {
    Chain chain(*this);
    NodePtr a = mulExpr();
    while (isOp("+") || isOp("-")) {
      char op = peek().text[0];
      ++pos_;
      chain.step();
      // The right operand excludes further additions, which makes 10 - 3 - 2 equal 5, not 9.
      a = std::make_unique<ArithNode>(op, std::move(a), mulExpr());
    }
    return a;
  }

  NodePtr mulExpr() {
    Chain chain(*this);
    NodePtr a = powExpr();
    while (isOp("*") || isOp("/") || isOp("%")) {
      char op = peek().text[0];
      ++pos_;
      chain.step();
      a = std::make_unique<ArithNode>(op, std::move(a), powExpr());
    }
    return a;
  }

  NodePtr powExpr() {
    Chain chain(*this);
    NodePtr a = unary();
    while (accept("^")) {
      chain.step();
      // Powers also group to the left, so 2 ^ 3 ^ 2 is 64. Signs bind tighter than the power: -2 ^
      // 2 is 4, and 2 ^ -1 needs no parentheses.
      a = std::make_unique<ArithNode>('^', std::move(a), unary());
    }
    return a;
  }

  NodePtr unary() {
    if (isOp("-") || isOp("+")) {
      bool minus = peek().text == "-";
      ++pos_;
      Guard g(*this);
      return std::make_unique<UnaryNode>(minus, unary());
    }
    if (isOp("++") || isOp("--")) {
      int delta = peek().text == "++" ? 1 : -1;
      ++pos_;
      Guard g(*this);
      // The prefix form takes the operand with its subscripts, so ++a[1] changes the element and
      // not a.
      NodePtr t = postfix();
      if (!t->assignable()) syntaxError();
      return std::make_unique<IncDecNode>(delta, true, std::move(t));
    }
    return postfix();
  }

  NodePtr postfix() {
    Chain chain(*this);
    NodePtr a = primary();
    for (;;) {
      if (accept("[")) {
        do {
          chain.step();
          // Each index wraps what came before, so a[1,2] and a[1][2] build the same tree.
          a = std::make_unique<IndexNode>(std::move(a), expr());
        } while (accept(","));
        expect("]");
      } else if (isOp("++") || isOp("--")) {
        // The operator is left unread after something that cannot be stored to; no outer level
        // accepts it, so the parse ends in a syntax error.
        if (!a->assignable()) return a;
        int delta = peek().text == "++" ? 1 : -1;
        ++pos_;
        return std::make_unique<IncDecNode>(delta, false, std::move(a));
      } else if (isOp(":") || isOp("->")) {
        syntaxError();
      } else {
        return a;
      }
    }
  }

  // Arguments or array elements up to `close`; skipped ones are NIL.
  std::vector<NodePtr> items(const char* close) {
    std::vector<NodePtr> out;
    if (accept(close)) return out;
    for (;;) {
      // A gap counts as an argument, even before the closing sign: f(1,,2) has three and f(1,) has
      // two, while f() has none.
      if (isOp(",") || isOp(close)) out.push_back(std::make_unique<Const>(Value()));
      else out.push_back(expr());
      if (accept(close)) return out;
      expect(",");
    }
  }

  NodePtr nameAfterAlias(std::string alias, NodePtr aliasExpr) {
    // alias->name, alias->(expr list)
    if (accept("(")) {
      Guard g(*this);
      NodePtr inner = list();
      expect(")");
      return std::make_unique<AliasScoped>(std::move(alias), std::move(aliasExpr), std::move(inner));
    }
    if (peek().kind != Tok::Name) syntaxError();
    std::string field = toks_[pos_++].text;
    // The reserved aliases apply only to a written name; an alias computed by an expression is
    // looked up as an area at evaluation.
    if (!aliasExpr) {
      if (alias == "FIELD" || alias == "_FIELD") return std::make_unique<NameRef>(field, NameKind::FieldOnly);
      if (alias == "M" || alias == "MEMVAR") return std::make_unique<NameRef>(field, NameKind::MemvarOnly);
    }
    // The name is field-only, so a field missing from that area is an error and not a memvar of
    // the same name. The parenthesised form above still allows memvars for plain names.
    return std::make_unique<AliasScoped>(std::move(alias), std::move(aliasExpr),
                                         std::make_unique<NameRef>(field, NameKind::FieldOnly));
  }

  NodePtr primary() {
    Guard g(*this);
    const Token& t = peek();
    switch (t.kind) {
      case Tok::Number: {
        ++pos_;
        double v = std::strtod(t.text.c_str(), nullptr);
        // The literal keeps its written decimals: 3.14 gets width 13, ten places plus the point
        // and two digits.
        int width = std::max(10, t.intDigits);
        if (t.decimals > 0) width += 1 + t.decimals;
        return std::make_unique<Const>(Value::num(v, width, t.decimals));
      }
      case Tok::String: ++pos_; return std::make_unique<Const>(Value::str(t.text));
      case Tok::True: ++pos_; return std::make_unique<Const>(Value::logical(true));
      case Tok::False: ++pos_; return std::make_unique<Const>(Value::logical(false));
      case Tok::Name: return name();
      case Tok::End: syntaxError();
      case Tok::Op: break;
    }
    if (accept("(")) {
      NodePtr inner = list();
      expect(")");
      // The parentheses held an alias expression. The alias text passed is unused, because
      // AliasScoped prefers the expression when there is one.
      if (accept("->")) return nameAfterAlias("", std::move(inner));
      return inner;
    }
    if (accept("{")) {
      if (accept("|")) return block();
      return std::make_unique<ArrayLiteral>(items("}"));
    }
    syntaxError();
  }

  NodePtr name() {
    std::string n = toks_[pos_++].text;
    if (accept("->")) return nameAfterAlias(n, nullptr);
    if (accept("(")) {
      std::vector<NodePtr> args = items(")");
      // Built as its own node instead of a library call so that only the chosen branch is
      // evaluated. Skipped arguments count toward the three.
      if (n == "IIF" || n == "IF") {
        if (args.size() != 3) syntaxError();
        return std::make_unique<IifNode>(std::move(args[0]), std::move(args[1]), std::move(args[2]));
      }
      if (n == "NIL") syntaxError();
      const Builtin* fn = findBuiltin(n);
      if (!fn) {
        // An unknown function does not fail the parse: the flag tells the caller, and the error
        // comes only if the call is evaluated.
        callsUnknown_ = true;
        return std::make_unique<UndefinedCall>(n, std::move(args));
      }
      return std::make_unique<CallNode>(fn, std::move(args));
    }
    if (n == "NIL") return std::make_unique<Const>(Value());
    // Block parameters, innermost block first.
    for (size_t s = scopes_.size(); s-- > 0;) {
      // In {|x| {|y| x}} the inner x is found in scope 0 of 2, which gives depth 1 and index 0.
      // Searching from the inside lets an inner parameter hide an outer one.
      const auto& names = scopes_[s];
      for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == n) return std::make_unique<LocalRef>(static_cast<int>(scopes_.size() - 1 - s), static_cast<int>(i));
    }
    return std::make_unique<NameRef>(n, NameKind::FieldOrMemvar);
  }

  NodePtr block() {
    std::vector<std::string> params;
    // The first bar is already consumed, so a second one right away means an empty parameter list.
    if (!accept("|")) {
      for (;;) {
        if (peek().kind != Tok::Name) syntaxError();
        params.push_back(toks_[pos_++].text);
        if (accept("|")) break;
        expect(",");
      }
    }
    auto body = std::make_shared<BlockBody>();
    body->params = static_cast<int>(params.size());
    bool scoped = !params.empty();
    // Scopes must mirror the environments made at run time, and BlockLiteral makes one only for
    // blocks with parameters. A scope for an empty list would put every outer parameter one level
    // off.
    if (scoped) scopes_.push_back(params);
    // At least one expression is required; evaluation relies on it when it returns the last one's
    // value.
    body->exprs.push_back(expr());
    while (accept(",")) body->exprs.push_back(expr());
    if (scoped) scopes_.pop_back();
    expect("}");
    return std::make_unique<BlockLiteral>(std::move(body));
  }

  std::vector<Token> toks_;
  size_t pos_ = 0;
  int depth_ = 0;
  bool callsUnknown_ = false;
  std::vector<std::vector<std::string>> scopes_;
};

}  // namespace

ParseResult parseExpression(std::string_view text) { return Parser(tokenize(text)).run(); }

}  // namespace kv::expr
