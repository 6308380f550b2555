// Template expansion speed: a 10-window, 20-column design through a 5,000-line
// template that uses every block kind, with the generation screen off and on;
// and templates of n variable definitions each used once (linear in n).
#include <benchmark/benchmark.h>

#include "designer/generate_echo.h"
#include "codegen/engine.h"
#include "platform/console/memory_terminal.h"

namespace {

using namespace kv::codegen;

// Measures how fast templates expand over one fixed design, built before the timed loop and only
// read inside it. In each iteration a fresh line source hands the template to generate, which
// writes to a sink that only counts bytes, so no file output is timed. The echo variant also puts
// a screen and its host between generator and terminal. The last part swaps the big template for
// generated definitions to see how time grows with their number.
GenDesign benchDesign() {
  GenDesign d;
  d.actionKeys = kv::model::defaultActionKeys();
  for (int b = 1; b <= 10; ++b) {
    GenWindow w;
    // Windows 1 to 9 read TABLE1 to TABLE9; window 10 is the array window.
    w.source = b == 10 ? kv::model::kArraySource : "TABLE" + std::to_string(b);
    // Layers run opposite to window numbers: window 1 gets layer 10 and window 10 gets layer 1, so
    // no two share a layer.
    w.box.nLayer = 11 - b;
    w.box.cOutsideColor = w.box.cInsideColor = "W+/BG";
    w.colorSpec = "W+/BG,N/W,GR+/B";
    w.colSep = " \xB3 ";
    w.headSep = "\xC4\xC2\xC4";
    w.freeze = b % 3 == 0 ? 1 : 0;
    w.filter = b % 2 == 0 ? "CUSTNO = '1000'" : "";
    w.relations = {{"CUSTNO", "ORDERS", "ORDCUST"}, {"ITEMNO", "ITEMS", "ITEMNO"}};
    for (int c = 1; c <= 20; ++c) {
      GenColumn col;
      col.heading = "Column " + std::to_string(c);
      col.record.cContents = "TABLE" + std::to_string(b) + "->FIELD" + std::to_string(c);
      col.record.cPicture = c % 4 == 0 ? "@!" : "";
      // Even columns carry an explicit width of 12 and odd ones none, while displayWidth is 10 for
      // both.
      col.width = c % 2 == 0 ? std::optional<int>(12) : std::nullopt;
      col.displayWidth = 10;
      w.columns.push_back(col);
      w.arrayDefs.push_back({"Elem" + std::to_string(c), "Char", kv::Value::str("sample")});
    }
    // This must come before the next line, because w.source is read here and the move then empties
    // w.
    d.tables.push_back({{w.source, {"IDX" + std::to_string(b)}}, {}});
    d.windows.push_back(std::move(w));
  }
  return d;
}

// About 5,000 lines: a header and a section using every block kind, repeated.
std::string benchTemplate() {
  const std::string section =
      "// Section generated <DATE> into <FILENAME>\n"
      "$BROWSE oB\n"
      "<ALLDBF>\n"
      "USE <DBF> INDEX <NTX> NEW SHARED\n"
      "<ENDDBF>\n"
      "<ALLBROWSE>\n"
      "\toB<BROWSENUM> := TBrowseDB(<BROWSETOP>, <BROWSELEFT>, <BROWSEBOTTOM>, <BROWSERIGHT>)\n"
      "\toB<BROWSENUM>:colorSpec := <COLORSPEC>\n"
      "\toB<BROWSENUM>:headSep := <HEADSEP>\n"
      "<IF><FREEZE>\n"
      "\toB<BROWSENUM>:freeze := <FREEZE>\n"
      "<ENDIF>\n"
      "<ALLCOLUMNS>\n"
      "\toCol := TBColumnNew(<HEADING>, {|| <CONTENTS> })\n"
      "<IF><PICTURE>\n"
      "\toCol:picture := \"<PICTURE>\"\n"
      "<ENDIF>\n"
      "\toCol:width := <ABSWIDTH>\n"
      "\toB<BROWSENUM>:addColumn(oCol)\n"
      "<ENDCOLUMNS>\n"
      "<ALLRELATIONS>\n"
      "\tSET RELATION TO <RELTO> INTO <RELINTO> ADDITIVE\n"
      "<ENDRELATIONS>\n"
      "<ALLARRAY>\n"
      "\tAADD(aRow, <ARRAYSAMPLE>)  // <ARRAYNAME>\n"
      "<ENDARRAY>\n"
      "<ENDBROWSE>\n"
      "<ALLKEYS>\n"
      "CASE nKey == <INKEY>  // <KEY>\n"
      "\t<ACTION>\n"
      "<ENDKEYS>\n";
  std::string t;
  int lines = 0;
  while (lines < 5000) {
    t += section;
    // Must equal the number of lines in section, or the template length drifts. With 31 lines
    // each, 161 copies give 4,991, so the loop adds one more and stops at 5,022.
    lines += 31;
  }
  return t;
}

// Drops the text and adds its length plus 2 per line, so a line of 10 characters counts as 12.
class CountingSink : public LineSink {
 public:
  bool writeLine(std::string_view line) override {
    bytes += line.size() + 2;
    return true;
  }
  uint64_t bytes = 0;
};

void runExpansion(benchmark::State& state, bool echoOn) {
  const GenDesign d = benchDesign();
  const std::string templ = benchTemplate();
  // Installed once outside the loop, so terminal set-up is not timed; the shutdown at the end
  // pairs with it.
  if (echoOn) kv::console::installMemoryTerminal(25);
  uint64_t total = 0;
  for (auto _ : state) {
    MemoryLineSource source(templ);
    CountingSink sink;
    GenResult r;
    if (echoOn) {
      kv::designer::EchoScreen echo(25, 0x07);
      kv::designer::ScreenHost host(echo);
      r = generate(d, source, sink, host, "BENCH.PRG");
      // Stands inside the timed loop, so drawing the screen counts towards the echo result.
      echo.draw();
    } else {
      GenHost host;
      r = generate(d, source, sink, host, "BENCH.PRG");
    }
    // A failed expansion ends the benchmark, but the rest of this pass still runs.
    if (r.error) state.SkipWithError(r.reason.c_str());
    total += sink.bytes;
  }
  state.SetBytesProcessed(int64_t(total));
  if (echoOn) kv::console::shutdown();
}

void BM_ExpandEchoOff(benchmark::State& state) { runExpansion(state, false); }
void BM_ExpandEchoOn(benchmark::State& state) { runExpansion(state, true); }

// n "$Vi" definitions, then one line using each.
void BM_Definitions(benchmark::State& state) {
  const GenDesign d = benchDesign();
  std::string templ;
  // For n = 2 the template is "$V0 value 0", "$V1 value 1", then "x := <V0>" and "x := <V1>": 2n
  // lines, with all definitions ahead of the first use.
  for (int64_t i = 0; i < state.range(0); ++i) templ += "$V" + std::to_string(i) + " value " + std::to_string(i) + "\n";
  for (int64_t i = 0; i < state.range(0); ++i) templ += "x := <V" + std::to_string(i) + ">\n";
  for (auto _ : state) {
    MemoryLineSource source(templ);
    CountingSink sink;
    GenHost host;
    GenResult r = generate(d, source, sink, host, "BENCH.PRG");
    if (r.error) state.SkipWithError(r.reason.c_str());
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_ExpandEchoOff)->Unit(benchmark::kMillisecond);
// Runs n = 1,000, 10,000 and 100,000; the growth fit relies on the n that each run reports through
// SetComplexityN.
BENCHMARK(BM_Definitions)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ExpandEchoOn)->Unit(benchmark::kMillisecond);

}  // namespace
