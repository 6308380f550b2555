// Template expansion over arbitrary template bytes: every input must end with a
// result or a generation error, without a crash, a hang or unbounded memory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "codegen/engine.h"

namespace {

using namespace kv::codegen;

// Every kind of element, few of each: nested blocks multiply their counts, and
// more of them would only repeat the same paths.
GenDesign fuzzDesign() {
  GenDesign d;
  for (const auto& k : kv::model::defaultActionKeys())
    if (k.nKey == 5 || k.nKey == 13 || k.nKey == 27) d.actionKeys.push_back(k);  // Up, <EDIT>, <QUIT>
  d.actionKeys.push_back({-1, "F2", "Edit(<BROWSE>, <ACTION>)"});
  for (int b = 1; b <= 3; ++b) {
    GenWindow w;
    w.source = b == 3 ? kv::model::kArraySource : "T" + std::to_string(b);
    w.box.nLayer = 4 - b;
    w.filter = b == 1 ? "A = 1" : "";
    w.freeze = b == 2 ? 1 : 0;
    w.relations = {{b == 1 ? "A" : "", "T2", "I2"}, {"B", "T3", "I3"}};
    for (int c = 1; c <= 3; ++c) {
      GenColumn col;
      col.heading = c == 2 ? std::optional<std::string>("Say \"x\"") : std::nullopt;
      col.record.cContents = "T" + std::to_string(b) + "->F" + std::to_string(c);
      col.record.cPicture = c == 3 ? "@!" : "";
      w.columns.push_back(col);
      w.arrayDefs.push_back({"E" + std::to_string(c), c == 1 ? "Char" : c == 2 ? "Num" : "Date",
                             c == 1 ? kv::Value::str("s") : kv::Value::integer(c)});
    }
    d.tables.push_back({{w.source, {"I" + std::to_string(b)}}, {"F1", "F2"}});
    d.windows.push_back(std::move(w));
  }
  return d;
}

class BoundedSink : public LineSink {
 public:
  bool writeLine(std::string_view line) override {
    bytes += line.size();
    return bytes < (64u << 10);
  }
  size_t bytes = 0;
};

class FuzzHost : public GenHost {
 public:
  std::optional<std::string> accept(const std::string& prompt, const std::string&) override {
    return ++asked % 2 ? std::optional<std::string>(prompt) : std::nullopt;
  }
  bool askYesNo(const std::string&, const std::string&) override { return ++asked % 2 == 0; }
  int32_t today() override { return 2449433; }
  int asked = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const GenDesign design = fuzzDesign();
  MemoryLineSource source(std::string(reinterpret_cast<const char*>(data), size));
  BoundedSink sink;
  FuzzHost host;
  generate(design, source, sink, host, "FUZZ.PRG");
  return 0;
}
