// kvdb eval: evaluates one expression under the designer's settings, optionally
// against a record of a table, and prints its type letter and text form.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kvdb/command.h"
#include "platform/expr/expr.h"
#include "platform/expr/textform.h"
#include "platform/table/table.h"

namespace kvdb {
namespace {

// The text form kvdb shows: STR() for numbers, DTOC() for dates, .T./.F.,
// NIL, {array N} and {||...}.
std::string evalText(const kv::Value& v) {
  switch (v.type()) {
    case kv::Type::Nil: return "NIL";
    case kv::Type::Logical: return v.logicalValue() ? ".T." : ".F.";
    case kv::Type::Array: return "{array " + std::to_string(v.items().size()) + "}";
    case kv::Type::Block: return "{||...}";
    default: return kv::expr::displayText(v);
  }
}

int usageError() {
  std::fprintf(stderr, "usage: kvdb eval [--table T.DBF [--index I.NTX] [--recno N]] EXPR\n"
                       "       kvdb eval --lines FILE\n");
  return 1;
}

// One expression's line of output: "T<TAB>text", or "error: description".
std::string answerLine(const std::string& expr, const std::string& table, const std::string& index,
                       long recno) {
  kv::expr::resetEvaluator();
  kv::expr::installIntoTableEngine();
  kv::Value result;
  auto failure = kv::expr::catchError([&] {
    if (!table.empty()) {
      kv::DBUSEAREA(false, "", table, "", true, true);
      if (!index.empty()) kv::DBSETINDEX(index);
      if (recno > 0) kv::DBGOTO(recno);
    }
    result = kv::expr::compile(expr).evaluate();
  });
  if (failure) return "error: " + failure->description + "\n";
  std::string out(1, result.typeLetter());
  out += '\t';
  out += evalText(result);
  out += '\n';
  return out;
}

// --lines FILE: every line of FILE is an expression, evaluated on its own; one
// line of output each, failures included, so scripts can compare whole batches.
int evalLines(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) {
    std::fprintf(stderr, "kvdb: %s: cannot open\n", path.c_str());
    return 1;
  }
  std::string text;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) text.append(buf, n);
  std::fclose(in);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string out = answerLine(text.substr(start, end - start), "", "", 0);
    std::fwrite(out.data(), 1, out.size(), stdout);
    start = end + 1;
  }
  return 0;
}

int evalCommand(const std::vector<std::string>& args) {
  if (args.size() == 2 && args[0] == "--lines") return evalLines(args[1]);
  std::string table, index, expr;
  long recno = 0;
  bool haveExpr = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool hasValue = i + 1 < args.size();
    if (a == "--table" && hasValue) table = args[++i];
    else if (a == "--index" && hasValue) index = args[++i];
    else if (a == "--recno" && hasValue) {
      char* end = nullptr;
      recno = std::strtol(args[++i].c_str(), &end, 10);
      if (!end || *end || recno < 1) return usageError();
    } else if (!haveExpr) {
      expr = a;
      haveExpr = true;
    } else {
      return usageError();
    }
  }
  if (!haveExpr || (table.empty() && (!index.empty() || recno > 0))) return usageError();

  const std::string out = answerLine(expr, table, index, recno);
  if (out.rfind("error: ", 0) == 0) {
    std::fputs(out.c_str(), stderr);
    return 1;
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

const KvdbCommand registration("eval", "eval [--table T.DBF [--index I.NTX] [--recno N]] EXPR | --lines FILE", evalCommand);

}  // namespace
}  // namespace kvdb
