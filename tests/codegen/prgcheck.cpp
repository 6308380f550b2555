// Statement checks over the lexed source: routines, declarations, control
// structures, expressions, calls and names. One finding per statement at most, so
// that a fault does not bury the next ones.
#include "prgcheck.h"

#include <map>
#include <set>

#include "prgcheck_lex.h"

namespace kv::prgcheck {
namespace {

using detail::significant;
using detail::Statement;
using detail::Tok;
using detail::Token;
using detail::upper;

// Thrown at the first fault in a statement and turned into a finding by Checker::run, which then
// goes on with the next statement.
struct Failed {
  int line;
  std::string message;
};

// A null token gives false, so the result of peek() can be passed without testing for the end of
// the statement.
bool isOp(const Token* t, std::string_view op) { return t && t->kind == Tok::Op && t->text == op; }

// The token is upper-cased before the comparison, so w must be given in capitals.
bool isWord(const Token* t, std::string_view w) { return t && t->kind == Tok::Ident && upper(t->text) == w; }

// Assignments count as binary operators, so a chain such as a := b := 1 is one expression.
bool isBinary(const Token& t) {
  static const std::set<std::string> ops = {"+",  "-",  "*",  "/",  "%",  "**", "^",  "=",     "==",   "!=", "<>",
                                            "#",  "<",  ">",  "<=", ">=", "$",  ":=", "+=",    "-=",   "*=", "/=",
                                            "%=", "^=", ".AND.", ".OR."};
  return t.kind == Tok::Op && ops.count(t.text);
}

// "@" before a name passes a variable by reference. An "@" that opens a statement never gets here,
// since statement() treats it as a command.
bool isPrefix(const Token& t) {
  return t.kind == Tok::Op && (t.text == "-" || t.text == "+" || t.text == "!" || t.text == ".NOT." ||
                               t.text == "++" || t.text == "--" || t.text == "@");
}

// Words that open command clauses, so that "TO (" or "FOR (" is not a call.
bool isClauseWord(std::string_view u) {
  // The transparent comparison lets a string_view be looked up without building a string.
  static const std::set<std::string, std::less<>> words = {
      "TO", "FOR", "WHILE", "NEXT", "RECORD", "REST", "ALL", "SAY", "GET", "PICTURE", "COLOR", "VALID", "WHEN",
      "RANGE", "ON", "INTO", "ALIAS", "INDEX", "NEW", "SHARED", "EXCLUSIVE", "READONLY", "VIA", "WITH",
      "USING", "FIELDS", "ADDITIVE", "UNIQUE", "DESCENDING", "BOX", "CLEAR", "DOUBLE", "SEND", "PROMPT", "MESSAGE"};
  return words.count(u) > 0;
}

// Asked only after keywords and assignments have been ruled out. These words must be written in
// full, unlike the keywords below.
bool isCommand(std::string_view u) {
  static const std::set<std::string, std::less<>> words = {
      "USE", "SET", "CLOSE", "SELECT", "LOCATE", "CONTINUE", "CLEAR", "READ", "SKIP", "GO", "GOTO", "SEEK",
      "FIND", "REPLACE", "APPEND", "DELETE", "RECALL", "PACK", "ZAP", "COMMIT", "UNLOCK", "KEYBOARD", "QUIT",
      "CANCEL", "WAIT", "ACCEPT", "INPUT", "RESTORE", "SAVE", "STORE", "RELEASE", "INDEX", "REINDEX", "COPY",
      "SORT", "TOTAL", "COUNT", "SUM", "AVERAGE", "DISPLAY", "LIST", "EJECT", "REQUEST", "EXTERNAL", "ANNOUNCE",
      "ERASE", "RENAME", "MENU", "CALL", "DIR", "TYPE", "JOIN", "UPDATE", "LABEL", "REPORT", "CREATE"};
  return words.count(u) > 0;
}

// Keywords that may be cut to four letters, as Clipper allows.
std::string keyword(std::string_view word) {
  static const char* const kws[] = {"FUNCTION", "PROCEDURE", "STATIC", "LOCAL", "MEMVAR", "FIELD", "PRIVATE",
                                    "PUBLIC", "PARAMETERS", "IF", "ELSEIF", "ELSE", "ENDIF", "END", "DO",
                                    "WHILE", "ENDDO", "CASE", "OTHERWISE", "ENDCASE", "FOR", "NEXT", "BEGIN",
                                    "RECOVER", "BREAK", "EXIT", "LOOP", "RETURN", "INIT"};
  const std::string u = upper(word);
  // Full matches go first because ELSEIF stands before ELSE in the list: "ELSE" would otherwise be
  // taken for a cut ELSEIF.
  for (const char* k : kws) {
    if (u == k) return k;
  }
  // Short words such as IF, DO and END count only when complete, so a variable named "en" is no
  // keyword.
  if (u.size() < 4) return {};
  // A cut LOCAL is left out: LOCA could as well begin the command LOCATE.
  for (const char* k : kws) {
    if (std::string_view(k).starts_with(u) && std::string_view(k) != "LOCAL") return k;
  }
  return {};
}

// Parses expressions over a statement's tokens, recording calls and members.
class ExprParser {
 public:
  // The tokens and the call list are held by reference and must outlive the parser.
  ExprParser(const std::vector<Token>& t, size_t from, std::vector<std::pair<std::string, int>>& calls)
      : t_(t), pos(from), calls_(calls) {}

