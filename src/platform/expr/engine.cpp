// Binds the evaluator to the table engine: fields and aliases come from the
// engine's work areas, the work-area functions call the engine, and the engine
// compiles index and relation keys with this evaluator.
#include <climits>

#include "platform/expr/data.h"
#include "platform/expr/expr.h"
#include "platform/expr/func_common.h"
#include "platform/table/table.h"
#include "platform/text.h"

namespace kv::expr {

namespace {

using Args = std::span<const Value>;

// Holds no state of its own: the current area lives in the engine. fieldInfo and fieldRaw need the
// kv:: prefix, because inside the class the plain names would find these members and not the
// engine's functions.
class EngineSource : public DataSource {
 public:
  uint64_t generation() override { return tableGeneration(); }
  int currentArea() override { return SELECT(); }
  void selectArea(int area) override { DBSELECTAR(area); }
  int areaOfAlias(const std::string& alias) override { return SELECT(alias); }
  int fieldPos(std::string_view name) override { return FIELDPOS(name); }
  const FieldInfo* fieldInfo(int n) override { return kv::fieldInfo(n); }
  std::string_view fieldRaw(int n) override { return kv::fieldRaw(n); }
  Value fieldGet(int n) override { return FIELDGET(n); }
};

// An argument that is not a number gives the default. The value is clamped before the cast because
// converting a double outside the range of int is undefined.
int optInt(Args a, size_t n, int dflt) {
  const Value& v = arg(a, n);
  return v.isNumber() ? static_cast<int>(clampedInt(v.toDouble(), INT_MIN, INT_MAX)) : dflt;
}

Value count(double n) { return Value::integer(n); }

Value fRecno(Args) { return count(static_cast<double>(RECNO())); }
Value fLastrec(Args) { return count(static_cast<double>(LASTREC())); }
Value fEof(Args) { return Value::logical(DBEOF()); }
Value fBof(Args) { return Value::logical(BOF()); }
Value fFound(Args) { return Value::logical(FOUND()); }
Value fDeleted(Args) { return Value::logical(DELETED()); }
Value fAlias(Args a) { return text(ALIAS(optInt(a, 0, 0))); }
// A text argument is trimmed and put in upper case before the lookup, so " cust " finds CUST. Any
// other argument is ignored and the current area is returned.
Value fSelect(Args a) {
  if (arg(a, 0).isText()) {
    return count(SELECT(text::upper(text::trim(arg(a, 0).text()))));
  }
  return count(SELECT());
}
Value fFcount(Args) { return count(FCOUNT()); }
Value fFieldname(Args a) { return text(FIELDNAME(optInt(a, 0, 0))); }
Value fFieldpos(Args a) { return count(FIELDPOS(textArg(a, 0, 1009, "FIELDPOS"))); }
Value fFieldget(Args a) { return FIELDGET(optInt(a, 0, 0)); }
// The engine's field block as expressions get it: it reads the field, and a
// store through it is refused like any assignment to a field, so that no
// expression writes a table.
Value readingBlock(const Value& block) {
  // Whatever is not a block passes through unchanged.
  if (!block.isBlock()) return block;
  BlockRef inner = block.blockRef();
  return Value::block(
      [inner](std::span<const Value> args) -> Value {
        if (!args.empty() && !args[0].isNil()) throw RuntimeError(1005, "Write not allowed", inner->source);
        return inner->fn({});
      },
      inner->source);
}

Value fFieldblock(Args a) { return readingBlock(FIELDBLOCK(textArg(a, 0, 1009, "FIELDBLOCK"))); }
// Without a numeric second argument the block is bound to the area that is current now, not to the
// one current when it is evaluated.
Value fFieldwbloc(Args a) {
  return readingBlock(FIELDWBLOC(textArg(a, 0, 1009, "FIELDWBLOCK"), optInt(a, 1, SELECT())));
}
Value fIndexkey(Args a) { return text(INDEXKEY(optInt(a, 0, 0))); }
Value fIndexord(Args) { return count(INDEXORD()); }
// The seek is soft only for a logical true; a missing or differently typed second argument means
// an exact one.
Value fDbseek(Args a) {
  const Value& soft = arg(a, 1);
  return Value::logical(DBSEEK(arg(a, 0), soft.isLogical() && soft.logicalValue()));
}

// Two functions appear under two names each: RECCOUNT with LASTREC, and FIELD with FIELDNAME.
const Builtin kTableFns[] = {
    {"RECNO", fRecno},         {"RECCOUNT", fLastrec},   {"LASTREC", fLastrec},     {"EOF", fEof},
    {"BOF", fBof},             {"FOUND", fFound},        {"DELETED", fDeleted},     {"ALIAS", fAlias},
    {"SELECT", fSelect},       {"FCOUNT", fFcount},      {"FIELDNAME", fFieldname}, {"FIELD", fFieldname},
    {"FIELDPOS", fFieldpos},   {"FIELDGET", fFieldget},  {"FIELDBLOCK", fFieldblock},
    {"FIELDWBLOCK", fFieldwbloc}, {"INDEXKEY", fIndexkey}, {"INDEXORD", fIndexord}, {"DBSEEK", fDbseek},
};

}  // namespace

// Connects both directions: expressions get the engine's fields and functions, and the engine gets
// a compiler for its keys.
void installIntoTableEngine() {
  setDataSource(std::make_shared<EngineSource>());
  addBuiltins(kTableFns);
  setKeyCompiler([](const std::string& text) -> KeyFn {
    // The text is compiled once, when the engine asks for the key, so a syntax error shows up
    // there. The returned function holds a copy of the Expression, which shares the compiled tree,
    // and each call only evaluates it.
    Expression e = compile(text);
    return [e] { return e.evaluate(); };
  });
}

}  // namespace kv::expr
