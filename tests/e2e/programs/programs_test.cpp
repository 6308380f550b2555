// Generated programs proven: for each bundled template and each design of the
// list, the program is generated as Generate Browse does it, compiled by the test
// compiler in its strict Clipper 5 mode with warnings as errors, run in tmux on a
// copy of the tables, and its screen compared cell for cell, text and colours,
// with the designer's preview after each key. The source is also read by the
// checker for what Clipper 5.2 refuses and the test compiler accepts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../tmux_session.h"
#include "codegen/prgcheck.h"
#include "designer/designer.h"
#include "platform/browse/tbrowse.h"
#include "designer/fixture.h"
#include "designs.h"
#include "harbour.h"
#include "persist/config.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/expr/expr.h"
#include "platform/expr/settings.h"
#include "platform/table/table.h"
#include "platform/widgets/get.h"
#include "screen_cells.h"
#include "shell/model/commands.h"
#include "shell/model/display.h"
#include "sources/pickers.h"
#include "workspace.h"

namespace kv::e2e {
namespace {

namespace con = kv::console;
namespace fs = std::filesystem;

// A movement key of the designer and the program's key with the same default action.
struct MoveStep {
  std::string name;
  int designerKey;
  std::string programKey;
};

const std::vector<MoveStep> kMoves = {
    {"Down", con::K_DOWN, "Down"},
    {"PgDn", con::K_PGDN, "NPage"},
    {"Ctrl-PgDn", con::K_CTRL_PGDN, "C-NPage"},
    {"Ctrl-PgUp", con::K_CTRL_PGUP, "C-PPage"},
    {"Right", con::K_RIGHT, "Right"},
    {"End in the designer, Ctrl-End in the program", con::K_END, "C-End"},
    {"Home in the designer, Ctrl-Home in the program", con::K_HOME, "C-Home"},
};

// What the program must show after its keys: the preview and where to compare.
struct Expected {
  std::string step;
  std::vector<std::string> programKeys;
  Screen preview;
  Rect region;
};

class GeneratedProgram : public DesignWorkspace {
 protected:
  void SetUp() override {
    if (!harbourDir()) GTEST_SKIP() << kNoCompiler;
    openWorkspace("kv-programs", "program");
    copyTables(root_ / "program");
  }

  int rows() const { return GetParam().design->rows; }
  bool single() const { return GetParam().templ == "SINGLE.BRO"; }

  // The single-window template shows one window at a time over what was on the
  // screen; the multi-window template paints the whole screen.
  Rect region() const {
    if (!single()) return {0, 0, rows() - 1, 79};
    const auto& box = kv::designer::design().aBoxes[size_t(kv::designer::design().NBP - 1)];
    return {box.nTop, box.nLeft, box.nBottom, box.nRight};
  }

  void expect(std::string step, std::vector<std::string> keys) {
    expected_.push_back({std::move(step), std::move(keys), previewScreen(rows()), region()});
  }

  // Generate Browse: the template (the only one listed), the proposed file name,
  // the template's questions left empty or answered No, and the closing message.
  // The generation polls the keyboard for Esc between lines: the "nothing
  // arrives" entries between the answers feed those polls, and blocking reads
  // pass over the ones left.
  std::string generate() {
    std::vector<int> keys = {con::K_ENTER, con::K_ENTER};
    auto then = [&](int key) {
      keys.insert(keys.end(), 8, 0);
      keys.push_back(key);
    };
    if (!single()) {
      then(con::K_ENTER);
      then(con::K_ESC);
    }
    then(con::K_ENTER);
    for (int k : keys) term_->pushKey(k);
    designer(kv::model::cmd::GENERATE);
    EXPECT_TRUE(term_->wasShown("Source generated")) << "the generation did not complete";
    for (const auto& e : fs::directory_iterator(root_ / "program"))
      if (e.path().extension() == ".PRG") return e.path().filename().string();
    return "";
  }

  // The previews the program must match, recorded while the designer takes the keys.
  void recordPreviews() {
    for (const auto& m : kMoves) {
      // Right on the last column offers a new column in the designer; Esc
      // declines it, as the program's Right does nothing there.
      const auto& current = *kv::designer::design().aBrowses[size_t(kv::designer::design().NBP - 1)];
      if (m.designerKey == con::K_RIGHT && current.colPos() == current.colCount()) designer(m.designerKey, {con::K_ESC});
      else designer(m.designerKey);
      expect(m.name, {m.programKey});
    }
    for (const auto& a : GetParam().design->actions) {
      if (a.designerKey) designer(a.designerKey);
      expect(a.name, a.programKeys);
    }
    // Tab through every window and back to the first, each keeping its place.
    for (int i = 1; i <= kv::designer::design().windowCount(); ++i) {
      designer(con::K_DOWN);
      expect("Down before Tab number " + std::to_string(i), {"Down"});
      designer(con::K_TAB);
      expect("Tab number " + std::to_string(i), {"Tab"});
    }
    designer(con::K_DOWN);
    expect("Down after the last Tab", {"Down"});
  }

