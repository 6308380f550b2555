// kvdb's output to a terminal shows escape sequences stored in a table (data,
// memos, field names) as visible text; to a pipe it stays byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kvdb_run.h"

namespace {

namespace fs = std::filesystem;
using kvtest::kvdb;
using kvtest::quote;

// Runs kvdb with its standard output and error on a terminal (a pseudo-terminal
// made by script(1)); what the terminal received, with its CR LF line ends.
std::string onTerminal(const std::string& args) {
  std::string cmd = "script -qec " + quote(std::string(KV_BUILD_DIR) + "/kvdb " + args) + " /dev/null";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  pclose(p);
  return out;
}

class KvdbOutput : public ::testing::Test {
 protected:
  static inline fs::path dir;
  static void SetUpTestSuite() {
    dir = fs::temp_directory_path() / ("kvdb_output_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "esc.csv") << "\"\x1b]0;owned\x07\",\"\x1b[2J\x9b" "1m\x7f\"\n";
    ASSERT_EQ(kvdb("create " + table() + " \"NAME C 12, NOTES M\" " + quote((dir / "esc.csv").string())).status, 0);
    ASSERT_EQ(kvdb("index " + table() + " " + quote((dir / "ESC.NTX").string()) + " NAME").status, 0);
    std::fstream f(dir / "ESC.DBF", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(32);
    f.write("\x1b[2J\0", 5);  // the first field's name clears the screen
    std::fstream x(dir / "ESC.NTX", std::ios::in | std::ios::out | std::ios::binary);
    x.seekp(22);
    x.write("\x1b]0;owned\x07\0", 12);  // so does the index's key text, in the error message
  }
  static void TearDownTestSuite() { fs::remove_all(dir); }
  static std::string table() { return quote((dir / "ESC.DBF").string()); }
};

TEST_F(KvdbOutput, ControlBytesAreVisibleOnATerminal) {
  struct Case {
    std::string args, shown;
  } cases[] = {
      {"list " + table(), "1\t \t^[]0;owned^G  \t^[[2J\xC2\xA2" "1m^?\r\n"},
      {"info " + table(), "^[[2J\tC\t12\t0\r\n"},
      {"eval \"CHR(27) + '[2J' + CHR(0)\"", "C\t^[[2J^@\r\n"},
      {"eval \"CHR(27) + 1\"", "error: Argument error\r\n"},
      {"list " + table() + " " + quote((dir / "ESC.NTX").string()), "ESC.NTX: key expression '^[]0;owned^G'"},
  };
  for (const auto& c : cases) {
    std::string out = onTerminal(c.args);
    EXPECT_NE(out.find(c.shown), std::string::npos) << c.args << "\n" << out;
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << c.args << "\n" << out;
  }
}

TEST_F(KvdbOutput, PipesGetTheStoredBytes) {
  EXPECT_EQ(kvdb("list " + table(), false).out, "1\t \t\x1b]0;owned\x07  \t\x1b[2J\x9b" "1m\x7f\n");
  EXPECT_NE(kvdb("info " + table(), false).out.find("\n\x1b[2J\tC\t12\t0\n"), std::string::npos);
  EXPECT_EQ(kvdb("eval \"CHR(27) + '[2J'\"", false).out, "C\t\x1b[2J\n");
}

}  // namespace