  const Token* peek(size_t ahead = 0) const { return pos + ahead < t_.size() ? &t_[pos + ahead] : nullptr; }
  bool atEnd() const { return pos >= t_.size(); }
  // At the end the last token's line is used, so a missing part is reported where the statement
  // stops.
  int lineHere() const { return atEnd() ? t_.back().line : t_[pos].line; }
  [[noreturn]] void fail(const std::string& m) const { throw Failed{lineHere(), m}; }

  // Reads values joined by operators and ignores precedence, since only the form matters. In -a +
  // b[1] it takes the sign and a, then the plus, then b with its subscript. It stops at the first
  // token that cannot continue, which the caller must test with requireEnd() or expect().
  void expression() {
    for (;;) {
      while (peek() && isPrefix(*peek())) ++pos;
      operand();
      postfix();
      if (!peek() || !isBinary(*peek())) return;
      ++pos;
    }
  }

  void expect(std::string_view op) {
    if (!isOp(peek(), op)) fail("expected '" + std::string(op) + "'" + found());
    ++pos;
  }

  std::string found() const { return atEnd() ? " at the end of the statement" : " before '" + peek()->text + "'"; }

  void requireEnd() const {
    if (!atEnd()) fail("unexpected '" + peek()->text + "' after a complete expression");
  }

 private:
  void operand() {
    const Token* t = peek();
    if (!t) {
      // There is always a token before this point: a parser started at 0 has a first token, and
      // the others start behind a keyword.
      const Token& prev = t_[pos - 1];
      fail("a value is missing after '" + prev.text + "'");
    }
    // As a power sign "**" is taken by expression() after a value, so one met here stands in place
    // of a value, as in f(1, **).
    if (isOp(t, "**")) fail("'**' where a number belongs (a two-place number too wide)");
    switch (t->kind) {
      case Tok::Number:
      case Tok::String:
      case Tok::Logical: ++pos; return;
      case Tok::Ident:
        ++pos;
        if (isOp(peek(), "(")) {
          // The call is only noted here, because the routine may be defined further down; run()
          // looks it up at the end. A name without parentheses is not checked.
          calls_.emplace_back(t->text, t->line);
          ++pos;
          list(")", true);
        }
        return;
      case Tok::Op: break;
    }
    // A macro is either &name or &(expression). What it expands to is known only at run time, so
    // only its form is checked.
    if (t->text == "&") {
      ++pos;
      if (peek() && peek()->kind == Tok::Ident) {
        ++pos;
        return;
      }
      expect("(");
      list(")", false);
      return;
    }
    if (t->text == "(") {
      ++pos;
      if (isOp(peek(), ")")) fail("empty parentheses");
      list(")", false);
      return;
    }
    if (t->text == "{") {
      ++pos;
      // A bar directly after the brace makes a code block, otherwise it is an array. In {|a, b| a
      // + b} the names are read up to the second bar and the rest as a list. A block may have an
      // empty body, as in {||}.
      if (isOp(peek(), "|")) {
        ++pos;
        while (peek() && peek()->kind == Tok::Ident) {
          ++pos;
          if (!isOp(peek(), ",")) break;
          ++pos;
        }
        if (!isOp(peek(), "|")) fail("code block parameters are not closed by '|'" + found());
        ++pos;
        if (isOp(peek(), "}")) {
          ++pos;
          return;
        }
        list("}", false);
        return;
      }
      list("}", true);
      return;
    }
    fail("unexpected '" + t->text + "' where a value belongs");
  }

