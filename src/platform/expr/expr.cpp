/*
 * Turns expression text into a shared, compiled tree and evaluates it. Parsing happens once in
 * compile; each evaluation then opens its own scope and starts from a fresh frame. Copies of an
 * Expression share the tree. The remaining functions build on this to make code blocks, find the
 * type of an expression and turn exceptions into error records.
 */
#include "platform/expr/expr.h"

#include "platform/expr/lexer.h"
#include "platform/expr/memvars.h"
#include "platform/expr/nodes.h"
#include "platform/expr/parser.h"
#include "platform/expr/settings.h"

namespace kv::expr {

struct Expression::Compiled {
  NodePtr root;
  bool callsUnknown = false;
  std::string text;
};

const std::string& Expression::text() const { return root_->text; }

Value Expression::evaluate() const {
  EvalScope scope;
  Frame f;
  return root_->root->eval(f);
}

bool Expression::test() const {
  EvalScope scope;
  Frame f;
  return root_->root->test(f, "conditional");
}

bool Expression::callsUnknownFunction() const { return root_->callsUnknown; }

Expression compile(std::string_view text) {
  ParseResult r = parseExpression(text);
  auto c = std::make_shared<Expression::Compiled>();
  c->root = std::move(r.root);
  c->callsUnknown = r.callsUnknown;
  c->text = std::string(text);
  Expression e;
  e.root_ = std::move(c);
  return e;
}

Value compileBlock(std::string_view text) {
  ParseResult r = parseExpression(text);
  // Text that parses but is not a block literal counts as a syntax error.
  if (!dynamic_cast<BlockLiteral*>(r.root.get())) syntaxError();
  Frame f;
  Value block = r.root->eval(f);
  // Wraps the same function again so that the block carries the full text it was compiled from.
  return Value::block(block.blockRef()->fn, std::string(text));
}

std::string typeOf(std::string_view text) {
  EvalScope scope;
  Expression e;
  Value v;
  try {
    // The charge grows with the text: three characters cost 19 steps.
    spendSteps("TYPE", 16 + long(text.size()));
    e = compile(text);
    if (e.callsUnknownFunction()) return "UI";
    CallGuard guard("TYPE");
    v = e.evaluate();
  } catch (const RuntimeError& err) {
    // Inside another evaluation a spent budget must go on upwards, or the outer expression would
    // take it for an ordinary type result and carry on.
    if (scope.nested() && budgetSpent()) throw;
    // e is still empty if compile threw, which tells a parse failure from one during evaluation.
    if (!e.valid()) return "UE";
    return (err.subCode() == 1003 || err.subCode() == 1002) ? "U" : "UE";
  }
  return std::string(1, v.typeLetter());
}

std::optional<ErrorInfo> catchError(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const RuntimeError& e) {
    // Exceptions other than these two kinds pass through to the caller.
    return e.info();
  } catch (const std::bad_alloc&) {
    return ErrorInfo{"BASE", 1234, "Memory low", ""};
  }
  return std::nullopt;
}

}  // namespace kv::expr
