// Lexer and name lists of the Clipper source checker: turns the physical lines
// into logical statements (comments dropped, ";" continuations joined, several
// statements on one line split) and preprocessor lines, and reports the faults
// a lexer sees (unclosed strings and comments, marker text left in code).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "prgcheck.h"

namespace kv::prgcheck::detail {

enum class Tok { Ident, Number, String, Logical, Op };

struct Token {
  Tok kind;
  std::string text;  // operators and .AND./.T. style words in upper case
  int line;
};

// A logical statement, or a preprocessor line (directive true, raw text kept).
struct Statement {
  int line = 0;
  bool directive = false;
  std::string raw;
  std::vector<Token> tokens;
};

std::vector<Statement> lex(std::string_view text, std::vector<Finding>& findings);

// The first ten characters in upper case: Clipper's significant part of a name.
std::string significant(std::string_view name);
std::string upper(std::string_view s);

bool isRuntimeFunction(std::string_view name);
bool isBrowseMember(std::string_view name);
bool isInkeyName(std::string_view name);  // exact, case-sensitive as #define is

}  // namespace kv::prgcheck::detail