  // Suffixes may be chained in any number, as in o:getColumn(1):heading, so the loop runs until a
  // token is none of them.
  void postfix() {
    for (;;) {
      const Token* t = peek();
      if (isOp(t, "[")) {
        ++pos;
        list("]", false);
      } else if (isOp(t, ":")) {
        ++pos;
        const Token* m = peek();
        if (!m || m->kind != Tok::Ident) fail("a member name must follow ':'");
        // Every send is held against the TBrowse and TBColumn members, whatever object stands
        // before the colon.
        if (!detail::isBrowseMember(m->text))
          throw Failed{m->line, "':" + m->text + "' is not a TBrowse or TBColumn member"};
        ++pos;
        if (isOp(peek(), "(")) {
          ++pos;
          list(")", true);
        }
      } else if (isOp(t, "->")) {
        ++pos;
        // After the arrow comes a field name or an expression in parentheses, as in
        // CUST->(recno()).
        if (peek() && peek()->kind == Tok::Ident) {
          ++pos;
        } else {
          expect("(");
          list(")", false);
        }
      } else if (isOp(t, "++") || isOp(t, "--")) {
        ++pos;
      } else {
        return;
      }
    }
  }

  // Items up to `close`; emptyItems allows f(a,,b) and {} forms.
  void list(std::string_view close, bool emptyItems) {
    // The caller has already taken the opening bracket; the closing one is taken here. Calls and
    // array literals may be empty, while subscripts, plain parentheses and block bodies may not.
    if (isOp(peek(), close)) {
      if (!emptyItems) fail("nothing between the brackets");
      ++pos;
      return;
    }
    for (;;) {
      // In f(a,,b) the second comma stands where an item would begin, so no expression is read and
      // the loop goes on to b.
      if (!(emptyItems && (isOp(peek(), ",") || isOp(peek(), close)))) expression();
      if (isOp(peek(), ",")) {
        ++pos;
        continue;
      }
      expect(close);
      return;
    }
  }

  const std::vector<Token>& t_;

 public:
  // Public because forStatement() and variableList() step over words and signs between expressions
  // themselves.
  size_t pos;

 private:
  std::vector<std::pair<std::string, int>>& calls_;
};

enum class Block { If, While, Case, For, Sequence };
const char* blockName(Block b) {
  switch (b) {
    case Block::If: return "IF";
    case Block::While: return "DO WHILE";
    case Block::Case: return "DO CASE";
    case Block::For: return "FOR";
    case Block::Sequence: return "BEGIN SEQUENCE";
  }
  return "";
}

struct Open {
  Block kind;
  int line;
  bool sawElse = false;  // ELSE, OTHERWISE or RECOVER already met
};

// Makes one pass over the statements with a stack of open structures, and looks up the collected
// calls afterwards. Nothing is reset at the start of run(), so each program needs a new Checker.
class Checker {
 public:
  std::vector<Finding> findings;

  void run(const std::vector<Statement>& statements) {
    for (const Statement& s : statements) {
      try {
        if (s.directive) {
          // Preprocessor lines follow rules of their own and skip the bracket and expression
          // checks.
          directive(s);
        } else {
          // A K_ fault is recorded directly, not thrown, so the statement's structure is still
          // followed.
          names(s);
          parse_ = true;
          try {
            // Brackets come before parsing, so an unpaired one is reported as such and not as some
            // later expression error. If the statement were dropped instead, a faulty IF line
            // would make its ENDIF look unmatched too.
            balance(s);
          } catch (const Failed& f) {
            // Keep following the structure of the statement without parsing it.
            findings.push_back({f.line, f.message});
            parse_ = false;
          }
          statement(s);
        }
      } catch (const Failed& f) {
        findings.push_back({f.line, f.message});
      }
    }
    // The end of the file ends the last routine, so structures still open there are reported.
    closeRoutine(statements.empty() ? 1 : statements.back().line, "the end of the file");
    // Every routine and #define is known by now, so calls may come before definitions. Routines
    // are compared by their significant part, but #define names by exact spelling.
    for (const auto& [name, line] : calls_) {
      const std::string sig = significant(name);
      if (!routines_.count(sig) && !defines_.count(name) && !detail::isRuntimeFunction(name))
        findings.push_back({line, name + "() is neither defined in the file nor a runtime function"});
    }
  }