  // Waits for the program's screen to settle on the preview; after six seconds
  // without a match, what still differs.
  std::string awaitMatch(const TmuxSession& session, const Expected& e) {
    std::string last;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    while (std::chrono::steady_clock::now() < deadline) {
      last = differences(e.preview, parseCapture(session.screenWithColors()), e.region);
      if (last.empty()) return "";
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    return last;
  }

  // Replaces a line of the template copy that the generation will read.
  void breakTemplateLine(const std::string& line, const std::string& broken) {
    const fs::path file = root_ / "templates" / GetParam().templ;
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find(line + "\n");
    ASSERT_NE(at, std::string::npos) << line;
    text.replace(at, line.size(), broken);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }

  std::vector<Expected> expected_;
};

TEST_P(GeneratedProgram, CompilesCleanAndShowsThePreview) {
  try {
    GetParam().design->build();
  } catch (const con::KeysExhausted&) {
    FAIL() << "building the design waits for a key\n" << con::dumpScreen();
  }
  const int first = single() ? bottomWindow() : topWindow();
  showDesign(first);
  expect("start", {});
  const std::string program = generate();
  ASSERT_FALSE(program.empty()) << "no program generated\n" << con::dumpScreen();
  recordPreviews();

  std::ifstream in(root_ / "program" / program, std::ios::binary);
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto findings = kv::prgcheck::checkProgram(source, {.requireCrLf = true});
  EXPECT_TRUE(findings.empty()) << program << " holds what Clipper 5.2 would refuse:\n"
                                << kv::prgcheck::describe(findings);
  const Compiled compiled = compileProgram((root_ / "program").string(), program, "prog");
  ASSERT_TRUE(compiled.ok) << program << " from " << GetParam().templ << " does not compile clean:\n"
                           << compiled.report;

  TmuxSession session("./prog", (root_ / "program").string(), 80, rows());
  for (const auto& e : expected_) {
    if (!e.programKeys.empty()) session.keys(e.programKeys);
    const std::string diff = awaitMatch(session, e);
    std::string allowed;
    for (const auto& a : runtimeAllowances()) allowed += "\n  " + a.name;
    ASSERT_TRUE(diff.empty()) << GetParam().templ << " over " << GetParam().design->name << ", after "
                              << e.step << ":\n"
                              << diff << "\nallowed for:" << allowed << "\n"
                              << session.dump();
  }
}

// The suite fails where a template goes wrong: a broken template line makes the
// compiler's finding name the generated line that came from it.
using BrokenTemplate = GeneratedProgram;

TEST_P(BrokenTemplate, FailsOnTheGeneratedLineOfTheBrokenTemplateLine) {
  breakTemplateLine("   oB:colSep := <COLSEP>", "   oB:colSep := <COLSEP> +");
  GetParam().design->build();
  showDesign(topWindow());
  const std::string program = generate();
  ASSERT_FALSE(program.empty());
  const Compiled compiled = compileProgram((root_ / "program").string(), program, "prog");
  EXPECT_FALSE(compiled.ok);
  std::ifstream in(root_ / "program" / program, std::ios::binary);
  int n = 0, broken = 0;
  for (std::string line; std::getline(in, line) && !broken;) {
    ++n;
    if (line.find("oB:colSep := ") != std::string::npos) broken = n;
  }
  ASSERT_GT(broken, 0);
  EXPECT_NE(compiled.report.find("(" + std::to_string(broken) + ") "), std::string::npos) << compiled.report;
  EXPECT_NE(compiled.report.find("line " + std::to_string(broken) + ":    oB:colSep := "), std::string::npos)
      << compiled.report;
}

INSTANTIATE_TEST_SUITE_P(OneWindow, BrokenTemplate,
                         ::testing::Values(Pair{"SINGLE.BRO", &provenDesigns().front()},
                                           Pair{"MULTI.BRO", &provenDesigns().front()}),
                         [](const ::testing::TestParamInfo<Pair>& info) {
                           return info.param.templ.substr(0, info.param.templ.find('.'));
                         });

// The generator's golden programs (designs with relations, filters, array
// elements, colour actions and frozen columns) compile clean as well.
TEST(GoldenPrograms, CompileClean) {
  if (!harbourDir()) GTEST_SKIP() << kNoCompiler;
  const fs::path dir = fs::temp_directory_path() / ("kv-golden-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  int compiled = 0;
  for (const auto& e : fs::directory_iterator(fs::path(KV_TEST_DATA) / "codegen")) {
    if (e.path().extension() != ".prg") continue;
    std::string name = e.path().stem().string();
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    fs::copy_file(e.path(), dir / (name + ".PRG"));
    const Compiled c = compileProgram(dir.string(), name + ".PRG", "prog" + std::to_string(++compiled));
    EXPECT_TRUE(c.ok) << e.path() << " does not compile clean:\n" << c.report;
  }
  EXPECT_GT(compiled, 0);
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Templates, GeneratedProgram, ::testing::ValuesIn(allPairs()),
                         [](const ::testing::TestParamInfo<Pair>& info) {
                           std::string t = info.param.templ.substr(0, info.param.templ.find('.'));
                           return t + "_" + info.param.design->name;
                         });

}  // namespace
}  // namespace kv::e2e
