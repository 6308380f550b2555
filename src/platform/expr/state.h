// The evaluator's module state in one place: the SET switches, the memvars, the
// data source, what the screen functions report, the depth of block calls and
// the function table. Only the evaluator's own files reach it; resetEvaluator()
// (expr.h) puts it back to start-up.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/expr/data.h"
#include "platform/expr/expr.h"
#include "platform/expr/library.h"
#include "platform/expr/settings.h"
#include "platform/value.h"

namespace kv::expr {

struct EvaluatorState {
  Settings settings;
  std::unordered_map<std::string, Value> memvars;  // node-based: slots stay put
  uint64_t memvarGeneration = 1;                   // grows whenever a slot may go away
  std::shared_ptr<DataSource> source;              // never null once reset
  ScreenQueries screen;
  int callDepth = 0;
  int evalScopes = 0;  // open evaluations; the outermost one refills the budget
  long stepsLeft = 0;  // steps left to the evaluation in progress
  std::map<std::string, Builtin> functions;  // keyed by the ten-character upper name
  bool standardLoaded = false;
};

EvaluatorState& evaluatorState();

}  // namespace kv::expr
