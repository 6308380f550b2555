// Helpers for the evaluator tests: evaluate a text and show the result as
// "type letter" + tab + default text form; capture the error a text raises.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/error.h"
#include "platform/expr/expr.h"
#include "platform/expr/textform.h"

namespace kvtest {

inline std::string shown(const std::string& text) {
  kv::Value v = kv::expr::compile(text).evaluate();
  std::string t;
  if (v.isNil()) t = "NIL";
  else if (v.isArray()) t = "{array " + std::to_string(v.items().size()) + "}";
  else t = kv::expr::displayText(v);
  return std::string(1, v.typeLetter()) + "\t" + t;
}

struct Raised {
  int subCode = 0;
  std::string description, operation;
};

inline Raised raised(const std::string& text) {
  Raised r{-1, "no error", ""};
  auto err = kv::expr::catchError([&] { kv::expr::compile(text).evaluate(); });
  if (err) r = Raised{err->subCode, err->description, err->operation};
  return r;
}

struct ShownCase {
  const char* text;
  const char* expected;
};

inline void expectShown(std::initializer_list<ShownCase> cases) {
  for (const auto& c : cases) {
    std::string got;
    auto err = kv::expr::catchError([&] { got = shown(c.text); });
    if (err) got = "error: " + err->description + " " + err->operation;
    EXPECT_EQ(got, c.expected) << "text: " << c.text;
  }
}

}  // namespace kvtest
