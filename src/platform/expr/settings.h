// The evaluator's SET switches: exact string comparison, decimals for computed
// numbers, the date format, century and epoch. One process-wide set, filled with
// the designer's start-up values; tests and kvdb reset it to those.
#pragma once

#include <string>

namespace kv::expr {

enum class DateFormat { American, Ansi, British, French, German, Italian, Japan, Usa };

struct Settings {
  bool exact = true;  // the designer turns SET EXACT on at start-up
  int decimals = 2;
  DateFormat dateFormat = DateFormat::American;
  bool century = false;
  int epoch = 1900;
};

// The current settings (part of the evaluator's state, state.h); callers may
// change the fields directly. resetEvaluator() restores the start-up values.
Settings& settings();

}  // namespace kv::expr
