// Differential test of the table engine: random tables and indexes made by the
// Clipper-compatible runtime are listed and sought by `kvdb`, and tables made by
// `kvdb create` and `kvdb index` are listed and sought by the runtime; both
// readers must give the same bytes. Reading never changes a table.
//
// KV_DIFF_TABLES and KV_DIFF_SEED choose the batch; the ordinary run uses a
// few tables and a fixed seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "refruntime.h"
#include "tablegen.h"

namespace kvdiff {
namespace {

namespace fs = std::filesystem;

long envNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

void writeText(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

std::string readBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Every file of a directory with its bytes, to show that reading changed none.
std::vector<std::pair<std::string, std::string>> snapshot(const std::string& dir) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& e : fs::directory_iterator(dir)) out.emplace_back(e.path().string(), readBytes(e.path().string()));
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> tabFields(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == '\t') out.emplace_back();
    else out.back() += c;
  }
  return out;
}

// The significant digits of a number's text, without sign, point and leading
// zeros; nothing when the text is not a number.
std::optional<std::string> significantDigits(const std::string& s) {
  std::string d;
  bool any = false;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      any = true;
      if (!d.empty() || c != '0') d += c;
    } else if (c != ' ' && c != '-' && c != '.') {
      return std::nullopt;
    }
  }
  if (!any) return std::nullopt;
  return d;
}

// Two fields agree when their bytes do, or when both are numbers of the same
// width and sign that agree to 15 significant digits: we carry 15,
// the runtime writes every digit of the binary value (allowed by name: "digits
// beyond the fifteenth").
bool sameField(const std::string& a, const std::string& b) {
  if (a == b) return true;
  const auto da = significantDigits(a), db = significantDigits(b);
  if (!da || !db || a.size() != b.size() || (a.find('-') == std::string::npos) != (b.find('-') == std::string::npos))
    return false;
  const double x = std::strtod(a.c_str(), nullptr), y = std::strtod(b.c_str(), nullptr);
  return std::max(da->size(), db->size()) > 15 && std::fabs(x - y) <= std::max(std::fabs(x), std::fabs(y)) * 1e-14;
}

bool sameLine(const std::string& a, const std::string& b) {
  const auto fa = tabFields(a), fb = tabFields(b);
  if (fa.size() != fb.size()) return false;
  for (size_t i = 0; i < fa.size(); ++i)
    if (!sameField(fa[i], fb[i])) return false;
  return true;
}

// The first line where two listings differ, or "" when they agree.
std::string firstDifference(const std::vector<std::string>& ours, const std::vector<std::string>& theirs) {
  for (size_t i = 0; i < std::max(ours.size(), theirs.size()); ++i) {
    const std::string a = i < ours.size() ? ours[i] : "(no line)";
    const std::string b = i < theirs.size() ? theirs[i] : "(no line)";
    if (!sameLine(a, b)) return "line " + std::to_string(i + 1) + "\n    ours:    " + a + "\n    runtime: " + b;
  }
  return "";
}

class TableFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!runtimeDir()) GTEST_SKIP() << kNoRuntime;
    reference_ = buildReference("fileref");
  }

  // The runtime's commands run in dir on upper-case names, which it keeps.
  std::vector<std::string> runtime(const std::string& dir, const std::string& args) {
    return outputLines("cd " + dir + " && " + reference_ + " " + args + " //GTCGI 2>&1");
  }
  std::vector<std::string> kvdb(const std::string& dir, const std::string& args) {
    return outputLines("cd " + dir + " && " + std::string(KV_BUILD_DIR) + "/kvdb " + args + " 2>&1");
  }

  // Lists in natural and every index order, and seeks every seek key, with both
  // readers; reports each difference under the table's name.
  void compareReaders(const std::string& dir, const TableDef& t, const std::string& what) {
    const auto before = snapshot(dir);
    EXPECT_EQ(firstDifference(kvdb(dir, "list T.DBF"), runtime(dir, "list T.DBF")), "") << what << ": natural order";
    for (const IndexDef& ix : t.indexes) {
      EXPECT_EQ(firstDifference(kvdb(dir, "list T.DBF " + ix.file), runtime(dir, "list T.DBF " + ix.file)), "")
          << what << ": order of " << ix.key;
      writeText(dir + "/KEYS.TXT", [&] {
        std::string s;
        for (const std::string& k : ix.seeks) s += k + "\n";
        return s;
      }());
      const std::vector<std::string> theirs = runtime(dir, "seek T.DBF " + ix.file + " KEYS.TXT");
      fs::remove(dir + "/KEYS.TXT");
      for (size_t k = 0; k < ix.seeks.size(); ++k) {
        const std::vector<std::string> ours = kvdb(dir, "seek T.DBF " + ix.file + " " + quote(ix.seeks[k]));
        EXPECT_EQ(ours.empty() ? "" : ours[0], k < theirs.size() ? theirs[k] : "(none)")
            << what << ": seek '" << ix.seeks[k] << "' in " << ix.key;
      }
    }
    EXPECT_TRUE(snapshot(dir) == before) << what << ": reading changed a file";
  }

  std::string reference_;
};

TEST_F(TableFiles, EachSideReadsWhatTheOtherWrote) {
  const long count = envNumber("KV_DIFF_TABLES", 6);
  const long seed = envNumber("KV_DIFF_SEED", 20261224);
  std::mt19937_64 rng(static_cast<uint64_t>(seed));
  for (long n = 1; n <= count && !HasFailure(); ++n) {
    const TableDef t = randomTable(rng);
    const std::string what = "table " + std::to_string(n) + " of seed " + std::to_string(seed) + " (" +
                             structureText(t) + ")";
    const std::string theirs = scratchDir() + "/runtime" + std::to_string(n);
    const std::string ours = scratchDir() + "/ours" + std::to_string(n);
    fs::create_directories(theirs);
    fs::create_directories(ours);

    writeText(theirs + "/STRUCT.TXT", structureLines(t));
    writeText(theirs + "/DATA.TXT", dataLines(t));
    writeText(theirs + "/KEYS.TXT", indexLines(t));
    const auto made = runtime(theirs, "make STRUCT.TXT DATA.TXT T.DBF KEYS.TXT");
    ASSERT_TRUE(made.empty()) << what << ": the runtime could not make the table: " << made[0];
    for (const char* f : {"STRUCT.TXT", "DATA.TXT", "KEYS.TXT"}) fs::remove(theirs + "/" + f);
    compareReaders(theirs, t, what + ", made by the runtime");

    writeText(ours + "/DATA.CSV", csvText(t));
    const auto created = kvdb(ours, "create T.DBF " + quote(structureText(t)) + " DATA.CSV");
    ASSERT_TRUE(created.empty()) << what << ": kvdb create: " << created[0];
    fs::remove(ours + "/DATA.CSV");
    for (const IndexDef& ix : t.indexes) {
      const auto indexed = kvdb(ours, "index T.DBF " + ix.file + " " + quote(ix.key));
      ASSERT_TRUE(indexed.empty()) << what << ": kvdb index " << ix.key << ": " << indexed[0];
    }
    compareReaders(ours, t, what + ", made by kvdb");
  }
}

}  // namespace
}  // namespace kvdiff
