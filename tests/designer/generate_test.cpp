// Generate Browse on the memory terminal: template choice, output name, replacing.
#include "designer/generate.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/console/memory_terminal.h"
#include "support/scratch_dir.h"

namespace kv::designer {
namespace {

namespace fs = std::filesystem;
constexpr int kEnter = kv::console::K_ENTER, kEsc = kv::console::K_ESC;

// Templates and output share one scratch directory, so a test can count its files to find
// leftovers. Each test writes its template first, and generateTo queues all the keys before
// CODEGEN starts reading them.
class GenerateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("KV_BRO", (dir_.string() + "/").c_str(), 1);
    ::setenv("KV_PRG", (dir_.string() + "/").c_str(), 1);
    term_ = &kv::console::installMemoryTerminal(25);
  }
  void TearDown() override {
    kv::console::shutdown();
    ::unsetenv("KV_BRO");
    ::unsetenv("KV_PRG");
  }
  void write(const std::string& name, const std::string& bytes) {
    // Binary mode on both writing and reading keeps line ends as they are, so the tests can tell
    // \n from \r\n.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Picks the only template, names the output OUT, then the given keys; a 0 is the
  // empty keyboard the generation finds when it looks for Esc.
  void generateTo(std::initializer_list<int> afterName) {
    term_->pushKeys({kEnter});
    term_->type("OUT");
    term_->pushKeys({kEnter});
    term_->pushKeys(afterName);
    CODEGEN(kv::model::newDesign());
  }
  kvtest::ScratchDir scratch_{"kv_generate"};
  const fs::path dir_ = scratch_.path();
  kv::console::MemoryTerminal* term_ = nullptr;
};

// A new design has no windows, so <BROWSECNT> becomes 0. The tab comes out as three spaces and
// each \n as \r\n.
TEST_F(GenerateTest, WritesTheFileAndRestoresTheScreen) {
  write("T.BRO", "one <BROWSECNT>\n\ttwo\n");
  kv::console::dispOutAt(0, 0, "designer screen");
  generateTo({0, kEnter});
  EXPECT_EQ(read("OUT.PRG"), "one 0\r\n   two\r\n");
  EXPECT_EQ(kv::console::rowText(0, 0, 14), "designer screen");
  EXPECT_EQ(term_->keysLeft(), 0u);
}

// Three rounds run against the same OUT.PRG. The first two must leave the old text in place, or
// the later checks would start from the wrong file.
TEST_F(GenerateTest, ExistingFileIsReplacedOnlyWhenConfirmedAndComplete) {
  write("T.BRO", "new\n");
  write("OUT.PRG", "old\r\n");
  generateTo({kEsc});  // the replace question answered with Esc
  EXPECT_EQ(read("OUT.PRG"), "old\r\n");

  // The <ENDIF> closes nothing, so generation fails after a good line; that partial output must
  // not reach OUT.PRG.
  write("T.BRO", "new\n<ENDIF>\n");
  generateTo({kEnter, 0, kEnter});  // "Yes", then the error alert
  EXPECT_EQ(read("OUT.PRG"), "old\r\n");

  write("T.BRO", "new\n");
  generateTo({kEnter, 0, kEnter});
  EXPECT_EQ(read("OUT.PRG"), "new\r\n");
  // No temporary file is left behind.
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++files;
  // The two files are T.BRO and OUT.PRG.
  EXPECT_EQ(files, 2);
}

TEST_F(GenerateTest, EscDuringGenerationKeepsTheOldFile) {
  std::string t;
  for (int i = 0; i < 100; ++i) t += "line\n";
  write("T.BRO", t);
  write("OUT.PRG", "old\r\n");
  // Esc stands where the other runs have 0, so the check for Esc during generation finds it. The
  // last Enter answers the message that follows.
  generateTo({kEnter, kEsc, kEnter});
  EXPECT_EQ(read("OUT.PRG"), "old\r\n");
}

TEST_F(GenerateTest, FileSizeLimitFailsTheWriteAndKeepsTheOldFile) {
  std::string t;
  for (int i = 0; i < 3000; ++i) t += std::string(100, 'x') + "\n";
  // The template has to be written before the limit drops: at 3000 * 101 = 303000 bytes it is
  // itself far above 65536.
  write("T.BRO", t);
  write("OUT.PRG", "old\r\n");
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it again without privileges.
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  generateTo({kEnter, 0, kEnter});
  // The limit holds for the whole process, so it is restored before any check and later tests can
  // write freely.
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(read("OUT.PRG"), "old\r\n");
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++files;
  EXPECT_EQ(files, 2) << "no temporary file is left";
}

TEST_F(GenerateTest, EscAtTheTemplatePickerDoesNothing) {
  write("T.BRO", "x\n");
  term_->pushKeys({kEsc});
  CODEGEN(kv::model::newDesign());
  EXPECT_FALSE(fs::exists(dir_ / "ARRAYBRO.PRG"));
  EXPECT_EQ(term_->keysLeft(), 0u);
}

}  // namespace
}  // namespace kv::designer