 private:
  void directive(const Statement& s) {
    std::string_view raw = s.raw;
    // Index 0 holds the "#"; blanks may stand between it and the word.
    size_t i = 1;
    while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
    size_t j = i;
    while (j < raw.size() && std::isalpha(static_cast<unsigned char>(raw[j]))) ++j;
    const std::string word = upper(raw.substr(i, j - i));
    std::string_view rest = raw.substr(j);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (word == "INCLUDE") {
      if (rest.size() < 2 || !((rest.front() == '"' && rest.find('"', 1) != std::string_view::npos) ||
                               (rest.front() == '<' && rest.find('>', 1) != std::string_view::npos)))
        throw Failed{s.line, "#include needs a file name in quotes"};
      // For "inkey.ch" in quotes the closing quote is at index 9, so eight characters are taken
      // from index 1. Upper case makes the comparison below ignore how the name is spelt.
      std::string file = upper(rest.substr(1, rest.find(rest.front() == '"' ? '"' : '>', 1) - 1));
      if (file == "INKEY.CH") inkeyIncluded_ = true;
    } else if (word == "DEFINE") {
      size_t k = 0;
      while (k < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[k])) || rest[k] == '_')) ++k;
      if (k == 0) throw Failed{s.line, "#define needs a name"};
      // Only the name is kept, with its case. It must come before a K_ name that relies on it,
      // while calls are looked up after the last line and may stand earlier.
      defines_.insert(std::string(rest.substr(0, k)));
    } else {
      static const std::set<std::string> known = {"UNDEF",   "IFDEF",    "IFNDEF",   "ELSE",   "ENDIF",
                                                  "COMMAND", "XCOMMAND", "TRANSLATE", "XTRANSLATE", "ERROR",
                                                  "STDOUT"};
      // For these directives the word alone is checked, not what follows it.
      if (!known.count(word)) throw Failed{s.line, "unknown preprocessor directive #" + word};
    }
  }

  // K_ names: only those inkey.ch defines, spelt as it defines them, after the include.
  void names(const Statement& s) {
    for (const Token& t : s.tokens) {
      // A name the program has defined itself is exempt, but only in the same spelling.
      if (t.kind != Tok::Ident || upper(t.text.substr(0, 2)) != "K_" || defines_.count(t.text)) continue;
      std::string message;
      if (!detail::isInkeyName(t.text)) {
        message = detail::isInkeyName(upper(t.text))
                      ? t.text + ": inkey.ch names are case-sensitive, write " + upper(t.text)
                      : t.text + " is not defined by inkey.ch";
      } else if (!inkeyIncluded_) {
        message = t.text + " is used without #include \"inkey.ch\" before it";
      }
      if (!message.empty()) {
        findings.push_back({t.line, message});
        // The first bad name ends the scan of this statement.
        return;
      }
    }
  }

  // Brackets pair up within the statement; "|" only delimits block parameters.
  void balance(const Statement& s) {
    // Holds pointers into the statement's tokens, so a message can name the line of the opening
    // bracket.
    std::vector<const Token*> stack;
    for (size_t i = 0; i < s.tokens.size(); ++i) {
      const Token& t = s.tokens[i];
      // Brackets inside strings belong to string tokens and do not count.
      if (t.kind != Tok::Op) continue;
      if (t.text == "(" || t.text == "[" || t.text == "{") {
        stack.push_back(&t);
      } else if (t.text == ")" || t.text == "]" || t.text == "}") {
        const char open = t.text == ")" ? '(' : t.text == "]" ? '[' : '{';
        if (stack.empty()) throw Failed{t.line, "'" + t.text + "' without an opening bracket"};
        // In (a] the "]" needs a "[" but meets "(", which gives the message with both places.
        if (stack.back()->text[0] != open)
          throw Failed{t.line, "'" + t.text + "' closes '" + stack.back()->text + "' opened on line " +
                                   std::to_string(stack.back()->line)};
        stack.pop_back();
      }
    }
    if (!stack.empty())
      throw Failed{stack.back()->line, "'" + stack.back()->text + "' is not closed in its statement"};
  }

  // The order of the tests decides what a statement is: output commands, then variables that share
  // a keyword's name, then keywords, then commands, and last a plain expression. Moving one of
  // them changes how ambiguous lines are read.
  void statement(const Statement& s) {
    const auto& t = s.tokens;
    const Token* t0 = &t[0];
    const Token* t1 = t.size() > 1 ? &t[1] : nullptr;
    auto expressionStatement = [&](size_t from) {
      // This comes before the test of parse_ so that a statement with broken brackets still ends
      // the declaration part of the routine.
      executable(s);
      if (!parse_) return;
      ExprParser p(t, from, calls_);
      p.expression();
      p.requireEnd();
    };
    // Must come before the test for a name, or a screen line starting with "@" would be parsed as
    // an expression.
    if (isOp(t0, "@") || isOp(t0, "?") || isOp(t0, "??")) return command(s);
    if (t0->kind != Tok::Ident) return expressionStatement(0);
    // A keyword followed by an assignment or a send is a variable of that name.
    static const std::set<std::string> assigning = {":=", "=", "+=", "-=", "*=", "/=", "%=", "^=", ":", "[",
                                                     "->", "++", "--", "=="};
    if (t1 && t1->kind == Tok::Op && assigning.count(t1->text)) return expressionStatement(0);
    const std::string kw = keyword(t0->text);
    const std::string u0 = upper(t0->text);

    if (kw == "FUNCTION" || kw == "PROCEDURE") return startRoutine(s, 0);
    // STATIC opens a routine only before FUNCTION or PROCEDURE, also when these are cut; otherwise
    // it declares variables below.
    if (kw == "STATIC" && t1 && (keyword(t1->text) == "FUNCTION" || keyword(t1->text) == "PROCEDURE"))
      return startRoutine(s, 1);
    // Must precede the loop EXIT further down, which would reject EXIT PROCEDURE as being outside
    // a loop.
    if ((kw == "INIT" || kw == "EXIT") && t1 && keyword(t1->text) == "PROCEDURE") return startRoutine(s, 1);
    if (kw == "LOCAL" || kw == "STATIC" || kw == "MEMVAR" || kw == "FIELD") return declaration(s, kw);
    if (kw == "PRIVATE" || kw == "PUBLIC" || kw == "PARAMETERS") {
      // These three count as executable statements, so a LOCAL after them is reported.
      executable(s);
      return variableList(s, kw, kw != "PARAMETERS");
    }
    if (kw == "IF") {
      executable(s);
      // Opened before the condition is parsed, so a bad condition does not also leave the ENDIF
      // unmatched.
      open_.push_back({Block::If, s.line});
      condition(s, 1, "IF");
      return;
    }
    if (kw == "ELSEIF" || kw == "ELSE") {
      executable(s);
      Open& o = top(s, Block::If, kw);
      if (o.sawElse) throw Failed{s.line, kw + " after ELSE in the IF opened on line " + std::to_string(o.line)};
      if (kw == "ELSEIF") {
        condition(s, 1, "ELSEIF");
      } else {
        o.sawElse = true;
        nothingAfter(s, 1);
      }
      return;
    }
    if (kw == "ENDIF") return close(s, Block::If, "ENDIF");
    if (kw == "ENDDO") return close(s, Block::While, "ENDDO");
    if (kw == "ENDCASE") return close(s, Block::Case, "ENDCASE");
    if (kw == "NEXT") return close(s, Block::For, "NEXT");
    if (kw == "END") {
      executable(s);
      if (open_.empty()) throw Failed{s.line, "END without an open control structure"};
      // A bare END closes the innermost structure whatever its kind, so no kind is compared.
      open_.pop_back();
      return;
    }
    if (kw == "DO") {
      executable(s);
      if (t1 && keyword(t1->text) == "WHILE") {
        open_.push_back({Block::While, s.line});
        condition(s, 2, "DO WHILE");
      } else if (t1 && keyword(t1->text) == "CASE") {
        nothingAfter(s, 2);
        open_.push_back({Block::Case, s.line});
      } else if (t1 && t1->kind == Tok::Ident) {
        // DO name runs a procedure, so the name is looked up like a call. Whatever follows the
        // name is not parsed.
        calls_.emplace_back(t1->text, t1->line);
      } else {
        throw Failed{s.line, "DO needs WHILE, CASE or a procedure name"};
      }
      return;
    }
    if (kw == "WHILE") {
      executable(s);
      open_.push_back({Block::While, s.line});
      condition(s, 1, "WHILE");
      return;
    }
    if (kw == "CASE" || kw == "OTHERWISE") {
      executable(s);
      Open& o = top(s, Block::Case, kw);
      if (o.sawElse) throw Failed{s.line, kw + " after OTHERWISE in the DO CASE opened on line " + std::to_string(o.line)};
      if (kw == "CASE") {
        condition(s, 1, "CASE");
      } else {
        o.sawElse = true;
        nothingAfter(s, 1);
      }
      return;
    }
    if (kw == "FOR") return forStatement(s);
    if (kw == "BEGIN") {
      executable(s);
      // Four letters are enough, as for the other keywords, but SEQUENCE is not in the keyword
      // list.
      if (!t1 || upper(t1->text).substr(0, 4) != "SEQU") throw Failed{s.line, "BEGIN must be BEGIN SEQUENCE"};
      open_.push_back({Block::Sequence, s.line});
      return;
    }
    if (kw == "RECOVER") {
      executable(s);
      Open& o = top(s, Block::Sequence, "RECOVER");
      if (o.sawElse) throw Failed{s.line, "a second RECOVER in the BEGIN SEQUENCE opened on line " + std::to_string(o.line)};
      o.sawElse = true;
      return;
    }
    if (kw == "EXIT" || kw == "LOOP") {
      executable(s);
      bool inLoop = false;
      // The whole stack is searched because EXIT and LOOP usually stand in an IF inside the loop.
      for (const Open& o : open_) inLoop = inLoop || o.kind == Block::While || o.kind == Block::For;
      if (!inLoop) throw Failed{s.line, kw + " outside DO WHILE and FOR"};
      return nothingAfter(s, 1);
    }
    if (kw == "RETURN") {
      executable(s);
      if (t1) {
        // Tested before parse_, so a value returned from a procedure is reported even if its
        // brackets are broken.
        if (inRoutine_ && routineIsProcedure_)
          throw Failed{s.line, "RETURN with a value in PROCEDURE " + routineName_};
        if (!parse_) return;
        ExprParser p(t, 1, calls_);
        p.expression();
        p.requireEnd();
      }
      return;
    }
    if (kw == "BREAK") {
      // BREAK(x) is an ordinary call and is recorded as one; BREAK x is the statement form handled
      // below.
      if (t1 && isOp(t1, "(")) return expressionStatement(0);
      executable(s);
      if (t1 && parse_) {
        ExprParser p(t, 1, calls_);
        p.expression();
        p.requireEnd();
      }
      return;
    }
    if (isCommand(u0)) return command(s);
    expressionStatement(0);
  }

  // Besides guarding against code outside a routine, this marks the end of the declaration part,
  // which declaration() relies on.
  void executable(const Statement& s) {
    if (!inRoutine_) throw Failed{s.line, "statement outside any FUNCTION or PROCEDURE"};
    executableSeen_ = true;
  }

  // The innermost structure must be of the wanted kind. For an ENDIF inside an open DO WHILE it
  // throws and pops nothing, so the ENDDO that follows still finds its partner. The reference is
  // good only until the stack changes.
  Open& top(const Statement& s, Block kind, const std::string& word) {
    if (open_.empty() || open_.back().kind != kind) {
      std::string inside = open_.empty() ? "" : ", inside the " + std::string(blockName(open_.back().kind)) +
                                                    " opened on line " + std::to_string(open_.back().line);
      throw Failed{s.line, word + " without " + blockName(kind) + inside};
    }
    return open_.back();
  }

  // Words after the closing keyword, such as the counter in NEXT i, are not examined.
  void close(const Statement& s, Block kind, const std::string& word) {
    executable(s);
    top(s, kind, word);
    open_.pop_back();
  }

  void condition(const Statement& s, size_t from, const std::string& word) {
    // A missing condition is reported even when the brackets are broken, since this needs no
    // parsing.
    if (from >= s.tokens.size()) throw Failed{s.line, word + " without a condition"};
    if (!parse_) return;
    ExprParser p(s.tokens, from, calls_);
    p.expression();
    p.requireEnd();
  }

  void nothingAfter(const Statement& s, size_t from) {
    if (from < s.tokens.size()) throw Failed{s.tokens[from].line, "unexpected '" + s.tokens[from].text + "'"};
  }

  void forStatement(const Statement& s) {
    executable(s);
    open_.push_back({Block::For, s.line});
    const auto& t = s.tokens;
    if (!parse_) return;
    if (t.size() < 2 || t[1].kind != Tok::Ident) throw Failed{s.line, "FOR needs a counter variable"};
    // For FOR i := 1 TO 10 STEP 2 parsing starts behind the counter. Each expression stops by
    // itself at TO or STEP, because a name cannot follow a complete value.
    ExprParser p(t, 2, calls_);
    if (!isOp(p.peek(), ":=") && !isOp(p.peek(), "=")) p.fail("FOR needs ':=' after the counter");
    ++p.pos;
    p.expression();
    if (!isWord(p.peek(), "TO")) p.fail("FOR needs TO" + p.found());
    ++p.pos;
    p.expression();
    if (isWord(p.peek(), "STEP")) {
      ++p.pos;
      p.expression();
    }
    p.requireEnd();
  }

  // The parameter at is the index of FUNCTION or PROCEDURE: 0 when it comes first and 1 after
  // STATIC, INIT or EXIT.
  void startRoutine(const Statement& s, size_t at) {
    const auto& t = s.tokens;
    // Done before the name is checked, so structures left open are charged to the routine before
    // this one.
    closeRoutine(s.line, keyword(t[at].text) + " " + (at + 1 < t.size() ? t[at + 1].text : ""));
    if (at + 1 >= t.size() || t[at + 1].kind != Tok::Ident)
      throw Failed{s.line, keyword(t[at].text) + " needs a name"};
    const Token& name = t[at + 1];
    // The state is switched before the test for duplicates, so the body of a routine defined twice
    // is still checked as a routine of its own.
    inRoutine_ = true;
    routineIsProcedure_ = keyword(t[at].text) == "PROCEDURE";
    routineName_ = name.text;
    executableSeen_ = false;
    declared_.clear();
    const std::string sig = significant(name.text);
    auto [it, fresh] = routines_.emplace(sig, name.line);
    if (!fresh)
      throw Failed{name.line, "routine " + name.text + " is defined twice (first on line " +
                                  std::to_string(it->second) + "; names count to ten characters)"};
    size_t i = at + 2;
    if (i < t.size()) {
      if (!isOp(&t[i], "(")) throw Failed{t[i].line, "unexpected '" + t[i].text + "' after the routine name"};
      ++i;
      while (i < t.size() && t[i].kind == Tok::Ident) {
        // Parameters enter the same set as locals, so a LOCAL that repeats a parameter is caught.
        declare(t[i]);
        ++i;
        if (i < t.size() && isOp(&t[i], ",")) ++i;
        else break;
      }
      if (i >= t.size() || !isOp(&t[i], ")")) throw Failed{s.line, "malformed parameter list"};
      nothingAfter(s, i + 1);
    }
  }

  void closeRoutine(int line, const std::string& where) {
    if (!open_.empty()) {
      // Only the innermost structure is reported, and the stack is emptied so that the next
      // routine does not inherit the fault. The entry is copied because clearing destroys it.
      const Open o = open_.back();
      open_.clear();
      findings.push_back({o.line, std::string(blockName(o.kind)) + " is still open at " + where +
                                      " (line " + std::to_string(line) + ")"});
    }
  }

  void declare(const Token& name) {
    // Names that differ only beyond their significant part count as the same variable.
    const std::string sig = significant(name.text);
    if (!declared_.insert(sig).second)
      throw Failed{name.line, name.text + " is declared twice in " + routineName_};
  }

  void declaration(const Statement& s, const std::string& kw) {
    // STATIC, MEMVAR and FIELD may stand before the first routine, so only LOCAL is refused there.
    if (!inRoutine_ && kw == "LOCAL") throw Failed{s.line, "LOCAL outside any FUNCTION or PROCEDURE"};
    if (inRoutine_ && executableSeen_)
      throw Failed{s.line, kw + " after executable statements: declarations come first in a routine"};
    variableList(s, kw, kw == "LOCAL" || kw == "STATIC");
  }

  // name [ [dims] ] [ := value ], ... ; FIELD lists may end in IN alias.
  void variableList(const Statement& s, const std::string& kw, bool values) {
    const auto& t = s.tokens;
    // With broken brackets the names are not recorded either.
    if (!parse_) return;
    ExprParser p(t, 1, calls_);
    for (;;) {
      const Token* n = p.peek();
      if (!n || n->kind != Tok::Ident) p.fail(kw + " needs a variable name" + p.found());
      // PRIVATE, PUBLIC and PARAMETERS create variables at run time, so naming one again is not
      // treated as a second declaration.
      if (kw == "LOCAL" || kw == "STATIC" || kw == "MEMVAR" || kw == "FIELD") declare(*n);
      ++p.pos;
      // Reads LOCAL a[3, 2], b := 1 as two variables, the first with two dimensions. Where values
      // are not allowed, the bracket is left for requireEnd() to reject.
      if (values && isOp(p.peek(), "[")) {
        ++p.pos;
        p.expression();
        while (isOp(p.peek(), ",")) {
          ++p.pos;
          p.expression();
        }
        p.expect("]");
      }
      if (values && isOp(p.peek(), ":=")) {
        ++p.pos;
        p.expression();
      }
      if (isOp(p.peek(), ",")) {
        ++p.pos;
        continue;
      }
      // Steps over IN and the alias behind it, which ends the list.
      if (kw == "FIELD" && isWord(p.peek(), "IN")) p.pos += 2;
      p.requireEnd();
      return;
    }
  }

  // A command: only calls and members inside are checked.
  void command(const Statement& s) {
    executable(s);
    const auto& t = s.tokens;
    // Starts at 1 because token 0 is the command itself, which also makes the look back at i - 1
    // valid.
    for (size_t i = 1; i < t.size(); ++i) {
      // A name after ":" is a method and is checked as a member below, not looked up as a
      // function.
      if (t[i].kind == Tok::Ident && i + 1 < t.size() && isOp(&t[i + 1], "(") && !isOp(&t[i - 1], ":") &&
          !isClauseWord(upper(t[i].text)))
        calls_.emplace_back(t[i].text, t[i].line);
      if (isOp(&t[i - 1], ":") && t[i].kind == Tok::Ident && !detail::isBrowseMember(t[i].text))
        throw Failed{t[i].line, "':" + t[i].text + "' is not a TBrowse or TBColumn member"};
      // Before a number or a name "**" is accepted as the power sign.
      if (isOp(&t[i], "**") && (i + 1 >= t.size() || !(t[i + 1].kind == Tok::Number || t[i + 1].kind == Tok::Ident)))
        throw Failed{t[i].line, "'**' where a number belongs (a two-place number too wide)"};
    }
  }

  // The innermost structure is last.
  std::vector<Open> open_;
  // Filled by the expression parser, by commands and by DO name; read once all statements are
  // done.
  std::vector<std::pair<std::string, int>> calls_;
  std::map<std::string, int> routines_;  // significant name -> line
  std::set<std::string> defines_;
  // Belongs to the current routine and is cleared when the next one starts.
  std::set<std::string> declared_;
  bool inkeyIncluded_ = false;
  bool parse_ = true;  // false when the statement's brackets do not pair up
  bool inRoutine_ = false;
  bool routineIsProcedure_ = false;
  bool executableSeen_ = false;
  std::string routineName_;
};

