// Small designs and a scripted host for the generator tests.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "codegen/engine.h"

namespace kv::codegen::fixtures {

inline GenColumn column(const std::string& contents, std::optional<std::string> heading = std::nullopt) {
  GenColumn c;
  c.record.cContents = contents;
  c.heading = std::move(heading);
  return c;
}

inline GenWindow tableWindow(const std::string& table, int layer, std::vector<GenColumn> columns = {}) {
  GenWindow w;
  w.source = table;
  w.box.nLayer = layer;
  w.box.cOutsideColor = w.box.cInsideColor = "W+/BG";
  w.colorSpec = "W+/BG,N/W";
  w.colSep = " \xB3 ";
  w.headSep = "\xC4\xC2\xC4";
  w.columns = std::move(columns);
  // Tests that need relations assign a whole new list instead of adding to this one.
  w.relations = {{}};
  return w;
}

inline GenWindow arrayWindow(int layer, kv::model::ArrayDefList defs) {
  // It starts as a table window under the special source name, so both kinds share the same
  // colours and separators.
  GenWindow w = tableWindow(kv::model::kArraySource, layer);
  w.arrayDefs = std::move(defs);
  return w;
}

inline GenDesign design(std::vector<GenWindow> windows, std::vector<GenTable> tables = {}) {
  GenDesign d;
  d.windows = std::move(windows);
  d.tables = std::move(tables);
  // Every design starts with the default keys, so key blocks and <IFKEY> work without setup; tests
  // that want fewer shrink the list.
  d.actionKeys = kv::model::defaultActionKeys();
  return d;
}

// Answers ACCEPT and ASKYN from queues (Esc when empty) and records what it saw.
class ScriptedHost : public GenHost {
 public:
  std::deque<std::optional<std::string>> answers;
  std::deque<bool> yesNo;
  std::vector<std::string> prompts, messages;
  int stopAfterLines = -1;  // stop once this many lines were handled
  int handled = 0;
  int32_t day = 0;

  std::optional<std::string> accept(const std::string& prompt, const std::string&) override {
    // The prompt is recorded before the queue is looked at, so a question answered with Esc is
    // seen too.
    prompts.push_back(prompt);
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
  bool askYesNo(const std::string& question, const std::string&) override {
    // Questions share the list with prompts, which keeps the order of both kinds visible.
    prompts.push_back(question);
    if (yesNo.empty()) return false;
    bool a = yesNo.front();
    yesNo.pop_front();
    return a;
  }
  void message(const std::string& text) override { messages.push_back(text); }
  // Calls are counted only when a limit is set. With a limit of 2 the first call gives false and
  // the second true; -1 never stops.
  bool stopRequested() override { return stopAfterLines >= 0 && ++handled >= stopAfterLines; }
  // A day of 0 means not set and falls back to the base class.
  int32_t today() override { return day ? day : GenHost::today(); }
};

struct GenRun {
  GenResult result;
  std::vector<std::string> lines;
};

inline GenRun run(const GenDesign& d, const std::string& templ, GenHost& host, const std::string& file = "OUT.PRG") {
  MemoryLineSource src(templ);
  MemoryLineSink sink;
  GenRun r;
  r.result = generate(d, src, sink, host, file);
  // The lines are taken whatever the result says, so a failed run still shows what it wrote before
  // the error.
  r.lines = std::move(sink.lines);
  return r;
}

inline GenRun run(const GenDesign& d, const std::string& templ) {
  // For templates that ask nothing: the plain base host answers.
  GenHost host;
  return run(d, templ, host);
}

}  // namespace kv::codegen::fixtures
