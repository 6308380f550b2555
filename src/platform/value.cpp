/*
 * Hands out a value's content by type: the typed accessors look up their alternative in the
 * variant and return it, or throw through wrongType, without converting between types. The
 * references they return point into the value and end with it.
 */
#include "platform/value.h"

#include "platform/error.h"

namespace kv {

namespace {
[[noreturn]] void wrongType(const char* wanted) {
  throw RuntimeError(1, "Argument error", std::string("value is not ") + wanted);
}
}  // namespace

const Number& Value::number() const {
  if (auto p = std::get_if<Number>(&v_)) return *p;
  wrongType("numeric");
}

const std::string& Value::text() const {
  if (auto p = std::get_if<Text>(&v_)) return p->bytes;
  wrongType("character");
}

// Asks without throwing: a value that is not text answers false.
bool Value::isMemo() const {
  auto p = std::get_if<Text>(&v_);
  return p && p->memo;
}

Date Value::dateValue() const {
  if (auto p = std::get_if<Date>(&v_)) return *p;
  wrongType("a date");
}

bool Value::logicalValue() const {
  if (auto p = std::get_if<bool>(&v_)) return *p;
  wrongType("logical");
}

const ArrayRef& Value::arrayRef() const {
  if (auto p = std::get_if<ArrayRef>(&v_)) return *p;
  wrongType("an array");
}

const BlockRef& Value::blockRef() const {
  if (auto p = std::get_if<BlockRef>(&v_)) return *p;
  wrongType("a code block");
}

Value Value::call(std::span<const Value> args) const { return blockRef()->fn(args); }

char Value::typeLetter() const {
  // type() is the variant's index cast to Type, so the enum and the alternatives of v_ must stay
  // in the same order.
  switch (type()) {
    case Type::Nil: return 'U';
    case Type::Number: return 'N';
    case Type::Text: return isMemo() ? 'M' : 'C';
    case Type::Date: return 'D';
    case Type::Logical: return 'L';
    case Type::Array: return 'A';
    case Type::Block: return 'B';
  }
  return 'U';
}

}  // namespace kv
