// The compiled form of an expression: a tree of nodes, each evaluating itself.
// Internal to the evaluator; expr.h is the public face. Block parameters live in
// an Env chained to the Env of the enclosing block.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/value.h"

namespace kv::expr {

struct Env {
  std::vector<Value> vars;
  std::shared_ptr<Env> parent;
};

struct Frame {
  std::shared_ptr<Env> env;  // null outside any block
};

class Node {
 public:
  virtual ~Node() = default;
  virtual Value eval(Frame& f) const = 0;
  // The value as a logical; a non-logical is "Argument error" with `op`.
  virtual bool test(Frame& f, const char* op) const;
  // A view of a text value without allocating, when the node can give one
  // cheaply (constants, character fields). The view lasts until the next move.
  virtual bool view(Frame&, std::string_view&) const { return false; }
  // Assignable nodes (variables, array elements) store v and return it.
  virtual bool assignable() const { return false; }
  virtual void assign(Frame&, const Value&) const {}
};

using NodePtr = std::unique_ptr<Node>;

[[noreturn]] void argError(int subCode, const std::string& op);

// Counts one level of evaluation that can call itself (a block call, a TYPE()
// trial); past a fixed depth it throws "Recursion too deep" (1449, `op`)
// before the native stack can run out.
class CallGuard {
 public:
  explicit CallGuard(const char* op);
  ~CallGuard();
  CallGuard(const CallGuard&) = delete;
  CallGuard& operator=(const CallGuard&) = delete;
};

// One evaluation begun from outside the evaluator (an expression evaluated or
// tested, a block called, a TYPE() text tried). The outermost scope gets a
// fresh budget of kEvalSteps steps; scopes opened inside it share that budget,
// so the work of one evaluation is bounded however its calls nest.
class EvalScope {
 public:
  EvalScope();
  ~EvalScope();
  EvalScope(const EvalScope&) = delete;
  EvalScope& operator=(const EvalScope&) = delete;
  bool nested() const { return nested_; }

 private:
  bool nested_;
};

// Steps one evaluation may take: function calls, block calls and TYPE() trials,
// each costing one step, a TYPE() trial 16 more plus one per byte of the text it
// compiles, and one per 64 bytes of text an operator or function builds (so an
// evaluation builds at most 64 MiB). Real key, filter and column expressions
// need a few hundred at most.
constexpr long kEvalSteps = 1'000'000;
// The steps that building n bytes of text costs.
constexpr long textSteps(size_t n) { return static_cast<long>(n / 64); }

// Spends n steps of the running evaluation's budget; once it is spent, this and
// every later step of that evaluation throw "Expression too complex" (1449, op).
void spendSteps(const char* op, long n = 1);
// True once the running evaluation has spent its budget: a TYPE() trial passes
// that error on instead of answering "UE".
bool budgetSpent();

// Operator semantics shared by nodes and functions (ops.cpp).
Value numberResult(double v, int decimals);
Value arith(char op, const Value& a, const Value& b);  // + - * / % ^
Value negate(const Value& a);
enum class Cmp { Eq, ExactEq, Ne, Lt, Le, Gt, Ge, In };
bool compare(Cmp op, const Value& a, const Value& b);
bool compareText(Cmp op, std::string_view a, std::string_view b);
// SET EXACT-dependent "=" for texts (ASCAN uses it too).
bool textEquals(std::string_view a, std::string_view b);

}  // namespace kv::expr
