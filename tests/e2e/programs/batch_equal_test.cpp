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
#include "workspace.h"

namespace kv::e2e {
namespace {

namespace con = kv::console;
namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class BatchEqualsScreen : public DesignWorkspace {
 protected:
  void SetUp() override {
    openWorkspace("kv-batch-equal", "screen");
    std::filesystem::create_directories(root_ / "batch");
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
