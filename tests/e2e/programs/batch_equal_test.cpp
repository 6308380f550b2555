// Batch generation against Generate Browse for every proven design and bundled
// template: each design is built in the designer, generated on the screen, saved
// to a design file, and generated again with kestrovane --generate from that
// file; both runs write the same bytes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "designer/designer.h"
#include "designer/fixture.h"
#include "designs.h"
#include "persist/config.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/expr/expr.h"
#include "platform/expr/settings.h"
#include "platform/table/table.h"
#include "platform/widgets/get.h"
#include "shell/batch.h"
#include "shell/model/commands.h"
#include "shell/model/display.h"
#include "sources/pickers.h"
#include "support/module_reset.h"

namespace kv::e2e {
namespace {

namespace con = kv::console;
namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Pair {
  std::string templ;
  const DesignCase* design;
};

void PrintTo(const Pair& p, std::ostream* os) { *os << p.templ << " over " << p.design->name; }

std::vector<Pair> allPairs() {
  std::vector<Pair> pairs;
  for (const char* t : {"SINGLE.BRO", "MULTI.BRO"})
    for (const auto& d : provenDesigns()) pairs.push_back({t, &d});
  return pairs;
}

class BatchEqualsScreen : public ::testing::TestWithParam<Pair> {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kv-batch-equal-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    for (const char* d : {"design", "screen", "batch", "templates"}) fs::create_directories(root_ / d);
    for (const auto& e : fs::directory_iterator(fs::path(KV_BUILD_DIR) / "demo")) {
      const std::string ext = e.path().extension().string();
      if (ext == ".DBF" || ext == ".DBT" || ext == ".NTX") fs::copy_file(e.path(), root_ / "design" / e.path().filename());
    }
    fs::copy_file(fs::path(KV_BUILD_DIR) / "demo" / GetParam().templ, root_ / "templates" / GetParam().templ);
    fs::current_path(root_ / "design");

    kvtest::resetAllModules();
    kv::expr::settings().exact = true;
    kv::widgets::setScoreboard(false);
    kv::persist::setStoredPath("KV_BRO", (root_ / "templates").string() + "/");
    kv::persist::setStoredPath("KV_PRG", (root_ / "screen").string() + "/");
    auto term = std::make_unique<kvtest::RecordingTerminal>(true);
    term_ = term.get();
    con::install(std::move(term), GetParam().design->rows);
    kv::model::KVISCOLOR(true);
    kv::designer::resetDesign();
  }
  void TearDown() override {
    kv::designer::resetDesign();
    kv::resetTables();
    con::shutdown();
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(root_);
  }

  void designer(int code, const std::vector<int>& keys) {
    for (int k : keys) term_->pushKey(k);
    try {
      kv::designer::KESTROVANE(code);
    } catch (const con::KeysExhausted&) {
      FAIL() << "designer command " << code << " waits for a further key\n" << con::dumpScreen();
    }
    ASSERT_EQ(term_->keysLeft(), 0u) << "keys left after designer command " << code << "\n" << con::dumpScreen();
  }

  // Generate Browse with the only template, the proposed name, the title left
  // empty and "No" to the confirmation; "nothing arrives" keys feed the polls
  // for Esc between lines. Answers the file written.
  fs::path generateOnScreen() {
    std::vector<int> keys = {con::K_ENTER, con::K_ENTER};
    auto then = [&](int key) {
      keys.insert(keys.end(), 8, 0);
      keys.push_back(key);
    };
    if (GetParam().templ == "MULTI.BRO") {
      then(con::K_ENTER);
      then(con::K_ESC);
    }
    then(con::K_ENTER);
    designer(kv::model::cmd::GENERATE, keys);
    for (const auto& e : fs::directory_iterator(root_ / "screen"))
      if (e.path().extension() == ".PRG") return e.path();
    return {};
  }

  fs::path root_;
  kvtest::RecordingTerminal* term_ = nullptr;
};

TEST_P(BatchEqualsScreen, SameBytes) {
  GetParam().design->build();
  showDesign(GetParam().templ == "SINGLE.BRO" ? bottomWindow() : topWindow());
  const fs::path onScreen = generateOnScreen();
  ASSERT_FALSE(onScreen.empty()) << "no program generated\n" << con::dumpScreen();

  std::vector<int> save = {con::K_CTRL_Y};
  for (char c : std::string("DESIGN")) save.push_back(c);
  save.push_back(con::K_ENTER);
  designer(kv::model::cmd::SAVE, save);
  ASSERT_TRUE(fs::exists(root_ / "design" / "DESIGN.KSV"));

  const fs::path batchFile = root_ / "batch" / onScreen.filename();
  std::ostringstream out, err;
  const int status = kv::shell::runBatch({"--generate", "DESIGN.KSV", GetParam().templ, "-o", batchFile.string(),
                                          "--answer", "TITLE=", "--no", "CONFIRM"},
                                         out, err);
  ASSERT_EQ(status, 0) << err.str();
  const std::string screenBytes = readBytes(onScreen);
  ASSERT_NE(screenBytes.find("PROCEDURE Main()"), std::string::npos) << screenBytes;
  EXPECT_EQ(readBytes(batchFile), screenBytes);
}

INSTANTIATE_TEST_SUITE_P(Templates, BatchEqualsScreen, ::testing::ValuesIn(allPairs()),
                         [](const ::testing::TestParamInfo<Pair>& i) {
                           return i.param.templ.substr(0, i.param.templ.find('.')) + "_" + i.param.design->name;
                         });

}  // namespace
}  // namespace kv::e2e