// Stops at the first fault, so a text with wrong line ends throughout gives one finding instead of
// one per line.
void lineEnds(std::string_view text, std::vector<Finding>& out) {
  int line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      // An LF at the very start has nothing before it and counts as lacking its CR.
      if (i == 0 || text[i - 1] != '\r') {
        out.push_back({line, "line ends in LF without CR"});
        return;
      }
      // Both characters of a CR LF pair are visited, but only the LF counts the line.
      ++line;
    } else if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) {
      out.push_back({line, "CR not followed by LF"});
      return;
    }
  }
  if (!text.empty() && text.back() != '\n') out.push_back({line, "the last line has no CR LF"});
}

}  // namespace

// Findings come in the order of the stages: line ends, lexer, statements, then unknown calls. They
// are not sorted by line.
std::vector<Finding> checkProgram(std::string_view text, const Options& options) {
  std::vector<Finding> findings;
  if (options.requireCrLf) lineEnds(text, findings);
  auto statements = detail::lex(text, findings);
  Checker checker;
  checker.run(statements);
  findings.insert(findings.end(), checker.findings.begin(), checker.findings.end());
  return findings;
}

std::string describe(const std::vector<Finding>& findings) {
  std::string out;
  for (const Finding& f : findings) out += "line " + std::to_string(f.line) + ": " + f.message + "\n";
  return out;
}

}  // namespace kv::prgcheck
