// Random, well-typed expressions of the runtime's expression language, for
// comparing our evaluator with another runtime. An expression is generated as a
// tree, so that a difference can be cut down to the smallest part that still
// differs. The same seed always gives the same expressions.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kvdiff {

struct Expr {
  std::string text;
  std::vector<Expr> parts;  // the sub-expressions the text is built from
};

class ExprGen {
 public:
  explicit ExprGen(uint64_t seed) : rng_(seed) {}
  // One expression of a random type (C, N, D, L, and now and then A or B).
  Expr any();

 private:
  Expr ofType(char type, int depth);
  Expr text(int depth);
  Expr number(int depth);
  Expr date(int depth);
  Expr logical(int depth);
  Expr arrayOrBlock(int depth);
  Expr textLiteral();
  Expr numberLiteral();
  Expr smallInt(int lo, int hi);
  Expr call(const std::string& name, std::vector<Expr> args);
  Expr infix(const Expr& a, const std::string& op, const Expr& b);
  int pick(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng_)); }
  const char* pickOf(const std::vector<const char*>& v) { return v[size_t(pick(int(v.size())))]; }

  std::mt19937_64 rng_;
};

// Every sub-expression of e (e included) once, smallest texts first.
std::vector<const Expr*> partsBySize(const Expr& e);

}  // namespace kvdiff
