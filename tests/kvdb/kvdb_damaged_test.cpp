// Damaged or mismatched files given to kvdb: each one ends in one line on
// stderr naming the file and what is wrong, and exit status 1, never in an
// answer drawn from the damage. The damage is made here, byte by byte.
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
using kvtest::Result;

uint32_t u32At(const fs::path& p, std::streamoff at) {
  std::ifstream f(p, std::ios::binary);
  f.seekg(at);
  unsigned char b[4] = {};
  f.read(reinterpret_cast<char*>(b), 4);
  return b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24;
}

uint16_t u16At(const fs::path& p, std::streamoff at) { return uint16_t(u32At(p, at) & 0xFFFF); }

void patch(const fs::path& p, std::streamoff at, const std::string& bytes) {
  std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(at);
  f.write(bytes.data(), std::streamsize(bytes.size()));
}

class KvdbDamaged : public ::testing::Test {
 protected:
  static inline fs::path dir;
  static void SetUpTestSuite() {
    dir = fs::temp_directory_path() / ("kvdb_damaged_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream many(dir / "many.csv");
    for (int i = 0; i < 500; ++i) many << "K" << 1000 + i << ",memo " << i << "\n";
    many.close();
    std::ofstream(dir / "num.csv") << "1000\n1001\n";
    std::ofstream(dir / "names.csv") << "K1000\nK1001\n";
    ASSERT_EQ(kvdb(file("create A.DBF") + " \"NAME C 10, NOTES M\" " + file("many.csv")).status, 0);
    ASSERT_EQ(kvdb(file("index A.DBF") + " " + file("A.NTX") + " NAME").status, 0);
    ASSERT_EQ(kvdb(file("create B.DBF") + " \"NAME N 10\" " + file("num.csv")).status, 0);
    ASSERT_EQ(kvdb(file("create W.DBF") + " \"NAME C 12\" " + file("names.csv")).status, 0);
  }
  static void TearDownTestSuite() { fs::remove_all(dir); }
  // "create X.DBF" -> "create '<dir>/X.DBF'"; a bare name -> its quoted path.
  static std::string file(const std::string& words) {
    auto space = words.find(' ');
    if (space == std::string::npos) return quote((dir / words).string());
    return words.substr(0, space) + " " + quote((dir / words.substr(space + 1)).string());
  }
  // A copy of A.DBF/A.DBT/A.NTX under another base name, to damage.
  static void copyA(const std::string& base) {
    for (const char* ext : {".DBF", ".DBT", ".NTX"})
      fs::copy_file(dir / (std::string("A") + ext), dir / (base + ext), fs::copy_options::overwrite_existing);
  }
};

TEST_F(KvdbDamaged, SoundFilesStillAnswer) {
  Result r = kvdb("seek " + file("A.DBF") + " " + file("A.NTX") + " K1450");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "451\tfound\n");
}

TEST_F(KvdbDamaged, EachDamageIsOneLineNamingTheFileAndExitOne) {
  // A branch page with one child pointer zeroed (its keys would vanish).
  copyA("ZC");
  uint32_t root = u32At(dir / "ZC.NTX", 4);
  ASSERT_GT(u16At(dir / "ZC.NTX", root), 2) << "the root must be a branch page";
  patch(dir / "ZC.NTX", root + u16At(dir / "ZC.NTX", root + 2 + 2 * 3), std::string(4, '\0'));
  // Memo fields holding something other than a block number.
  copyA("MX");
  patch(dir / "MX.DBF", 32 * 3 + 1 + 1 + 10, "       1x2");
  copyA("MN");
  patch(dir / "MN.DBF", 32 * 3 + 1 + 1 + 10, "        -1");
  // An index key that asks for its own type twice, read from the file.
  copyA("TY");
  patch(dir / "TY.NTX", 22, std::string("c := 'TYPE(c)+TYPE(c)', TYPE(c)") + '\0');

  struct Case {
    std::string args, file, why;
  } cases[] = {
      {"list " + file("ZC.DBF") + " " + file("ZC.NTX"), "ZC.NTX", "lacks a child page"},
      {"seek " + file("ZC.DBF") + " " + file("ZC.NTX") + " K1499", "ZC.NTX", "lacks a child page"},
      {"list " + file("MX.DBF"), "MX.DBF", "memo field of record 1 holds no block number"},
      {"list " + file("MN.DBF"), "MN.DBF", "memo field of record 1 holds no block number"},
      {"seek " + file("B.DBF") + " " + file("A.NTX") + " 1000", "A.NTX",
       "key NAME does not fit table B.DBF: it gives a number, the index holds text"},
      {"list " + file("B.DBF") + " " + file("A.NTX"), "A.NTX", "does not fit table B"},
      {"seek " + file("W.DBF") + " " + file("A.NTX") + " K1000", "A.NTX",
       "it gives a text of length 12, the index's keys have 10"},
      {"info " + file("W.DBF") + " " + file("A.NTX"), "A.NTX", "does not fit table W"},
      {"list " + file("TY.DBF") + " " + file("TY.NTX"), "TY.NTX", "Expression too complex"},
      {"eval \"c := 'TYPE(c)+TYPE(c)', TYPE(c)\"", "", "error: Expression too complex"},
  };
  for (const auto& c : cases) {
    Result r = kvdb(c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_NE(r.out.find(c.file + ": "), std::string::npos) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.why), std::string::npos) << c.args << "\n" << r.out;
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
  }
}

}  // namespace
