// The expression evaluator: compiles expression text once into a callable and
// evaluates it many times against the current work area. Names resolve when the
// expression runs: a field of the current area first, then a memvar
// (memvars.h). Every compile-time and run-time failure is a kv::RuntimeError
// carrying the runtime's description and operation ("Syntax error", "&").
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/value.h"

namespace kv::expr {

class Node;

// A compiled expression. Cheap to copy; copies share the compiled form.
class Expression {
 public:
  Expression() = default;
  bool valid() const { return root_ != nullptr; }
  const std::string& text() const;
  // Evaluates against the current state; throws kv::RuntimeError. Needs valid().
  Value evaluate() const;
  // Evaluates a condition without building a value where it can; a non-logical
  // result is "Argument error". Needs valid().
  bool test() const;
  // True when the text calls a function the library does not have (TYPE "UI").
  bool callsUnknownFunction() const;

 private:
  friend Expression compile(std::string_view text);

 public:
  struct Compiled;

 private:
  std::shared_ptr<const Compiled> root_;
};

// Compiles text (a comma list gives the last value). Throws kv::RuntimeError
// "Syntax error" (1449, "&") for malformed or too deeply nested text.
Expression compile(std::string_view text);

// Compiles a code block text such as "{|| NAME }" into a block value whose
// source is the text. Throws "Syntax error" when the text is not one block.
Value compileBlock(std::string_view text);

// TYPE(text): the type letter of the value the text gives ("C", "N", "M" ...),
// "U" for NIL or an unknown variable or alias, "UE" when the text does not
// compile or fails while evaluating, "UI" when it calls an unknown function.
std::string typeOf(std::string_view text);

// Runs fn with an error handler installed: the first error abandons fn and is
// returned; nullopt when fn completed.
std::optional<ErrorInfo> catchError(const std::function<void()>& fn);

// Binds the evaluator to the table engine: fields and aliases of the engine's
// work areas, the work-area functions (RECNO() ...), and the compiler the engine
// uses for index and relation keys. Called once by kvdb and the designer.
void installIntoTableEngine();

// What MAXROW(), MAXCOL(), ROW() and COL() report; the console owner sets them.
struct ScreenQueries {
  std::function<int()> maxRow = [] { return 24; };
  std::function<int()> maxCol = [] { return 79; };
  std::function<int()> row = [] { return 0; };
  std::function<int()> col = [] { return 0; };
};
void setScreenQueries(ScreenQueries queries);

// Puts the whole evaluator state back to start-up (for tests and kvdb): the
// settings, no memvars, no data source (no tables), the default screen size, no
// block call in progress. The function table stays: compiled code points into it,
// and installIntoTableEngine() adds the work-area functions again.
void resetEvaluator();

}  // namespace kv::expr
