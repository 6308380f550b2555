// The runtime's value: NIL, number, text (bytes, optionally flagged as a memo),
// date, logical, array (shared by reference) and code block (callable). Numbers
// keep the display width and decimal count that the default text form uses.
// Values are cheap to copy: arrays and blocks are shared, text is a std::string.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace kv {

class Value;
using Array = std::vector<Value>;
using ArrayRef = std::shared_ptr<Array>;

// A number as the runtime holds it: the double plus how STR() shows it.
struct Number {
  double value = 0;
  int width = 10;
  int decimals = 0;
};

// A date as a Julian day number; 0 is the empty date, which sorts lowest.
struct Date {
  int32_t day = 0;
  bool empty() const { return day == 0; }
  friend bool operator==(Date, Date) = default;
};

struct Text {
  std::string bytes;
  bool memo = false;  // read from a memo field: TYPE() reports "M"
};

// A callable code block. `source` is the text it was compiled from (may be empty).
struct Block {
  std::function<Value(std::span<const Value>)> fn;
  std::string source;
};
using BlockRef = std::shared_ptr<const Block>;

enum class Type { Nil, Number, Text, Date, Logical, Array, Block };

class Value {
 public:
  Value() = default;
  Value(Number n) : v_(n) {}
  Value(Text t) : v_(std::move(t)) {}
  Value(Date d) : v_(d) {}
  Value(bool b) : v_(b) {}
  Value(ArrayRef a) : v_(std::move(a)) {}
  Value(BlockRef b) : v_(std::move(b)) {}

  // Convenience makers. `num(v)` uses the integer/decimal literal rule of the
  // runtime when width and decimals are not given.
  static Value num(double v, int width, int decimals) { return Value(Number{v, width, decimals}); }
  static Value integer(double v) { return Value(Number{v, 10, 0}); }
  static Value str(std::string s) { return Value(Text{std::move(s), false}); }
  static Value memo(std::string s) { return Value(Text{std::move(s), true}); }
  static Value date(int32_t day) { return Value(Date{day}); }
  static Value logical(bool b) { return Value(b); }
  static Value array(Array items = {}) { return Value(std::make_shared<Array>(std::move(items))); }
  static Value block(std::function<Value(std::span<const Value>)> fn, std::string source = {}) {
    return Value(std::make_shared<const Block>(Block{std::move(fn), std::move(source)}));
  }

  Type type() const { return static_cast<Type>(v_.index()); }
  bool isNil() const { return type() == Type::Nil; }
  bool isNumber() const { return type() == Type::Number; }
  bool isText() const { return type() == Type::Text; }
  bool isDate() const { return type() == Type::Date; }
  bool isLogical() const { return type() == Type::Logical; }
  bool isArray() const { return type() == Type::Array; }
  bool isBlock() const { return type() == Type::Block; }

  // Accessors; each needs the matching type (checked with an assertion-free throw).
  const Number& number() const;
  double toDouble() const { return number().value; }
  const std::string& text() const;
  bool isMemo() const;
  Date dateValue() const;
  bool logicalValue() const;
  const ArrayRef& arrayRef() const;
  Array& items() const { return *arrayRef(); }
  const BlockRef& blockRef() const;

  // Calls a block value with the given arguments.
  Value call(std::span<const Value> args = {}) const;

  // VALTYPE() letter: U N C M D L A B.
  char typeLetter() const;

 private:
  std::variant<std::monostate, Number, Text, Date, bool, ArrayRef, BlockRef> v_;
};

}  // namespace kv
