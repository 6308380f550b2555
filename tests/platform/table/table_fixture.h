// Shared helpers for the table engine tests: a scratch directory, a key
// compiler for plain field names (optionally alias-prefixed, joined with +),
// and raw file access for checking bytes on disk.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/table/table.h"
#include "support/scratch_dir.h"

namespace kvtest {

inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void writeBytes(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

// Compiles "NAME", "alias->NAME" and "A + B" (text fields joined).
inline kv::KeyFn fieldKey(const std::string& text) {
  std::vector<std::string> names;
  std::string cur;
  auto flush = [&] {
    auto arrow = cur.find("->");
    if (arrow != std::string::npos) cur = cur.substr(arrow + 2);
    std::string t;
    for (char c : cur)
      if (c != ' ') t += c;
    if (t.empty()) throw kv::RuntimeError(1, "Syntax error", text);
    names.push_back(t);
    cur.clear();
  };
  for (char c : text) {
    if (c == '+') flush();
    else cur += c;
  }
  flush();
  return [names]() -> kv::Value {
    if (names.size() == 1) {
      int n = kv::FIELDPOS(names[0]);
      if (!n) throw kv::RuntimeError(1, "Variable does not exist", names[0]);
      return kv::FIELDGET(n);
    }
    std::string s;
    for (const auto& n : names) s += kv::FIELDGET(kv::FIELDPOS(n)).text();
    return kv::Value::str(s);
  };
}

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::resetTables();
    kv::setKeyCompiler(fieldKey);
    kv::setChangeCheckInterval(0);
  }
  void TearDown() override { kv::resetTables(); }
  std::string path(const std::string& name) const { return dir_ + name; }
  // Names of every entry of the scratch directory, sorted (temporaries show).
  std::vector<std::string> entries() const {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::string fixture(const std::string& rel) { return std::string(KV_FIXTURES_DIR) + "/" + rel; }
  static bool haveFixtures() { return std::filesystem::exists(KV_FIXTURES_DIR); }

  // Copies a real file into the scratch directory under the same name.
  std::string copyFixture(const std::string& rel) {
    std::string dst = path(std::filesystem::path(rel).filename());
    writeBytes(dst, readBytes(fixture(rel)));
    return dst;
  }

  // Error text thrown by f, "" when it does not throw.
  template <class F>
  static std::string errorOf(F f) {
    try {
      f();
    } catch (const kv::RuntimeError& e) {
      return e.description();
    }
    return {};
  }

  ScratchDir scratch_{"kvtable"};
  const std::string dir_ = scratch_.slash();
};

}  // namespace kvtest
