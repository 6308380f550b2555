// An array window designed in the real designer and the program generated for
// it from each template, compiled with the Clipper-compatible compiler of the test
// tools and run beside it: both show the same rows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <tuple>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace {

using kv::e2e::TmuxSession;
namespace fs = std::filesystem;

const std::string kBinary = std::string(KV_BUILD_DIR) + "/kestrovane";
const std::string kDemo = std::string(KV_BUILD_DIR) + "/demo";
const fs::path kCompiler = fs::path(KV_SOURCE_DIR) / ".." / "shared" / "harbour" / "hbc";

struct ScratchDir {
  fs::path dir = fs::temp_directory_path() / ("kv-e2e-arrays-" + std::to_string(getpid()));
  ScratchDir() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(kDemo))
      if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
  }
  ~ScratchDir() { fs::remove_all(dir); }
};

// Rows top..bottom of the screen as the terminal shows them.
std::vector<std::string> region(const TmuxSession& s, int top, int bottom) {
  std::vector<std::string> screen = s.screen(), out;
  for (int r = top; r <= bottom && r < static_cast<int>(screen.size()); ++r) out.push_back(screen[r]);
  return out;
}

// The cells of a browse row between its column separators.
std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> out;
  const std::string bar = "\xE2\x94\x82";  // │ in UTF-8
  size_t from = 0;
  for (size_t at; (at = row.find(bar, from)) != std::string::npos; from = at + bar.size())
    out.push_back(row.substr(from, at - from));
  out.push_back(row.substr(from));
  return out;
}

std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

void defineElement(TmuxSession& s, const std::string& name, int typeDowns, const std::string& sample) {
  s.text(name);
  s.keys({"Enter", "Right"});
  if (typeDowns > 0) {
    s.keys({"Enter"});
    ASSERT_TRUE(s.waitFor("\xE2\x94\x82" "Date \xE2\x94\x82")) << s.dump();  // the type list
    for (int i = 0; i < typeDowns; ++i) s.keys({"Down"});
    s.keys({"Enter"});
    ASSERT_TRUE(s.waitGone("\xE2\x94\x82" "Date \xE2\x94\x82")) << s.dump();
  }
  s.keys({"Right"});
  if (!sample.empty()) {
    s.keys({"Enter"});
    s.text(sample);
    s.keys({"Enter"});
    ASSERT_TRUE(s.waitFor(sample)) << s.dump();
  }
}

// Generates the design from the template the letter picks, under the given file
// name ("" keeps the one proposed); MULTI.BRO's questions get a title and "No".
void generate(TmuxSession& s, const std::string& letter, const std::string& file) {
  s.keys({"F9", "G", "Enter"});
  ASSERT_TRUE(s.waitFor("SINGLE.BRO")) << s.dump();
  s.keys({letter, "Enter"});
  ASSERT_TRUE(s.waitFor("Generated Source File")) << s.dump();
  if (!file.empty()) {
    s.keys({"C-y"});
    s.text(file);
  }
  s.keys({"Enter"});
  if (letter == "M") {
    ASSERT_TRUE(s.waitFor("Program title")) << s.dump();
    s.text("Order lines");
    s.keys({"Enter"});
    ASSERT_TRUE(s.waitFor("Confirm before leaving the program?")) << s.dump();
    s.keys({"Right", "Enter"});
  }
  ASSERT_TRUE(s.waitFor("Source generated")) << s.dump();
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitGone("Source generated")) << s.dump();
}

// Compiles NAME.PRG in the directory and returns the rows of the box it shows.
std::vector<std::string> runProgram(const fs::path& dir, const std::string& name) {
  const std::string built = kv::e2e::run("cd '" + dir.string() + "' && '" + kCompiler.string() + "' " + name +
                                         ".PRG -o./" + name + " 2>&1");
  EXPECT_TRUE(fs::exists(dir / name)) << built;
  if (!fs::exists(dir / name)) return {};
  TmuxSession program("./" + name, dir.string());
  EXPECT_TRUE(program.waitFor("AB12")) << program.dump();
  std::vector<std::string> shown = region(program, 5, 20);
  program.keys({"Escape"});
  return shown;
}

// The program's rows against the preview's, cell by cell.
void expectSameRows(const std::vector<std::string>& preview, const std::vector<std::string>& shown) {
  ASSERT_EQ(shown.size(), preview.size());
  for (size_t r = 0; r < preview.size(); ++r) {
    const auto want = cells(preview[r]), got = cells(shown[r]);
    ASSERT_EQ(got.size(), want.size()) << "row " << r + 5 << "\n" << preview[r] << "\n" << shown[r];
    for (size_t c = 0; c < want.size(); ++c) {
      // That runtime centres a logical one column further left than Clipper does.
      if (trim(want[c]) == "T") EXPECT_EQ(trim(got[c]), "T") << "row " << r + 5;
      else EXPECT_EQ(got[c], want[c]) << "row " << r + 5 << " cell " << c;
    }
  }
}

TEST(ArraysE2E, TheGeneratedProgramShowsTheRowsOfThePreview) {
  if (!fs::exists(kCompiler)) GTEST_SKIP() << "no compiler for generated programs at " << kCompiler;
  ScratchDir scratch;
  TmuxSession s(kBinary, scratch.dir.string());
  ASSERT_TRUE(s.waitFor("Kestrovane v1.2")) << s.dump();
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitFor("<Array>")) << s.dump();
  s.keys({"Enter"});
  ASSERT_TRUE(s.waitFor("Array Setup")) << s.dump();

  // Code "AB12"; then Down on the last element appends the next one each time.
  s.keys({"Enter"});
  defineElement(s, "Code", 0, "AB12");
  for (const auto& [name, downs, sample] : std::vector<std::tuple<std::string, int, std::string>>{
           {"Qty", 2, "12.5"}, {"Due", 3, ""}, {"Paid", 1, ""}}) {
    s.keys({"Down"});
    defineElement(s, name, downs, sample);
  }
  s.keys({"Escape"});
  ASSERT_TRUE(s.waitGone("Array Setup")) << s.dump();
  ASSERT_TRUE(s.waitFor(" Generation ")) << s.dump();
  s.keys({"Escape"});
  ASSERT_TRUE(s.waitGone(" Generation ")) << s.dump();
  const std::vector<std::string> preview = region(s, 5, 20);
  EXPECT_NE(preview[1].find("Code"), std::string::npos) << s.dump();

  generate(s, "S", "");
  generate(s, "M", "ARRMULTI.PRG");
  s.keys({"Escape"});
  ASSERT_TRUE(s.waitFor("Quit Kestrovane?")) << s.dump();
  s.keys({"y"});
  ASSERT_EQ(s.waitExit(), 0) << s.dump();

  for (const char* program : {"ARRAYBRO", "ARRMULTI"}) {
    SCOPED_TRACE(program);
    expectSameRows(preview, runProgram(scratch.dir, program));
  }
}

}  // namespace
