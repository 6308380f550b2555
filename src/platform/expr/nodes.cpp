/*
 * Evaluates the compiled tree: a node evaluates its children, combines their values and returns
 * the result, or throws a RuntimeError. Names resolve through the current data source and the
 * memvar table, with both lookups cached in the node. Blocks carry their defining environment with
 * them, and block parameters are reached by walking the chain of environments. Call depth, open
 * scopes and the step budget live in the shared evaluator state, so nested evaluations draw on the
 * same limits.
 */
#include "platform/expr/nodes.h"

#include <climits>

#include "platform/expr/func_common.h"
#include "platform/expr/memvars.h"
#include "platform/expr/state.h"
#include "platform/text.h"

namespace kv::expr {

namespace {

// Deepest nesting of block calls and TYPE() trials.
constexpr int kMaxCallDepth = 64;

[[noreturn]] void noVariable(const std::string& name) { throw RuntimeError(1003, "Variable does not exist", name); }

}  // namespace

CallGuard::CallGuard(const char* op) {
  int& depth = evaluatorState().callDepth;
  if (++depth > kMaxCallDepth) {
    // A constructor that throws gets no destructor call, so the level just counted is taken back
    // here.
    --depth;
    throw RuntimeError(1449, "Recursion too deep", op);
  }
}

CallGuard::~CallGuard() { --evaluatorState().callDepth; }

// The count is read before it is raised, so only the scope that finds zero refills the budget.
EvalScope::EvalScope() : nested_(evaluatorState().evalScopes++ > 0) {
  if (!nested_) evaluatorState().stepsLeft = kEvalSteps;
}

EvalScope::~EvalScope() { --evaluatorState().evalScopes; }

void spendSteps(const char* op, long n) {
  long& left = evaluatorState().stepsLeft;
  left -= n;
  if (left < 0) {
    // Pinned at -1 so that later calls, even with n = 0, throw again and budgetSpent stays true. A
    // balance of exactly 0 is not yet spent.
    left = -1;
    throw RuntimeError(1449, "Expression too complex", op);
  }
}

bool budgetSpent() { return evaluatorState().stepsLeft < 0; }

Value& LocalRef::slot(Frame& f) const {
  Env* e = f.env.get();
  // Depth counts only blocks that have parameters, since a block without them adds no Env to the
  // chain.
  for (int d = 0; d < depth_; ++d) e = e->parent.get();
  return e->vars[index_];
}

Value* NameRef::memvarSlot() const {
  uint64_t g = memvarGeneration();
  // A null slot is never taken as a hit: creating a memvar does not raise the generation, so a
  // missing name must be looked up each time.
  if (slot_ && slotGeneration_ == g) return slot_;
  slot_ = findMemvar(name_);
  slotGeneration_ = g;
  return slot_;
}

Value NameRef::eval(Frame&) const {
  if (kind_ != NameKind::MemvarOnly) {
    DataSource& src = *dataSource();
    if (field_.find(src, name_)) return readField(src, field_.pos, *field_.info);
  }
  if (kind_ != NameKind::FieldOnly)
    if (Value* v = memvarSlot()) return *v;
  noVariable(name_);
}

bool NameRef::view(Frame&, std::string_view& out) const {
  if (kind_ != NameKind::MemvarOnly) {
    DataSource& src = *dataSource();
    if (field_.find(src, name_)) {
      // A field hides a memvar of the same name, so a non-character field ends the search here and
      // the caller falls back to eval.
      if (field_.info->type != 'C') return false;
      out = src.fieldRaw(field_.pos);
      return true;
    }
  }
  if (kind_ != NameKind::FieldOnly) {
    Value* v = memvarSlot();
    if (v && v->isText()) {
      out = v->text();
      return true;
    }
  }
  return false;
}

void NameRef::assign(Frame&, const Value& v) const {
  // A plain name that is a field in the current area cannot be assigned; a memvar-only name skips
  // this test and reaches the memvar behind it.
  if (kind_ == NameKind::FieldOrMemvar && field_.find(*dataSource(), name_))
    throw RuntimeError(1005, "Write not allowed", name_);
  if (Value* slot = memvarSlot()) *slot = v;
  else setMemvar(name_, v);
}

int AliasScoped::area(Frame& f) const {
  DataSource& src = *dataSource();
  if (!aliasExpr_) {
    int a = src.areaOfAlias(alias_);
    if (a == 0) throw RuntimeError(1002, "Alias does not exist", alias_);
    return a;
  }
  Value v = aliasExpr_->eval(f);
  if (v.isNumber()) {
    // The fraction is dropped and negatives become 0, so 2.7 selects area 2 while 0.5 and -3 both
    // fail as area 0.
    int a = static_cast<int>(clampedInt(v.toDouble(), 0, INT_MAX));
    if (a < 1) throw RuntimeError(1002, "Alias does not exist", std::to_string(a));
    return a;
  }
  if (!v.isText()) argError(1065, "->");
  std::string name = text::upper(text::trim(v.text()));
  int a = src.areaOfAlias(name);
  if (a == 0) throw RuntimeError(1002, "Alias does not exist", name);
  return a;
}

Value AliasScoped::eval(Frame& f) const {
  DataSource& src = *dataSource();
  // The alias expression runs while the caller's area is still selected; only the inner expression
  // sees the target. The saved area is selected again on both the normal and the throwing path.
  int target = area(f);
  int saved = src.currentArea();
  src.selectArea(target);
  try {
    Value v = inner_->eval(f);
    src.selectArea(saved);
    return v;
  } catch (...) {
    src.selectArea(saved);
    throw;
  }
}

Value& IndexNode::element(Frame& f, const Value& array, bool assigning) const {
  Value index = index_->eval(f);
  const char* op = assigning ? "array assign" : "array access";
  if (!array.isArray() || !index.isNumber()) argError(assigning ? 1069 : 1068, op);
  Array& items = array.items();
  double i = index.toDouble();
  // Indexes start at 1 and fractions are cut: with 3 items, 3.5 passes and gives the third, while
  // 4 and 0.9 fail. The negated test also refuses NaN.
  if (!(i >= 1 && i < static_cast<double>(items.size()) + 1))
    throw RuntimeError(assigning ? 1133 : 1132, "Bound error", op);
  return items[static_cast<size_t>(i) - 1];
}

Value IndexNode::eval(Frame& f) const {
  Value a = base_->eval(f);
  return element(f, a, false);
}

void IndexNode::assign(Frame& f, const Value& v) const {
  // This local holds the array while the element reference is in use; the store goes to the shared
  // rows, not to a private copy.
  Value a = base_->eval(f);
  element(f, a, true) = v;
}

Value CallNode::eval(Frame& f) const {
  // The step is charged before the arguments are evaluated, left to right. Up to eight arguments
  // use a stack buffer and avoid an allocation.
  spendSteps(fn_->name);
  size_t n = args_.size();
  if (n <= 8) {
    std::array<Value, 8> buf;
    for (size_t i = 0; i < n; ++i) buf[i] = args_[i]->eval(f);
    return fn_->fn(std::span<const Value>(buf.data(), n));
  }
  std::vector<Value> buf;
  buf.reserve(n);
  for (const auto& a : args_) buf.push_back(a->eval(f));
  return fn_->fn(buf);
}

Value UndefinedCall::eval(Frame& f) const {
  spendSteps(name_.c_str());
  // Arguments are evaluated first, so their side effects happen and an error in one of them is
  // reported instead of the undefined function.
  for (const auto& a : args_) a->eval(f);
  throw RuntimeError(1001, "Undefined function", name_);
}

// .AND. and .OR. are conditional jumps: a non-logical operand they test is
// "Argument error" of the operation "conditional".
Value LogicNode::eval(Frame& f) const {
  switch (k_) {
    case And:
      if (!a_->test(f, "conditional")) return Value::logical(false);
      // The right operand is returned untested, so .T. .AND. 5 evaluates to 5; only test() demands
      // a logical from it.
      return b_->eval(f);
    case Or:
      if (a_->test(f, "conditional")) return Value::logical(true);
      return b_->eval(f);
    default: return Value::logical(!a_->test(f, ".NOT."));
  }
}

bool LogicNode::test(Frame& f, const char*) const {
  switch (k_) {
    case And: return a_->test(f, "conditional") && b_->test(f, "conditional");
    case Or: return a_->test(f, "conditional") || b_->test(f, "conditional");
    default: return !a_->test(f, ".NOT.");
  }
}

bool CompareNode::test(Frame& f, const char*) const {
  std::string_view x, y;
  // Comparing views avoids copying text. If either side has no view, both are evaluated as values
  // instead.
  if (a_->view(f, x) && b_->view(f, y)) return compareText(op_, x, y);
  Value a = a_->eval(f);
  return compare(op_, a, b_->eval(f));
}

Value UnaryNode::eval(Frame& f) const {
  Value v = a_->eval(f);
  if (minus_) return negate(v);
  if (!v.isNumber()) argError(1080, "+");
  return v;
}

Value AssignNode::eval(Frame& f) const {
  if (op_ == 0) {
    Value v = value_->eval(f);
    target_->assign(f, v);
    return v;
  }
  // The target is read before the right side is evaluated, so a change the right side makes to it
  // does not affect the left operand used here.
  Value current = target_->eval(f);
  Value v = arith(op_, current, value_->eval(f));
  target_->assign(f, v);
  return v;
}

Value IncDecNode::eval(Frame& f) const {
  Value current = target_->eval(f);
  Value next;
  // Numbers keep their decimals and dates move by one day. With x = 5, x++ yields 5 and ++x yields
  // 6; both store 6.
  if (current.isNumber()) next = numberResult(current.toDouble() + delta_, current.number().decimals);
  else if (current.isDate()) next = arith('+', current, Value::integer(delta_));
  else argError(delta_ > 0 ? 1086 : 1087, delta_ > 0 ? "++" : "--");
  target_->assign(f, next);
  return prefix_ ? next : current;
}

Value ArrayLiteral::eval(Frame& f) const {
  Array items;
  items.reserve(items_.size());
  for (const auto& n : items_) items.push_back(n->eval(f));
  return Value::array(std::move(items));
}

Value ListNode::eval(Frame& f) const {
  // Earlier items run only for their side effects. The list must not be empty, because back() is
  // taken unconditionally.
  for (size_t i = 0; i + 1 < items_.size(); ++i) items_[i]->eval(f);
  return items_.back()->eval(f);
}

bool ListNode::test(Frame& f, const char* op) const {
  for (size_t i = 0; i + 1 < items_.size(); ++i) items_[i]->eval(f);
  return items_.back()->test(f, op);
}

Value BlockLiteral::eval(Frame& f) const {
  // Both pointers are captured by value, so the block stays usable after the expression tree and
  // the frame that created it are gone.
  std::shared_ptr<const BlockBody> body = body_;
  std::shared_ptr<Env> outer = f.env;
  return Value::block(
      [body, outer](std::span<const Value> args) -> Value {
        // The scope comes first: for a block called from outside it fills the budget that
        // spendSteps then draws on.
        EvalScope scope;
        CallGuard guard("EVAL");
        spendSteps("EVAL");
        Frame inner;
        if (body->params > 0) {
          inner.env = std::make_shared<Env>();
          // Surplus arguments are dropped and missing ones become NIL: a block with two parameters
          // called with one argument sees NIL in the second.
          inner.env->vars.assign(args.begin(), args.begin() + std::min<size_t>(args.size(), body->params));
          inner.env->vars.resize(body->params);
          inner.env->parent = outer;
        } else {
          inner.env = outer;
        }
        for (size_t i = 0; i + 1 < body->exprs.size(); ++i) body->exprs[i]->eval(inner);
        return body->exprs.back()->eval(inner);
      },
      body->source);
}

}  // namespace kv::expr
