/*
 * Splits expression text into a flat list of tokens in one pass from left to right, closed by an
 * End token. Each round of tokenize() skips blanks or consumes one token, trying numbers, strings,
 * names and dotted words before operators, longest operators first. Names and dotted words are
 * upper-cased and alternative operator spellings are folded into one, so later stages see a single
 * form. The one piece of context is the previous token, which decides whether "[" opens a string
 * or an index. Unusable input leaves through syntaxError().
 */
#include "platform/expr/lexer.h"

#include "platform/error.h"
#include "platform/text.h"

namespace kv::expr {

// Must not return: the callers below carry on without a return of their own, for instance using a
// string's end position right after testing it.
void syntaxError() { throw RuntimeError(1449, "Syntax error", "&"); }

namespace {

using text::isDigit;
using text::upper;

bool isNameStart(char c) { return text::isLetter(c) || c == '_'; }
bool isNameChar(char c) { return text::isLetter(c) || isDigit(c) || c == '_'; }

// A dotted word at text[i] ('.T.', '.AND.' ...): its upper-case letters and length.
bool dottedWord(std::string_view text, size_t i, std::string& word, size_t& len) {
  size_t j = i + 1;
  while (j < text.size() && text::isLetter(text[j])) ++j;
  // Rejects a dot with no letters after it and a word that lacks its closing dot.
  if (j == i + 1 || j >= text.size() || text[j] != '.') return false;
  // Both outputs are set even if the word turns out to be unknown, so they mean something only
  // when the result is true. The length counts both dots: 5 for ".AND.".
  word = upper(text.substr(i + 1, j - i - 1));
  len = j - i + 1;
  return word == "T" || word == "F" || word == "Y" || word == "N" || word == "AND" || word == "OR" ||
         word == "NOT";
}

}  // namespace

std::vector<Token> tokenize(std::string_view text) {
  std::vector<Token> out;
  size_t i = 0;
  // `len` is the length in the source, which can differ from the token's: "**=" takes 3 characters
  // but is stored as "^=".
  auto op = [&](const char* s, size_t len) {
    out.push_back(Token{Tok::Op, s});
    i += len;
  };
  while (i < text.size()) {
    char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    // After a name or a closing bracket, "[" is an index, as in A[1]; anywhere else it starts a
    // string, as in [text].
    bool afterOperand = !out.empty() && (out.back().kind == Tok::Name ||
                                         (out.back().kind == Tok::Op && (out.back().text == ")" ||
                                                                         out.back().text == "]" ||
                                                                         out.back().text == "}")));
    if (isDigit(c) || (c == '.' && i + 1 < text.size() && isDigit(text[i + 1]))) {
      Token t{Tok::Number, ""};
      while (i < text.size() && isDigit(text[i])) t.text += text[i++];
      t.intDigits = static_cast<int>(t.text.size());
      std::string word;
      size_t wlen;
      // In "1.AND." the dot belongs to the operator, so the number ends at "1". In "12.50" it is a
      // decimal point, giving intDigits 2 and decimals 2.
      if (i < text.size() && text[i] == '.' && !dottedWord(text, i, word, wlen)) {
        t.hasPoint = true;
        t.text += text[i++];
        while (i < text.size() && isDigit(text[i])) {
          t.text += text[i++];
          ++t.decimals;
        }
      }
      // Refuses "12AB" instead of reading it as a number followed by a name.
      if (i < text.size() && isNameChar(text[i])) syntaxError();
      out.push_back(std::move(t));
      continue;
    }
    if (c == '"' || c == '\'' || (c == '[' && !afterOperand)) {
      char close = c == '[' ? ']' : c;
      // There is no escape character: the first closing delimiter ends the string, so a quote
      // inside needs a different delimiter outside.
      size_t end = text.find(close, i + 1);
      if (end == std::string_view::npos) syntaxError();
      out.push_back(Token{Tok::String, std::string(text.substr(i + 1, end - i - 1))});
      i = end + 1;
      continue;
    }
    if (isNameStart(c)) {
      size_t j = i;
      while (j < text.size() && isNameChar(text[j])) ++j;
      out.push_back(Token{Tok::Name, upper(text.substr(i, j - i))});
      i = j;
      continue;
    }
    if (c == '.') {
      std::string word;
      size_t len;
      // A dot before a digit was taken as a number above, so what is left must be one of the known
      // dotted words.
      if (!dottedWord(text, i, word, len)) syntaxError();
      if (word == "T" || word == "Y") out.push_back(Token{Tok::True, word});
      else if (word == "F" || word == "N") out.push_back(Token{Tok::False, word});
      else out.push_back(Token{Tok::Op, word == "NOT" ? "!" : word});
      i += len;
      continue;
    }
    std::string_view rest = text.substr(i);
    // substr() shortens near the end of the text, so a cut-off operator compares unequal and
    // nothing is read out of range.
    auto starts = [&](const char* s) { return rest.substr(0, std::char_traits<char>::length(s)) == s; };
    // Tested before the table, where "**" would match first and leave a stray "=".
    if (starts("**=")) { op("^=", 3); continue; }
    // Tried before single characters, so "<=" does not split into "<" and "=".
    static const char* const twoChar[] = {"->", ":=", "==", "!=", "<>", "<=", ">=", "**", "++", "--",
                                          "+=", "-=", "*=", "/=", "%=", "^="};
    bool matched = false;
    for (const char* s : twoChar) {
      if (starts(s)) {
        std::string t = s;
        if (t == "**") t = "^";
        else if (t == "<>") t = "!=";
        out.push_back(Token{Tok::Op, t});
        i += 2;
        matched = true;
        break;
      }
    }
    if (matched) continue;
    switch (c) {
      case '#': op("!=", 1); continue;
      case '+': case '-': case '*': case '/': case '%': case '^': case '=': case '<': case '>':
      case '$': case '!': case '(': case ')': case '[': case ']': case '{': case '}': case ',':
      case '|': case ':': {
        char s[2] = {c, 0};
        out.push_back(Token{Tok::Op, s});
        ++i;
        continue;
      }
      default: syntaxError();
    }
  }
  // The end marker is present even for blank text, so the list is not empty.
  out.push_back(Token{Tok::End, ""});
  return out;
}

}  // namespace kv::expr
