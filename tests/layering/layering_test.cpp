// The layer order of docs/architecture.md, checked over every source file:
// a file may include its own library's headers and those of the libraries
// below it, never one above it or beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Every library (by its folder under src/) and the libraries it may include.
const std::map<std::string, std::set<std::string>>& allowedIncludes() {
  // Built once, on the first call. The list names only direct dependencies; the loop after it adds
  // the indirect ones.
  static const std::map<std::string, std::set<std::string>> allowed = [] {
    const std::vector<std::pair<std::string, std::vector<std::string>>> below = {
        {"platform", {}},
        {"platform/os", {"platform"}},
        {"platform/console", {"platform/os"}},
        {"platform/table", {"platform/os"}},
        {"platform/expr", {"platform/table"}},
        {"platform/widgets", {"platform/console", "platform/expr"}},
        {"platform/browse", {"platform/console", "platform/expr"}},
        {"shell/model", {"platform/browse", "platform/widgets"}},
        {"persist", {"shell/model"}},
        {"codegen", {"shell/model"}},
        {"sources", {"persist"}},
        {"designer", {"sources", "codegen"}},
        {"shell", {"designer"}},
        {"kvdb", {"platform/browse", "platform/widgets"}},
        {"", {"shell", "kvdb"}},  // main.cpp and kvdb.cpp
    };
    std::map<std::string, std::set<std::string>> out;
    // Each library takes over the finished sets of those it names, so a library must be listed
    // after its dependencies, or out.at throws. For example, platform/table names platform/os,
    // whose set already holds platform, and ends with itself and both of these.
    for (const auto& [lib, libs] : below) {
      // A library is in its own set, which permits includes of its own headers.
      std::set<std::string> all = {lib};
      for (const auto& l : libs) {
        all.insert(l);
        all.insert(out.at(l).begin(), out.at(l).end());
      }
      out[lib] = all;
    }
    return out;
  }();
  return allowed;
}

// The library a path under src/ belongs to: the longest listed folder holding it.
std::string libraryOf(const std::string& rel) {
  std::string best;
  bool found = false;
  for (const auto& [lib, _] : allowedIncludes()) {
    const std::string prefix = lib.empty() ? "" : lib + "/";
    // The file must lie directly in the listed folder: platform/table/table.h starts with
    // "platform/" too, but the further slash rules that folder out. The empty name has an empty
    // prefix and so takes only files at the top of src.
    const bool inside = rel.compare(0, prefix.size(), prefix) == 0 &&
                        rel.find('/', prefix.size()) == std::string::npos;
    if (inside && (!found || lib.size() > best.size())) best = lib, found = true;
  }
  // No library has the name "?", so a path in an unlisted folder is never in an allowed set.
  return found ? best : "?";
}

struct Violation {
  std::string file, include;
};

// Reads the sources as text, without following the includes, and returns each offending file
// relative to src with the include as written.
std::vector<Violation> upwardIncludes(const fs::path& src) {
  std::vector<Violation> out;
  // Only quoted includes are matched, so system headers in angle brackets are left alone. The
  // backslash before the last quote keeps the closing parenthesis and quote from ending the raw
  // string early.
  const std::regex include(R"(^\s*#\s*include\s+"([^"]+)\")");
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::string rel = fs::relative(entry.path(), src).generic_string();
    const std::string lib = libraryOf(rel);
    std::ifstream in(entry.path());
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
      if (!std::regex_search(line, m, include)) continue;
      const std::string target = libraryOf(m[1].str());
      // The test for "?" must come first, since at() throws for an unlisted name. Included paths
      // are resolved from src, so a bare "table.h" counts as a top-level file and is reported when
      // a lower library uses it.
      if (lib == "?" || !allowedIncludes().at(lib).count(target)) out.push_back({rel, m[1].str()});
    }
  }
  return out;
}

// Each violation adds its own failure without stopping, so one run lists them all.
TEST(Layering, NoSourceIncludesALayerAboveItsOwn) {
  for (const auto& v : upwardIncludes(fs::path(KV_SOURCE_DIR) / "src"))
    ADD_FAILURE() << v.file << " includes " << v.include;
}

// Guards against a scan that passes because it finds nothing. Both files also include one
// permitted header, which must not be reported; the named headers need not exist.
TEST(Layering, AnUpwardIncludeIsCaught) {
  kvtest::ScratchDir scratch("kv_layering");
  const fs::path dir = scratch.path();
  fs::create_directories(dir / "platform/table");
  fs::create_directories(dir / "codegen");
  std::ofstream(dir / "platform/table/bad.cpp") << "#include \"platform/os/os.h\"\n#include \"codegen/engine.h\"\n"
                                                   "#include \"shell/model/model.h\"\n#include \"designer/designer.h\"\n";
  std::ofstream(dir / "codegen/bad.h") << "#include \"platform/table/table.h\"\n#include \"sources/pickers.h\"\n";
  std::vector<std::string> found;
  for (const auto& v : upwardIncludes(dir)) found.push_back(v.file + " -> " + v.include);
  // Directory iteration has no fixed order, so the results are sorted before comparing.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"codegen/bad.h -> sources/pickers.h",
                                             "platform/table/bad.cpp -> codegen/engine.h",
                                             "platform/table/bad.cpp -> designer/designer.h",
                                             "platform/table/bad.cpp -> shell/model/model.h"}));
}

}  // namespace
