// Shared set-up for the widget tests: a fresh memory terminal, default colours,
// default widget and evaluator settings.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/console/memory_terminal.h"
#include "platform/expr/expr.h"
#include "platform/widgets/get.h"

namespace kv::widgets::test {

class WidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    term = &console::installMemoryTerminal();
    resetWidgets();
    expr::resetEvaluator();
  }
  void TearDown() override { console::shutdown(); }

  // Scripts keys: each element is one key code; a string types its bytes.
  void keys(std::initializer_list<int> codes) { term->pushKeys(codes); }
  void type(std::string_view text) { term->type(text); }

  static std::string row(int r, int left = 0, int right = 79) { return console::rowText(r, left, right); }
  static console::Attr attr(int r, int c) { return console::cellAt(r, c).attr; }

  console::MemoryTerminal* term = nullptr;
};

}  // namespace kv::widgets::test
