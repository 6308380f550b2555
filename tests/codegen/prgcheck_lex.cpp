// Splits Clipper source into statements and tokens.
#include <cctype>

#include "prgcheck_lex.h"

namespace kv::prgcheck::detail {
namespace {

// The cctype calls are defined only for unsigned char values, so a byte above 127 held in a signed
// char has to be cast first.
bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// True when only blanks or a comment follow position i.
bool restIsEmpty(std::string_view line, size_t i) {
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i >= line.size()) return true;
  std::string_view rest = line.substr(i);
  return rest.starts_with("//") || rest.starts_with("&&") || rest.starts_with("/*");
}

class Lexer {
 public:
  explicit Lexer(std::vector<Finding>& f) : findings_(f) {}

  // Splits at LF and numbers physical lines from 1. Text that ends in LF yields no extra empty
  // line after it, so lineNo stays on the last real line for the finding about a trailing ';'.
  std::vector<Statement> run(std::string_view text) {
    int lineNo = 0;
    size_t from = 0;
    while (from < text.size()) {
      size_t lf = text.find('\n', from);
      std::string_view line = text.substr(from, lf == std::string_view::npos ? std::string_view::npos : lf - from);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      doLine(line, ++lineNo);
      if (lf == std::string_view::npos) break;
      from = lf + 1;
    }
    if (inComment_) findings_.push_back({commentLine_, "/* comment is not closed"});
    if (continuing_) findings_.push_back({lineNo, "the last line ends in ';' but no line follows"});
    // Tokens held back by a ';' on the last line still become a statement here.
    flush();
    return std::move(out_);
  }

 private:
  // Ends the current statement. Without tokens it does nothing, so blank lines and doubled
  // separators leave no empty statement behind. The statement takes the line of its first token,
  // even when it runs over several lines.
  void flush() {
    if (cur_.tokens.empty()) return;
    cur_.line = cur_.tokens.front().line;
    out_.push_back(std::move(cur_));
    cur_ = Statement{};
  }

  void push(Tok kind, std::string text, int line) { cur_.tokens.push_back({kind, std::move(text), line}); }

  // "[" opens a string unless it can only be a subscript (after a name or a closing bracket).
  bool bracketIsString() const {
    if (cur_.tokens.empty()) return true;
    const Token& t = cur_.tokens.back();
    // After a name, as in aArray[1], the bracket is a subscript; after '(' as in
    // TBColumnNew([Name]) it opens a string.
    if (t.kind == Tok::Ident || t.kind == Tok::String) return false;
    return !(t.kind == Tok::Op && (t.text == ")" || t.text == "]" || t.text == "}"));
  }

