// The node kinds of a compiled expression (see node.h for the base class):
// constants, variables of every kind, operators, calls, literals and blocks.
// Internal to the evaluator; the parser builds them.
#pragma once

#include <array>
#include <cstdint>

#include "platform/expr/data.h"
#include "platform/expr/library.h"
#include "platform/expr/node.h"

namespace kv::expr {

class Const : public Node {
 public:
  explicit Const(Value v) : v_(std::move(v)) {}
  Value eval(Frame&) const override { return v_; }
  bool view(Frame&, std::string_view& out) const override {
    if (!v_.isText()) return false;
    out = v_.text();
    return true;
  }
  const Value& value() const { return v_; }

 private:
  Value v_;
};

// A block parameter: `depth` blocks out from the innermost, slot `index`.
class LocalRef : public Node {
 public:
  LocalRef(int depth, int index) : depth_(depth), index_(index) {}
  Value eval(Frame& f) const override { return slot(f); }
  bool assignable() const override { return true; }
  void assign(Frame& f, const Value& v) const override { slot(f) = v; }

 private:
  Value& slot(Frame& f) const;
  int depth_, index_;
};

// Where a field name stands in the current area, re-checked when tables or the
// current area change.
struct FieldCache {
  uint64_t generation = ~uint64_t{0};
  int area = -1;
  int pos = 0;
  const FieldInfo* info = nullptr;
  // Positions the cache for the current area; true when the field exists.
  bool find(DataSource& src, const std::string& name) {
    uint64_t g = src.generation();
    int a = src.currentArea();
    if (g != generation || a != area) {
      generation = g;
      area = a;
      pos = src.fieldPos(name);
      info = pos > 0 ? src.fieldInfo(pos) : nullptr;
      if (!info) pos = 0;
    }
    return pos > 0;
  }
};

// How a name is resolved: a field first, then a memvar (plain names), or only
// one of them (FIELD-> and M->).
enum class NameKind { FieldOrMemvar, FieldOnly, MemvarOnly };

class NameRef : public Node {
 public:
  NameRef(std::string name, NameKind kind) : name_(std::move(name)), kind_(kind) {}
  Value eval(Frame& f) const override;
  bool view(Frame& f, std::string_view& out) const override;
  bool assignable() const override { return kind_ != NameKind::FieldOnly; }
  void assign(Frame& f, const Value& v) const override;

 private:
  Value* memvarSlot() const;
  std::string name_;
  NameKind kind_;
  mutable FieldCache field_;
  mutable Value* slot_ = nullptr;
  mutable uint64_t slotGeneration_ = 0;
};

// alias->name or alias->(expr): `alias` names the area, or `aliasExpr` yields
// its alias text or number. `inner` is evaluated with that area selected.
class AliasScoped : public Node {
 public:
  AliasScoped(std::string alias, NodePtr aliasExpr, NodePtr inner)
      : alias_(std::move(alias)), aliasExpr_(std::move(aliasExpr)), inner_(std::move(inner)) {}
  Value eval(Frame& f) const override;

 private:
  int area(Frame& f) const;
  std::string alias_;
  NodePtr aliasExpr_, inner_;
};

class IndexNode : public Node {
 public:
  IndexNode(NodePtr base, NodePtr index) : base_(std::move(base)), index_(std::move(index)) {}
  Value eval(Frame& f) const override;
  bool assignable() const override { return true; }
  void assign(Frame& f, const Value& v) const override;

 private:
  Value& element(Frame& f, const Value& array, bool assigning) const;
  NodePtr base_, index_;
};

class CallNode : public Node {
 public:
  CallNode(const Builtin* fn, std::vector<NodePtr> args) : fn_(fn), args_(std::move(args)) {}
  Value eval(Frame& f) const override;

 private:
  const Builtin* fn_;
  std::vector<NodePtr> args_;
};

class UndefinedCall : public Node {
 public:
  UndefinedCall(std::string name, std::vector<NodePtr> args) : name_(std::move(name)), args_(std::move(args)) {}
  Value eval(Frame& f) const override;

 private:
  std::string name_;
  std::vector<NodePtr> args_;
};

class IifNode : public Node {
 public:
  IifNode(NodePtr c, NodePtr a, NodePtr b) : c_(std::move(c)), a_(std::move(a)), b_(std::move(b)) {}
  Value eval(Frame& f) const override { return c_->test(f, "conditional") ? a_->eval(f) : b_->eval(f); }

 private:
  NodePtr c_, a_, b_;
};

class LogicNode : public Node {
 public:
  enum Kind { And, Or, Not };
  LogicNode(Kind k, NodePtr a, NodePtr b) : k_(k), a_(std::move(a)), b_(std::move(b)) {}
  Value eval(Frame& f) const override;
  bool test(Frame& f, const char* op) const override;

 private:
  Kind k_;
  NodePtr a_, b_;
};

class CompareNode : public Node {
 public:
  CompareNode(Cmp op, NodePtr a, NodePtr b) : op_(op), a_(std::move(a)), b_(std::move(b)) {}
  Value eval(Frame& f) const override { return Value::logical(test(f, nullptr)); }
  bool test(Frame& f, const char*) const override;

 private:
  Cmp op_;
  NodePtr a_, b_;
};

class ArithNode : public Node {
 public:
  ArithNode(char op, NodePtr a, NodePtr b) : op_(op), a_(std::move(a)), b_(std::move(b)) {}
  Value eval(Frame& f) const override { return arith(op_, a_->eval(f), b_->eval(f)); }

 private:
  char op_;
  NodePtr a_, b_;
};

class UnaryNode : public Node {
 public:
  UnaryNode(bool minus, NodePtr a) : minus_(minus), a_(std::move(a)) {}
  Value eval(Frame& f) const override;

 private:
  bool minus_;
  NodePtr a_;
};

// target := value, or target op= value (op one of + - * / % ^).
class AssignNode : public Node {
 public:
  AssignNode(char op, NodePtr target, NodePtr value) : op_(op), target_(std::move(target)), value_(std::move(value)) {}
  Value eval(Frame& f) const override;

 private:
  char op_;
  NodePtr target_, value_;
};

class IncDecNode : public Node {
 public:
  IncDecNode(int delta, bool prefix, NodePtr target) : delta_(delta), prefix_(prefix), target_(std::move(target)) {}
  Value eval(Frame& f) const override;

 private:
  int delta_;
  bool prefix_;
  NodePtr target_;
};

class ArrayLiteral : public Node {
 public:
  explicit ArrayLiteral(std::vector<NodePtr> items) : items_(std::move(items)) {}
  Value eval(Frame& f) const override;

 private:
  std::vector<NodePtr> items_;
};

// Evaluates every expression in turn and gives the last one's value.
class ListNode : public Node {
 public:
  explicit ListNode(std::vector<NodePtr> items) : items_(std::move(items)) {}
  Value eval(Frame& f) const override;
  bool test(Frame& f, const char* op) const override;

 private:
  std::vector<NodePtr> items_;
};

struct BlockBody {
  int params = 0;
  std::vector<NodePtr> exprs;
  std::string source;
};

class BlockLiteral : public Node {
 public:
  explicit BlockLiteral(std::shared_ptr<const BlockBody> body) : body_(std::move(body)) {}
  Value eval(Frame& f) const override;

 private:
  std::shared_ptr<const BlockBody> body_;
};

}  // namespace kv::expr
