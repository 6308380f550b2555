// What the suites over the proven designs share: a template x design pair as a
// test parameter, a scratch workspace with copies of the demo tables and the one
// template, the designer's state and start-up settings on a recording terminal,
// and designer commands run with scripted keys that must all be used.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "designer/designer.h"
#include "designs.h"
#include "persist/config.h"
#include "platform/console/console.h"
#include "platform/expr/settings.h"
#include "platform/table/table.h"
#include "platform/widgets/get.h"
#include "shell/model/display.h"
#include "support/module_reset.h"
#include "support/recording_terminal.h"

namespace kv::e2e {

struct Pair {
  std::string templ;
  const DesignCase* design;
};

inline void PrintTo(const Pair& p, std::ostream* os) { *os << p.templ << " over " << p.design->name; }

// Every bundled template over every proven design.
inline std::vector<Pair> allPairs() {
  std::vector<Pair> pairs;
  for (const char* t : {"SINGLE.BRO", "MULTI.BRO"})
    for (const auto& d : provenDesigns()) pairs.push_back({t, &d});
  return pairs;
}

// Copies the demo tables and indexes into the directory.
inline void copyTables(const std::filesystem::path& to) {
  std::filesystem::create_directories(to);
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(KV_BUILD_DIR) / "demo")) {
    const std::string ext = e.path().extension().string();
    if (ext == ".DBF" || ext == ".DBT" || ext == ".NTX") std::filesystem::copy_file(e.path(), to / e.path().filename());
  }
}

class DesignWorkspace : public ::testing::TestWithParam<Pair> {
 protected:
  // A workspace under the name: "design" with the tables (the current
  // directory), "templates" with the pair's template, and the output directory
  // the generated source goes to; the designer ready on a terminal of the
  // design's rows.
  void openWorkspace(const std::string& name, const std::string& output) {
    root_ = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    copyTables(root_ / "design");
    std::filesystem::create_directories(root_ / output);
    std::filesystem::create_directories(root_ / "templates");
    std::filesystem::copy_file(std::filesystem::path(KV_BUILD_DIR) / "demo" / GetParam().templ,
                               root_ / "templates" / GetParam().templ);
    std::filesystem::current_path(root_ / "design");

    kvtest::resetAllModules();
    // The designer's start-up settings: exact comparison, no status line.
    kv::expr::settings().exact = true;
    kv::widgets::setScoreboard(false);
    kv::persist::setStoredPath("KV_BRO", (root_ / "templates").string() + "/");
    kv::persist::setStoredPath("KV_PRG", (root_ / output).string() + "/");
    auto term = std::make_unique<kvtest::RecordingTerminal>(true);
    term_ = term.get();
    kv::console::install(std::move(term), GetParam().design->rows);
    kv::model::KVISCOLOR(true);
    kv::designer::resetDesign();
  }

  void TearDown() override {
    kv::designer::resetDesign();
    kv::resetTables();
    kv::console::shutdown();
    if (!root_.empty()) {
      std::filesystem::current_path(std::filesystem::temp_directory_path());
      std::filesystem::remove_all(root_);
    }
  }

  // One designer command, keys scripted; every key must be used.
  void designer(int code, const std::vector<int>& keys = {}) {
    for (int k : keys) term_->pushKey(k);
    try {
      kv::designer::KESTROVANE(code);
    } catch (const kv::console::KeysExhausted&) {
      FAIL() << "designer command " << code << " waits for a further key\n" << kv::console::dumpScreen();
    }
    ASSERT_EQ(term_->keysLeft(), 0u) << "keys left after designer command " << code << "\n"
                                     << kv::console::dumpScreen();
  }

  std::filesystem::path root_;
  kvtest::RecordingTerminal* term_ = nullptr;
};

}  // namespace kv::e2e