  void doLine(std::string_view line, int lineNo) {
    // Has to be read before continuing_ is cleared. Only at the start of a statement do '#', '*'
    // and NOTE have their special meaning; on a continued line "* 2" must stay a multiplication.
    const bool startsStatement = cur_.tokens.empty() && !continuing_;
    continuing_ = false;
    size_t i = 0;
    if (!inComment_ && startsStatement) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      if (i < line.size() && line[i] == '#') {
        out_.push_back({lineNo, true, std::string(line.substr(i)), {}});
        return;
      }
      if (i < line.size() && line[i] == '*') return;  // a comment line
      std::string_view rest = line.substr(i);
      // The fifth character decides: NOTES := 1 is no comment, because the S continues the name.
      if (rest.size() >= 4 && upper(rest.substr(0, 4)) == "NOTE" && (rest.size() == 4 || !isIdentChar(rest[4])))
        return;
    }
    while (i < line.size()) {
      if (inComment_) {
        size_t end = line.find("*/", i);
        if (end == std::string_view::npos) break;
        inComment_ = false;
        i = end + 2;
        continue;
      }
      const char c = line[i];
      std::string_view rest = line.substr(i);
      if (c == ' ' || c == '\t') {
        ++i;
      } else if (rest.starts_with("//") || rest.starts_with("&&")) {
        break;
      } else if (rest.starts_with("/*")) {
        inComment_ = true;
        commentLine_ = lineNo;
        i += 2;
      } else if (c == '"' || c == '\'' || (c == '[' && bracketIsString())) {
        const char close = c == '[' ? ']' : c;
        size_t end = line.find(close, i + 1);
        if (end == std::string_view::npos) {
          findings_.push_back({lineNo, std::string("string opened by ") + c + " is not closed on its line"});
          // Drops the half-read statement, so that later checks do not report follow-on faults in
          // it. The next line starts a new one.
          cur_.tokens.clear();
          return;
        }
        push(Tok::String, std::string(line.substr(i + 1, end - i - 1)), lineNo);
        i = end + 1;
      } else if (c == '<' && i + 1 < line.size() && std::isupper(static_cast<unsigned char>(line[i + 1]))) {
        size_t j = i + 1;
        while (j < line.size() && (std::isupper(static_cast<unsigned char>(line[j])) || isDigit(line[j]) || line[j] == '_')) ++j;
        // <BROWSETOP> is a marker. In x<MAX the run of capitals is not closed by '>', so only the
        // '<' is taken and MAX is lexed next.
        if (j < line.size() && line[j] == '>') {
          findings_.push_back({lineNo, "marker " + std::string(line.substr(i, j - i + 1)) + " left unexpanded"});
          // A name takes the marker's place, so that an expression around it still has an operand.
          push(Tok::Ident, "MARKER_LEFT", lineNo);
          i = j + 1;
        } else {
          push(Tok::Op, "<", lineNo);
          ++i;
        }
      } else if (isDigit(c) || (c == '.' && i + 1 < line.size() && isDigit(line[i + 1]))) {
        size_t j = i;
        while (j < line.size() && isDigit(line[j])) ++j;
        // The point belongs to the number only when a digit follows: 1.AND. gives 1 and then
        // .AND., while .5 and 10.5 are one number each.
        if (j < line.size() && line[j] == '.' && j + 1 < line.size() && isDigit(line[j + 1])) {
          ++j;
          while (j < line.size() && isDigit(line[j])) ++j;
        }
        push(Tok::Number, std::string(line.substr(i, j - i)), lineNo);
        i = j;
      } else if (c == '.') {
        size_t j = i + 1;
        while (j < line.size() && std::isalpha(static_cast<unsigned char>(line[j]))) ++j;
        std::string word = upper(line.substr(i, j - i + 1));
        // word includes the character at j, so it can match only when that character is the
        // closing point.
        if (j < line.size() && line[j] == '.' && (word == ".AND." || word == ".OR." || word == ".NOT.")) {
          push(Tok::Op, word, lineNo);
          i = j + 1;
        } else if (j < line.size() && line[j] == '.' && (word == ".T." || word == ".F." || word == ".Y." || word == ".N.")) {
          push(Tok::Logical, word, lineNo);
          i = j + 1;
        } else {
          push(Tok::Op, ".", lineNo);
          ++i;
        }
      } else if (isIdentStart(c)) {
        size_t j = i;
        while (j < line.size() && isIdentChar(line[j])) ++j;
        push(Tok::Ident, std::string(line.substr(i, j - i)), lineNo);
        i = j;
      } else if (c == ';') {
        if (restIsEmpty(line, i + 1)) {
          // Returns without flush(), so the tokens stay in cur_ and the next line adds to them.
          continuing_ = true;
          // A comment after the ';' may still open a block comment.
          size_t bc = line.find("/*", i + 1);
          if (bc != std::string_view::npos && line.find("*/", bc + 2) == std::string_view::npos) {
            inComment_ = true;
            commentLine_ = lineNo;
          }
          return;
        }
        // Code follows the ';', so it is a separator: "oB:addColumn(oCol); oB:freeze := 1" becomes
        // two statements.
        flush();
        ++i;
      } else {
        // Pairs are tried before the single character is accepted, or ':=' would come out as ':'
        // and '='. All entries have the same length, so their order does not matter.
        static const char* const twoChar[] = {":=", "==", "!=", "<>", "<=", ">=", "++", "--", "+=",
                                              "-=", "*=", "/=", "%=", "^=", "**", "->", "::"};
        std::string op(1, c);
        for (const char* t : twoChar) {
          if (rest.starts_with(t)) {
            op = t;
            break;
          }
        }
        push(Tok::Op, op, lineNo);
        i += op.size();
      }
    }
    flush();
  }

  std::vector<Finding>& findings_;
  std::vector<Statement> out_;
  Statement cur_;
  bool continuing_ = false;
  bool inComment_ = false;
  int commentLine_ = 0;
};

}  // namespace

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& ch : u) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  return u;
}

// FollowParent1 and FollowParent2 both become FOLLOWPARE and so count as one name.
std::string significant(std::string_view name) { return upper(name.substr(0, 10)); }

std::vector<Statement> lex(std::string_view text, std::vector<Finding>& findings) {
  return Lexer(findings).run(text);
}

}  // namespace kv::prgcheck::detail
