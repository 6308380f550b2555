// TRANSFORM() and the picture language shared by @SAY, browse columns and GETs:
// a picture is an optional function part ("@" letters, ended by a blank) and an
// optional template. Parsing is separate so that callers can keep a picture and
// apply it to many values.
#pragma once

#include <string>
#include <string_view>

#include "platform/value.h"

namespace kv::expr {

struct Picture {
  bool upper = false;       // @!
  bool leftJustify = false; // @B
  bool credit = false;      // @C
  bool debit = false;       // @X
  bool parens = false;      // @(
  bool parensTight = false; // @)
  bool blankZero = false;   // @Z
  bool european = false;    // @E
  bool dateTemplate = false;// @D
  bool insertLiterals = false; // @R
  bool keyClear = false;    // @K (GETs only)
  int cutTo = 0;            // @S<n>; 0 means no cut
  std::string functions;    // the function letters as written, upper-cased
  std::string tmpl;         // the template after the function part
};

Picture parsePicture(std::string_view picture);

// TRANSFORM(value, picture) for a parsed picture. Throws kv::RuntimeError
// "Argument error" (1122, TRANSFORM) for NIL, array and block values.
std::string transform(const Value& value, const Picture& picture);
// TRANSFORM(value, picture) with the picture as a value: NIL or "" gives the
// default text form; a non-character picture is argument error 1122.
std::string transform(const Value& value, const Value& picture);

}  // namespace kv::expr
