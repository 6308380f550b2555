/*
 * Formats a value under a picture. parsePicture splits the picture into flags and a template;
 * transform then picks a formatter by the value's type and cuts the result to the @S length last.
 * Numbers are first laid out by strOf at the width the template allows and then poured in position
 * by position, while texts are copied character by character. Date patterns are taken from the
 * current settings at each call, so a kept Picture follows a later change of SET DATE.
 */
#include "platform/expr/transform.h"

#include <cctype>

#include "platform/error.h"
#include "platform/expr/textform.h"
#include "platform/text.h"

namespace kv::expr {

namespace {

[[noreturn]] void argumentError() { throw RuntimeError(1122, "Argument error", "TRANSFORM"); }

// '$' and '*' hold digits too; numberIntoTemplate writes the character itself where the number has
// a leading blank.
bool isNumDigitPos(char c) { return c == '9' || c == '#' || c == '$' || c == '*'; }

// The date pattern with its letters as digit positions, for @D.
std::string dateTemplate() {
  std::string t = datePattern();
  for (char& c : t)
    if (c == 'M' || c == 'D' || c == 'Y') c = '9';
  return t;
}

std::string moveLeadingBlanksToEnd(const std::string& s) {
  size_t nb = s.find_first_not_of(' ');
  if (nb == std::string::npos || nb == 0) return s;
  return s.substr(nb) + std::string(nb, ' ');
}

// Pours a number into a template with digit positions.
std::string numberIntoTemplate(double value, const std::string& tmpl, bool european) {
  int intDigits = 0, decDigits = 0;
  bool seenPoint = false;
  for (char c : tmpl) {
    if (c == '.' && !seenPoint) seenPoint = true;
    else if (isNumDigitPos(c)) (seenPoint ? decDigits : intDigits)++;
  }
  // 9,999.99 has four and two digit positions, so the width is 7 with the point; commas take no
  // room in it.
  int width = intDigits + (decDigits > 0 ? 1 + decDigits : 0);
  std::string formatted = strOf(value, width, decDigits);
  // A positive fraction that misses the template by its leading zero drops it
  // (".50" for ".99").
  if (decDigits > 0 && value >= 0 && formatted.find_first_not_of('*') == std::string::npos) {
    const std::string wider = strOf(value, width + 1, decDigits);
    // 0.5 in .99 is tried again at width 4 and gives 0.50, then .50. 1.5 also fits width 4 but
    // does not start with "0.", so it stays an overflow.
    if (wider.compare(0, 2, "0.") == 0) formatted = wider.substr(1);
  }
  bool overflow = formatted.find_first_not_of('*') == std::string::npos;
  // The integer part is the first intDigits bytes, the fraction the last decDigits.
  std::string intText = overflow ? std::string(intDigits, '*') : formatted.substr(0, intDigits);
  std::string fracText = overflow ? std::string(decDigits, '*') : formatted.substr(formatted.size() - decDigits);

  const char pointChar = european ? ',' : '.';
  const char commaChar = european ? '.' : ',';
  std::string out;
  out.reserve(tmpl.size());
  size_t ii = 0, fi = 0;
  seenPoint = false;
  for (char c : tmpl) {
    if (c == '.' && !seenPoint) {
      seenPoint = true;
      out += pointChar;
    } else if (isNumDigitPos(c)) {
      char d = seenPoint ? fracText[fi++] : intText[ii++];
      // In **,*** the number 12 comes out as ****12: leading blanks turn into the fill character,
      // and the separator copies it from its left.
      if (d == ' ' && (c == '$' || c == '*')) d = c;
      out += d;
    } else if (c == ',') {
      char left = out.empty() ? ' ' : out.back();
      // 12345 in 9,999 overflows, so the separator's place is filled as well and the result is
      // five stars.
      if (overflow && !seenPoint) {
        out += '*';
      } else if (std::isdigit(static_cast<unsigned char>(left))) {
        out += commaChar;
      } else if (left == '-') {
        // Keep the sign next to the digits: it moves into the separator's place.
        char before = out.size() >= 2 ? out[out.size() - 2] : ' ';
        // -123 in 9,999 has its sign left of the comma; the sign moves right and a blank or fill
        // character takes its old place, giving one blank and -123.
        out.back() = (before == '$' || before == '*') ? before : ' ';
        out += '-';
      } else {
        out += (left == '$' || left == '*') ? left : ' ';
      }
    } else {
      out += c;
    }
  }
  return out;
}

std::string transformNumber(const Number& n, const Picture& p) {
  std::string tmpl = p.dateTemplate ? dateTemplate() : p.tmpl;
  bool hasDigits = false;
  for (char c : tmpl)
    if (isNumDigitPos(c)) hasDigits = true;
  const double value = n.value;
  // With parentheses or DB the sign is not part of the digits, so the number is laid out as
  // positive and needs no position for a minus.
  bool signWord = value < 0 && (p.parens || p.parensTight || p.debit);
  double shown = signWord ? -value : value;

  std::string out;
  if (hasDigits) {
    out = numberIntoTemplate(shown, tmpl, p.european);
  } else {
    // Without digit positions the number keeps its own width and decimals.
    out = strOf(Number{shown, n.width, n.decimals});
    if (p.european)
      for (char& c : out) c = c == '.' ? ',' : c;
  }
  // Tests the unrounded value: 0.001 in 9.99 still shows 0.00.
  if (p.blankZero && value == 0) return std::string(out.size(), ' ');
  if (signWord) {
    if (p.parens || p.parensTight) {
      // For -12 in 99999, @) puts the parenthesis in the blank just before the 1, @( in the first
      // column.
      size_t firstDigit = out.find_first_of("0123456789");
      if (p.parensTight && firstDigit != std::string::npos && firstDigit > 0 && out[firstDigit - 1] == ' ')
        out[firstDigit - 1] = '(';
      else if (!out.empty())
        out[0] = '(';
      out += ')';
    } else {
      out += " DB";
    }
  } else if (p.credit && value > 0) {
    // Zero gets no CR, and neither does a negative number, even when both letters are set.
    out += " CR";
  }
  if (p.leftJustify) out = moveLeadingBlanksToEnd(out);
  return out;
}

// "@E" on a text: the date-template form with the day and month parts
// changing places, as for a date.
std::string swapDayAndMonth(std::string s) {
  const std::string pattern = datePattern();
  const size_t m = pattern.find("MM"), d = pattern.find("DD");
  // A text too short to hold both parts is returned unchanged.
  if (m == std::string::npos || d == std::string::npos || std::max(m, d) + 2 > s.size()) return s;
  std::string month = s.substr(m, 2), day = s.substr(d, 2);
  s.replace(m, 2, day);
  s.replace(d, 2, month);
  return s;
}

std::string transformText(const std::string& value, const Picture& p) {
  const bool europeanDate = p.european && p.tmpl.empty();
  std::string tmpl = p.dateTemplate || europeanDate ? dateTemplate() : p.tmpl;
  std::string out;
  if (tmpl.empty()) {
    out = value;
    if (p.upper)
      for (char& c : out) c = text::upper(c);
  } else {
    out.reserve(tmpl.size());
    size_t vi = 0;
    for (char t : tmpl) {
      char tu = text::upper(t);
      bool copies = tu == 'A' || tu == 'N' || tu == 'X' || tu == '9' || tu == '#' || tu == 'L' ||
                    tu == '!' || tu == 'Y';
      // Without @R the text's end ends the output; with @R the template runs on and blanks fill
      // its open positions.
      if (!p.insertLiterals && vi >= value.size()) break;
      if (!copies) {
        out += t;
        // Here the literal takes the place of a character of the text: 5551234 in 999-9999 gives
        // 555-234, with @R 555-1234.
        if (!p.insertLiterals) ++vi;
        continue;
      }
      if (vi >= value.size()) {
        out += ' ';
        continue;
      }
      char c = value[vi++];
      if (tu == 'Y') c = (c == 'Y' || c == 'y' || c == 'T' || c == 't') ? 'Y' : 'N';
      else if (tu == '!' || p.upper) c = text::upper(c);
      out += c;
    }
  }
  if (europeanDate) out = swapDayAndMonth(out);
  if (p.leftJustify) out = moveLeadingBlanksToEnd(out);
  if (p.blankZero) out.assign(out.size(), ' ');
  return out;
}

std::string transformLogical(bool b, const Picture& p) {
  auto letter = [b](char t) {
    char tu = text::upper(t);
    if (tu == 'L' || tu == '#') return b ? 'T' : 'F';
    if (tu == 'Y') return b ? 'Y' : 'N';
    return t;
  };
  // Without @R only the template's first character counts; with it (L) becomes (T) or (F).
  std::string out;
  if (p.tmpl.empty()) out.assign(1, b ? 'T' : 'F');
  else if (p.insertLiterals)
    for (char t : p.tmpl) out += letter(t);
  else out = std::string(1, letter(p.tmpl[0]));
  if (p.blankZero) out.assign(out.size(), ' ');
  return out;
}

std::string transformDate(Date d, const Picture& p) {
  std::string out;
  if (p.european) {
    std::string pattern = datePattern();
    size_t m = pattern.find("MM"), dd = pattern.find("DD");
    if (m != std::string::npos && dd != std::string::npos) {
      // Only the letters change places, so separators and year stay: MM/DD/YY becomes DD/MM/YY.
      pattern[m] = pattern[m + 1] = 'D';
      pattern[dd] = pattern[dd + 1] = 'M';
    }
    out = dateWithPattern(d, pattern);
  } else {
    out = dtoc(d);
  }
  if (p.leftJustify) out = moveLeadingBlanksToEnd(out);
  if (p.blankZero) out.assign(out.size(), ' ');
  return out;
}

}  // namespace

Picture parsePicture(std::string_view picture) {
  Picture p;
  if (picture.empty() || picture[0] != '@') {
    p.tmpl = std::string(picture);
    return p;
  }
  size_t i = 1;
  // The first blank ends the function part. Later blanks belong to the template.
  while (i < picture.size() && picture[i] != ' ') {
    char c = text::upper(picture[i++]);
    p.functions += c;
    switch (c) {
      case '!': p.upper = true; break;
      case 'B': p.leftJustify = true; break;
      case 'C': p.credit = true; break;
      case 'X': p.debit = true; break;
      case '(': p.parens = true; break;
      case ')': p.parensTight = true; break;
      case 'Z': p.blankZero = true; break;
      case 'E': p.european = true; break;
      case 'D': p.dateTemplate = true; break;
      case 'R': p.insertLiterals = true; break;
      case 'K': p.keyClear = true; break;
      case 'S': {
        int n = 0;
        while (i < picture.size() && std::isdigit(static_cast<unsigned char>(picture[i]))) {
          // The limit keeps n below a million, so a long run of digits cannot overflow; the digits
          // are still consumed.
          if (n < 100000) n = n * 10 + (picture[i] - '0');
          p.functions += picture[i++];
        }
        p.cutTo = n;
        break;
      }
      default: break;
    }
  }
  if (i < picture.size()) p.tmpl = std::string(picture.substr(i + 1));
  return p;
}

std::string transform(const Value& value, const Picture& p) {
  std::string out;
  switch (value.type()) {
    case Type::Number: out = transformNumber(value.number(), p); break;
    case Type::Text: out = transformText(value.text(), p); break;
    case Type::Date: out = transformDate(value.dateValue(), p); break;
    case Type::Logical: out = transformLogical(value.logicalValue(), p); break;
    default: argumentError();
  }
  // Comes after the suffixes, so @S can cut off CR, DB or a closing parenthesis.
  if (p.cutTo > 0 && static_cast<int>(out.size()) > p.cutTo) out.resize(p.cutTo);
  return out;
}

std::string transform(const Value& value, const Value& picture) {
  if (picture.isNil()) return transform(value, Picture{});
  if (!picture.isText()) argumentError();
  return transform(value, parsePicture(picture.text()));
}

}  // namespace kv::expr
