// String functions: lengths, parts, searching, case, trimming, padding,
// replacing, character classes and DESCEND.
#include <algorithm>

#include <cmath>

#include "platform/expr/func_common.h"
#include "platform/expr/node.h"
#include "platform/expr/settings.h"
#include "platform/expr/textform.h"
#include "platform/text.h"

namespace kv::expr {

namespace {

using Args = std::span<const Value>;

// LTRIM() removes tabs and line ends too; TRIM() only blanks.
constexpr std::string_view kLeadSpace = " \t\r\n";
// The qualifier text:: finds the namespace although a function text() is also in scope, because
// lookup before :: ignores functions.
std::string ltrim(const std::string& s) { return text::trimLeft(s, kLeadSpace); }

// Text length is in bytes, and an array counts its top-level elements without looking into nested
// ones.
Value fLen(Args a) {
  const Value& v = arg(a, 0);
  if (v.isText()) return Value::integer(static_cast<double>(v.text().size()));
  if (v.isArray()) return Value::integer(static_cast<double>(v.items().size()));
  badArgs(1111, "LEN");
}

// The clamp turns a negative count into "" and one past the end into the whole text.
Value fLeft(Args a) {
  const std::string& s = textArg(a, 0, 1124, "LEFT");
  auto n = clampedInt(numArg(a, 1, 1124, "LEFT"), 0, static_cast<double>(s.size()));
  return text(s.substr(0, static_cast<size_t>(n)));
}

// Unlike LEFT, wrong argument types give "" instead of an error.
Value fRight(Args a) {
  if (!arg(a, 0).isText() || !arg(a, 1).isNumber()) return text("");
  const std::string& s = arg(a, 0).text();
  // Holding k to the text's size keeps the unsigned subtraction below from wrapping.
  auto k = static_cast<size_t>(clampedInt(arg(a, 1).toDouble(), 0, static_cast<double>(s.size())));
  return text(s.substr(s.size() - k));
}

// Positions start at 1, and negative ones count from the end: SUBSTR("HELLO", -3, 2) turns -3 into
// 3 and gives "LL".
Value fSubstr(Args a) {
  const std::string& s = textArg(a, 0, 1110, "SUBSTR");
  const auto len = static_cast<int64_t>(s.size());
  // The upper bound of len + 1 keeps a start past the end recognisable, so it gives "" below
  // instead of the last byte.
  int64_t start = clampedInt(numArg(a, 1, 1110, "SUBSTR"), static_cast<double>(-len), static_cast<double>(len + 1));
  if (start < 0) start += len + 1;
  if (start < 1) start = 1;
  if (start > len) return text("");
  const int64_t from = start - 1;
  // A missing count defaults to the full length and is then cut to what remains after the start; a
  // negative count gives "".
  int64_t count = clampedInt(optNum(a, 2, static_cast<double>(len), 1110, "SUBSTR"), 0, static_cast<double>(len - from));
  return text(s.substr(static_cast<size_t>(from), static_cast<size_t>(count)));
}

Value fAt(Args a) {
  const std::string& f = textArg(a, 0, 1108, "AT");
  const std::string& s = textArg(a, 1, 1108, "AT");
  // find() reports an empty search text at offset 0, which would come out as position 1, so it is
  // answered first.
  if (f.empty()) return Value::integer(0);
  size_t p = s.find(f);
  return Value::integer(p == std::string::npos ? 0 : static_cast<double>(p + 1));
}

Value fRat(Args a) {
  const std::string& f = textArg(a, 0, 1108, "RAT");
  const std::string& s = textArg(a, 1, 1108, "RAT");
  // rfind() would place an empty search text at the very end, giving length + 1 instead of 0.
  if (f.empty()) return Value::integer(0);
  size_t p = s.rfind(f);
  return Value::integer(p == std::string::npos ? 0 : static_cast<double>(p + 1));
}

Value fUpper(Args a) {
  return text(text::upper(textArg(a, 0, 1102, "UPPER")));
}

Value fLower(Args a) {
  return text(text::lower(textArg(a, 0, 1103, "LOWER")));
}

Value fTrim(Args a) { return text(text::trimRight(textArg(a, 0, 1100, "TRIM"))); }
Value fLtrim(Args a) { return text(ltrim(textArg(a, 0, 1101, "LTRIM"))); }
// The two ends differ: leading tabs and line ends go, trailing ones stay.
Value fAlltrim(Args a) { return text(text::trimRight(ltrim(textArg(a, 0, 2022, "ALLTRIM")))); }

// The text PADR/PADL/PADC pad: numbers without leading blanks, dates as DTOC().
bool padSource(const Value& v, std::string& out) {
  if (v.isText()) out = v.text();
  else if (v.isNumber()) out = ltrim(strOf(v.number()));
  else if (v.isDate()) out = dtoc(v.dateValue());
  else return false;
  return true;
}

// `where` says which side gets the fill: negative after the text, positive before it, 0 both. A
// value padSource() cannot turn into text gives "", and a NIL length acts as 0.
Value pad(Args a, int where, const char* fn) {
  std::string s;
  if (!padSource(arg(a, 0), s)) return text("");
  size_t n = builtCount(std::trunc(optNum(a, 1, 0, 1234, fn)), fn);
  // Just the first byte of the fill text is used; a missing or empty one means a blank.
  char fill = arg(a, 2).isText() && !arg(a, 2).text().empty() ? arg(a, 2).text()[0] : ' ';
  // Text that is too long keeps its first n bytes whichever side is padded, so PADL(12345, 3)
  // gives "123". Returning here also keeps `extra` from wrapping.
  if (s.size() >= n) return text(s.substr(0, n));
  size_t extra = n - s.size();
  if (where < 0) return text(s + std::string(extra, fill));
  if (where > 0) return text(std::string(extra, fill) + s);
  // An odd byte of fill goes to the right: PADC("AB", 5) has 3 to place, 1 before and 2 after.
  return text(std::string(extra / 2, fill) + s + std::string(extra - extra / 2, fill));
}
Value fPadr(Args a) { return pad(a, -1, "PADR"); }
Value fPadl(Args a) { return pad(a, 1, "PADL"); }
Value fPadc(Args a) { return pad(a, 0, "PADC"); }

Value fSpace(Args a) { return text(std::string(builtCount(numArg(a, 0, 1105, "SPACE"), "SPACE"), ' ')); }

Value fReplicate(Args a) {
  const std::string& s = textArg(a, 0, 1106, "REPLICATE");
  // The bound is one past the limit, so an oversized count is still too large when builtCount()
  // sees it.
  auto n = static_cast<size_t>(clampedInt(numArg(a, 1, 1106, "REPLICATE"), 0, kMaxBuiltText + 1));
  if (n == 0 || s.empty()) return text("");
  // Called for its limit check and step charge, before memory is reserved; the result is not
  // needed. The product is formed in double, so it cannot wrap: "ab" 40000 times is 80000 bytes
  // and is refused.
  builtCount(static_cast<double>(n) * static_cast<double>(s.size()), "REPLICATE");
  std::string out;
  out.reserve(n * s.size());
  for (size_t i = 0; i < n; ++i) out += s;
  return text(std::move(out));
}

// `first` is the occurrence where replacing begins and `count` how many to replace, negative
// meaning no limit. STRTRAN("aXbXcX", "X", "-", 2, 1) keeps the first X, replaces the second and
// copies the rest, giving "aXb-cX".
Value fStrtran(Args a) {
  const std::string& s = textArg(a, 0, 1126, "STRTRAN");
  const std::string& find = textArg(a, 1, 1126, "STRTRAN");
  std::string repl = arg(a, 2).isText() ? arg(a, 2).text() : std::string();
  double first = optNum(a, 3, 1, 1126, "STRTRAN");
  double count = optNum(a, 4, -1, 1126, "STRTRAN");
  // An empty search text would match at `pos` without moving it forward, and the loop would not
  // end.
  if (find.empty()) return text(s);
  std::string out;
  size_t pos = 0;
  double seen = 0, done = 0;
  for (;;) {
    size_t hit = s.find(find, pos);
    if (hit == std::string::npos || (count >= 0 && done >= count)) break;
    ++seen;
    out.append(s, pos, hit - pos);
    if (seen >= first) {
      // Charged per replacement because the result can grow far beyond the input; the extra 1
      // makes deletions cost something too.
      spendSteps("STRTRAN", 1 + textSteps(repl.size()));
      out += repl;
      ++done;
    } else {
      out += find;
    }
    // Scanning resumes after the match in the source, so matches do not overlap and inserted text
    // is not searched.
    pos = hit + find.size();
  }
  out.append(s, pos, std::string::npos);
  return text(std::move(out));
}

// Cuts, then inserts at the same place: STUFF("ABCDE", 2, 3, "x") has from = 1 and n = 3, giving
// "AxE".
Value fStuff(Args a) {
  const std::string& s = textArg(a, 0, 1126, "STUFF");
  const double len = static_cast<double>(s.size());
  // A start of 0 acts as 1; a negative start, like one past the end, appends.
  const double start = numArg(a, 1, 1126, "STUFF");
  const auto from = static_cast<size_t>(start < 0 ? len : clampedInt(start, 1, len + 1) - 1);
  // A negative count, or one reaching past the end, deletes to the end.
  const size_t room = s.size() - from;
  // The bounds reach one step outside 0..room on both sides, so the next line can still tell a
  // negative or overlong count from a valid one.
  int64_t del = clampedInt(numArg(a, 2, 1126, "STUFF"), -1, static_cast<double>(room) + 1);
  const size_t n = del < 0 || static_cast<size_t>(del) > room ? room : static_cast<size_t>(del);
  const std::string& ins = textArg(a, 3, 1126, "STUFF");
  return text(s.substr(0, from) + ins + s.substr(from + n));
}

// Wrong types and empty text are false, not an error. Bytes from 128 up are false for every class.
bool firstByte(Args a, int (*cls)(int)) {
  const Value& v = arg(a, 0);
  if (!v.isText() || v.text().empty()) return false;
  unsigned char c = static_cast<unsigned char>(v.text()[0]);
  return c < 128 && cls(c);
}
int isAlpha(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
int isDigit(int c) { return c >= '0' && c <= '9'; }
int isUpper(int c) { return c >= 'A' && c <= 'Z'; }
int isLower(int c) { return c >= 'a' && c <= 'z'; }
Value fIsalpha(Args a) { return Value::logical(firstByte(a, isAlpha)); }
Value fIsdigit(Args a) { return Value::logical(firstByte(a, isDigit)); }
Value fIsupper(Args a) { return Value::logical(firstByte(a, isUpper)); }
Value fIslower(Args a) { return Value::logical(firstByte(a, isLower)); }

// fmod keeps the sign, so negatives are shifted up: CHR(-1) is byte 255 and CHR(321) is byte 65,
// "A". Infinity becomes NaN in fmod, which the clamp turns into 0.
Value fChr(Args a) {
  double m = std::fmod(std::trunc(numArg(a, 0, 1104, "CHR")), 256.0);
  if (m < 0) m += 256;
  return text(std::string(1, static_cast<char>(clampedInt(m, 0, 255))));
}

Value fAsc(Args a) {
  const std::string& s = textArg(a, 0, 1107, "ASC");
  // The unsigned cast makes high bytes come out as 128 to 255 where char is signed.
  return Value::integer(s.empty() ? 0 : static_cast<unsigned char>(s[0]));
}

// Text made up of blanks, tabs and line ends counts as empty, and so do zero and false. A block
// falls to the default and is not empty.
Value fEmpty(Args a) {
  const Value& v = arg(a, 0);
  switch (v.type()) {
    case Type::Nil: return Value::logical(true);
    case Type::Text:
      return Value::logical(v.text().find_first_not_of(kLeadSpace) == std::string::npos);
    case Type::Number: return Value::logical(v.toDouble() == 0);
    case Type::Date: return Value::logical(v.dateValue().empty());
    case Type::Logical: return Value::logical(!v.logicalValue());
    case Type::Array: return Value::logical(v.items().empty());
    default: return Value::logical(false);
  }
}

// Maps a value so that ascending order of the results is descending order of the originals.
Value fDescend(Args a) {
  const Value& v = arg(a, 0);
  switch (v.type()) {
    case Type::Text: {
      std::string s = v.text();
      // "A" (65) becomes 191 and "B" (66) becomes 190, reversing their order. The modulo maps byte
      // 0 to itself, and applying the mapping twice restores the text.
      for (char& c : s) c = static_cast<char>((256 - static_cast<unsigned char>(c)) % 256);
      return text(std::move(s));
    }
    case Type::Number: return numberResult(-v.toDouble(), settings().decimals);
    // The result is a number, not a date, and gets smaller as the date gets later.
    case Type::Date: return Value::integer(5231808.0 - v.dateValue().day);
    case Type::Logical: return Value::logical(!v.logicalValue());
    default: return Value();
  }
}

const Builtin kStringFns[] = {
    {"LEN", fLen},         {"LEFT", fLeft},       {"RIGHT", fRight},     {"SUBSTR", fSubstr},
    {"AT", fAt},           {"RAT", fRat},         {"UPPER", fUpper},     {"LOWER", fLower},
    {"TRIM", fTrim},       {"RTRIM", fTrim},      {"LTRIM", fLtrim},     {"ALLTRIM", fAlltrim},
    {"PADR", fPadr},       {"PADL", fPadl},       {"PADC", fPadc},       {"SPACE", fSpace},
    {"REPLICATE", fReplicate}, {"STRTRAN", fStrtran}, {"STUFF", fStuff}, {"ISALPHA", fIsalpha},
    {"ISDIGIT", fIsdigit}, {"ISUPPER", fIsupper}, {"ISLOWER", fIslower}, {"CHR", fChr},
    {"ASC", fAsc},         {"EMPTY", fEmpty},     {"DESCEND", fDescend},
};

}  // namespace

void addStringFunctions() { addBuiltins(kStringFns); }

}  // namespace kv::expr
