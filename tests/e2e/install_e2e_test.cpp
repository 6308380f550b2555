// make install into a scratch tree, then the installed designer started from an
// empty data directory: its help table and the bundled templates are found in
// ../share/kestrovane beside its bin directory, and batch generation from a
// design saved there writes what Generate Browse wrote.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tmux_session.h"

namespace {

using kv::e2e::TmuxSession;
namespace fs = std::filesystem;

struct InstalledTree {
  fs::path root = fs::temp_directory_path() / ("kv-e2e-install-" + std::to_string(getpid()));
  fs::path data = root / "data";
  std::string installLog;
  InstalledTree() {
    fs::remove_all(root);
    fs::create_directories(data);
    installLog = kv::e2e::run("DESTDIR='" + (root / "stage").string() + "' cmake --install '" +
                              std::string(KV_BUILD_DIR) + "' --prefix /opt/kv 2>&1");
  }
  ~InstalledTree() { fs::remove_all(root); }
  fs::path prefix() const { return root / "stage" / "opt" / "kv"; }
};

TEST(InstallE2E, InstalledDesignerFindsHelpAndTemplatesFromAnEmptyDirectory) {
  InstalledTree tree;
  for (const char* f : {"bin/kestrovane", "bin/kvdb", "share/kestrovane/KSVHELP.DBF", "share/kestrovane/KSVHELP.DBT",
                        "share/kestrovane/KSVHELP.NTX", "share/kestrovane/SINGLE.BRO", "share/kestrovane/MULTI.BRO",
                        "share/man/man1/kestrovane.1"})
    ASSERT_TRUE(fs::exists(tree.prefix() / f)) << f << "\n" << tree.installLog;

  TmuxSession s((tree.prefix() / "bin/kestrovane").string(), tree.data.string());
  ASSERT_TRUE(s.waitFor("Kestrovane v1.2")) << s.dump();
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitFor("<Array>")) << s.dump();
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitFor("Array Setup")) << s.dump();
  s.keys({"Enter"});
  s.text("Code");
  s.keys({"Enter", "Escape"});
  ASSERT_TRUE(s.waitGone("Array Setup")) << s.dump();
  ASSERT_TRUE(s.waitFor(" Generation ")) << s.dump();
  // Enter on the Help pad shows the first topic from the installed help table.
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitFor("Using Kestrovane")) << s.dump();
  EXPECT_EQ(s.dump().find("Help files not found"), std::string::npos);
  s.keys({"Escape"});
  ASSERT_TRUE(s.waitGone("Using Kestrovane")) << s.dump();
  // The template picker offers the bundled templates.
  s.keys({"Escape"});
  ASSERT_TRUE(s.waitGone(" Generation ")) << s.dump();
  s.keys({"F9", "G", "Enter"});
  ASSERT_TRUE(s.waitFor("SINGLE.BRO")) << s.dump();
  s.keys({"S", "Enter"});
  ASSERT_TRUE(s.waitFor("Generated Source File")) << s.dump();
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitFor("Source generated")) << s.dump();
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitGone("Source generated")) << s.dump();
  EXPECT_TRUE(fs::exists(tree.data / "ARRAYBRO.PRG"));
  // Save the design (File, Save Browse, the name offered).
  s.keys({"F2", "Enter"});
  ASSERT_TRUE(s.waitFor("Name for Kestrovane save file?")) << s.dump();
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitGone("Name for Kestrovane save file?")) << s.dump();
  ASSERT_TRUE(s.waitGone(" Generation ")) << s.dump();
  s.keys({"Escape"});
  ASSERT_TRUE(s.waitFor("Quit Kestrovane?")) << s.dump();
  s.keys({"y"});
  ASSERT_EQ(s.waitExit(), 0) << s.dump();

  // The installed program generates the same file from the saved design, with
  // the bundled template found by its name alone.
  const std::string program = "cd '" + tree.data.string() + "' && '" + (tree.prefix() / "bin/kestrovane").string() + "'";
  fs::create_directories(tree.data / "batch");
  EXPECT_EQ(kv::e2e::run(program + " --generate ARRAYBRO.KSV SINGLE.BRO -o batch/ARRAYBRO.PRG 2>&1; echo status $?"),
            "status 0\n");
  auto bytes = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(bytes(tree.data / "batch" / "ARRAYBRO.PRG"), bytes(tree.data / "ARRAYBRO.PRG"));
  EXPECT_EQ(kv::e2e::run(program + " --generate ARRAYBRO.KSV NONE.BRO 2>&1 >/dev/null; echo status $?"),
            "kestrovane: template NONE.BRO not found in " + (tree.prefix() / "bin/../share/kestrovane/").string() +
                "\nstatus 1\n");
  EXPECT_EQ(kv::e2e::run(program + " --version"), "kestrovane 1.2\n");
}

}  // namespace
