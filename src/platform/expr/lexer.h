// Splits expression text into tokens: numbers, the three string forms,
// logical literals, names and operators. "[" is a string only where it cannot
// be a subscript. Any malformed text is "Syntax error" (1449, operation "&").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv::expr {

enum class Tok { Number, String, True, False, Name, Op, End };

struct Token {
  Tok kind = Tok::End;
  std::string text;  // the number's digits, the string's bytes, the upper-case name or operator
  int decimals = 0;  // numbers: digits written after the point
  bool hasPoint = false;
  int intDigits = 0;
};

std::vector<Token> tokenize(std::string_view text);

[[noreturn]] void syntaxError();

}  // namespace kv::expr
