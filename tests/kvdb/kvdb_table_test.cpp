// kvdb's table commands run as a user runs them: create and index make the
// files, info describes them, list prints records as the runtime reads them,
// seek prints where the pointer stands; failures are one line and status 1.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "kvdb_run.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using kvtest::quote;
using kvtest::Result;

// Runs kvdb; stdout only unless the errors are asked for too.
Result kvdb(const std::string& args, bool withErrors = false) { return kvtest::kvdb(args, withErrors); }

// Gives the local calendar date as eight digits, the form in which info prints the last update; 16
// bytes hold them and the terminator.
std::string today() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
  return buf;
}

// One table of three records and three indexes over it serve the whole suite. Tests that need
// other bytes patch a copy (DEL, NUM), because record numbers, order and offsets in CUST.DBF are
// relied on throughout.
class KvdbTable : public ::testing::Test {
 protected:
  static inline std::unique_ptr<kvtest::ScratchDir> scratch;
  static inline fs::path dir;
  static void SetUpTestSuite() {
    scratch = std::make_unique<kvtest::ScratchDir>("kvdb_table");
    dir = scratch->path();
    // A header line, a memo with every escaped byte, blank number and date.
    std::ofstream(dir / "cust.csv") << "CUSTNO,NAME,AMOUNT,JOINED,ACTIVE,NOTES\n"
                                       "1000,Smith,10.5,19990102,T,\"a\\b\tc\r\nd\"\n"
                                       "1001,Jones,,,F,\n"
                                       "0999,Adams,-3,2024-05-17,Y,x\n";
    ASSERT_EQ(kvdb("create " + file("CUST.DBF") +
                   " \"CUSTNO C 4, NAME C 10, AMOUNT N 7 2, JOINED D, ACTIVE L, NOTES M\" " + file("cust.csv"))
                  .status,
              0);
    // Each entry is an index file and its key, split at the first blank: "BYNO.NTX CUSTNO" gives
    // the file BYNO.NTX and the key CUSTNO. The key goes to the shell unquoted, so it must stay a
    // plain word.
    for (const char* ix : {"BYNO.NTX CUSTNO", "AMT.NTX AMOUNT", "DAY.NTX JOINED"}) {
      std::string s = ix;
      ASSERT_EQ(kvdb("index " + file("CUST.DBF") + " " + file(s.substr(0, s.find(' '))) + " " + s.substr(s.find(' ') + 1))
                    .status,
                0);
    }
  }
  static void TearDownTestSuite() { scratch.reset(); }
  static std::string file(const std::string& name) { return quote((dir / name).string()); }
};

TEST_F(KvdbTable, InfoDescribesTableAndIndex) {
  Result r = kvdb("info " + file("CUST.DBF") + " " + file("BYNO.NTX"));
  EXPECT_EQ(r.status, 0);
  // 0x83 is the dBASE III version byte for a table with a memo file. The record length is the
  // deletion flag plus the field widths: 1 + 4 + 10 + 7 + 8 + 1 + 10 = 41, where NOTES takes 10
  // bytes for its block number, not for its text.
  EXPECT_EQ(r.out,
            "version\t0x83\n"
            "records\t3\n"
            "header length\t225\n"  // 32 + 6 descriptors of 32 + the terminator
            "record length\t41\n"
            "last update\t" + today() + "\n"
            "CUSTNO\tC\t4\t0\n"
            "NAME\tC\t10\t0\n"
            "AMOUNT\tN\t7\t2\n"
            "JOINED\tD\t8\t0\n"
            "ACTIVE\tL\t1\t0\n"
            "NOTES\tM\t10\t0\n"
            "key\tCUSTNO\n"
            "key size\t4\n"
            "unique\tF\n");
}

TEST_F(KvdbTable, ListPrintsRecordsInNaturalOrIndexOrder) {
  // The columns are record number, deletion flag, then the fields. Tab, CR, LF and backslash
  // inside the memo come out escaped, so a record stays on one line and its tabs still separate
  // columns.
  const std::string smith = "1\t \t1000\tSmith     \t  10.50\t19990102\tT\ta\\\\b\\tc\\r\\nd\n";
  // A blank number lists as 0.00, but a blank date stays eight spaces.
  const std::string jones = "2\t \t1001\tJones     \t   0.00\t        \tF\t\n";
  const std::string adams = "3\t \t0999\tAdams     \t  -3.00\t20240517\tT\tx\n";
  // The amounts sort as -3, 0, 10.5, with the blank one counting as zero. In the date index the
  // blank date comes first, so a limit of 2 leaves out Adams, whose date is the latest.
  struct Case { std::string args, out; } cases[] = {
      {file("CUST.DBF"), smith + jones + adams},
      {file("CUST.DBF") + " " + file("BYNO.NTX"), adams + smith + jones},
      {file("CUST.DBF") + " " + file("AMT.NTX"), adams + jones + smith},
      {file("CUST.DBF") + " " + file("DAY.NTX") + " --limit 2", jones + smith},
      {file("CUST.DBF") + " --limit 0", ""},
  };
  for (const auto& c : cases) {
    Result r = kvdb("list " + c.args);
    EXPECT_EQ(r.status, 0) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
}

TEST_F(KvdbTable, ListMarksDeletedRecords) {
  fs::copy_file(dir / "CUST.DBF", dir / "DEL.DBF", fs::copy_options::overwrite_existing);
  // The memo file must come along under the same base name, since the table has a memo field.
  fs::copy_file(dir / "CUST.DBT", dir / "DEL.DBT", fs::copy_options::overwrite_existing);
  {
    // Opening for both reading and writing keeps the contents; output alone would empty the file.
    // The inner block closes the stream, so the byte is on disk before kvdb runs.
    std::fstream f(dir / "DEL.DBF", std::ios::in | std::ios::out | std::ios::binary);
    // Records start after the 225-byte header and are 41 bytes long, so record 2 begins at 266,
    // and its first byte is the flag.
    f.seekp(225 + 41);  // record 2's deletion flag
    f.put('*');
  }
  Result r = kvdb("list " + file("DEL.DBF"));
  // The leading newline ties the match to the start of a line, and the next check shows that
  // record 1 kept its blank flag.
  EXPECT_NE(r.out.find("\n2\t*\t1001\t"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.rfind("1\t \t", 0), 0u);
}

// Each stored text is exactly 7 characters, the width of AMOUNT, so the patch fills the field and
// leaves JOINED after it intact. Negative zero is expected without its sign.
TEST_F(KvdbTable, ListShowsNumbersStoredOtherwiseAsTheirValue) {
  struct Case { const char* stored; const char* shown; } cases[] = {
      {"010.5  ", "  10.50"}, {"  -0.00", "   0.00"}, {" +10.50", "  10.50"}, {"   10.5", "  10.50"}};
  for (const auto& c : cases) {
    fs::copy_file(dir / "CUST.DBF", dir / "NUM.DBF", fs::copy_options::overwrite_existing);
    fs::copy_file(dir / "CUST.DBT", dir / "NUM.DBT", fs::copy_options::overwrite_existing);
    {
      std::fstream f(dir / "NUM.DBF", std::ios::in | std::ios::out | std::ios::binary);
      // Within the record AMOUNT follows the flag, CUSTNO and NAME: 1 + 4 + 10 = 15.
      f.seekp(225 + 15);  // record 1's AMOUNT
      f << c.stored;
    }
    Result r = kvdb("list " + file("NUM.DBF") + " --limit 1");
    EXPECT_EQ(r.out, std::string("1\t \t1000\tSmith     \t") + c.shown + "\t19990102\tT\ta\\\\b\\tc\\r\\nd\n")
        << c.stored;
  }
}

TEST_F(KvdbTable, SeekPrintsTheRecordThePointerStandsOn) {
  // With three records the phantom record is number 4. The key 7 lies between the amounts 0 and
  // 10.5, yet the answer is 4: a failed seek goes to the end, not to the next higher key. Dates
  // are given as year, month and day in eight digits.
  struct Case { const char* index; const char* key; const char* out; } cases[] = {
      {"BYNO.NTX", "1001", "2\tfound\n"},
      {"BYNO.NTX", "10", "1\tfound\n"},       // a text key matches as a prefix
      {"BYNO.NTX", "1002", "4\tnot found\n"},  // EOF: the phantom record
      {"AMT.NTX", "-3", "3\tfound\n"},
      {"AMT.NTX", "10.5", "1\tfound\n"},
      {"AMT.NTX", "7", "4\tnot found\n"},
      {"DAY.NTX", "20240517", "3\tfound\n"},
      {"DAY.NTX", "20240518", "4\tnot found\n"},
  };
  for (const auto& c : cases) {
    Result r = kvdb("seek " + file("CUST.DBF") + " " + file(c.index) + " " + c.key);
    EXPECT_EQ(r.status, 0) << c.index << " " << c.key;
    EXPECT_EQ(r.out, c.out) << c.index << " " << c.key;
  }
}

TEST_F(KvdbTable, SeekInAnIndexWhoseKeyNamesAnotherAlias) {
  // The key text is "ntx_char->v1"; the file ntx-char.dbf opens as NTX_CHAR.
  std::string real = std::string(KV_FIXTURES_DIR) + "/DBD-XBase/";
  if (!fs::exists(real + "ntx-char.ntx")) GTEST_SKIP() << "no real fixtures";
  std::string args = quote(real + "ntx-char.dbf") + " " + quote(real + "ntx-char.ntx");
  // The expected answer is taken from the first record in index order, so the test needs no
  // knowledge of the fixture's contents.
  Result first = kvdb("list " + args + " --limit 1");
  ASSERT_EQ(first.status, 0);
  std::string recno = first.out.substr(0, first.out.find('\t'));
  // The inner search finds the first tab and the outer one the second, so the text after it starts
  // with the first field. A line "1\t \t1000\tSmith" would leave "1000\tSmith".
  std::string key = first.out.substr(first.out.find('\t', first.out.find('\t') + 1) + 1);
  // Cuts at the first blank, tab or line end, which drops the field's padding and the later
  // columns; the shorter text still matches as a prefix.
  key = key.substr(0, key.find_first_of(" \t\n"));
  Result r = kvdb("seek " + args + " " + quote(key));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, recno + "\tfound\n");
}

TEST_F(KvdbTable, FailuresPrintOneLineAndExitOne) {
  // This index exists but holds only one repeated letter, so it tests bad contents, while NOPE.NTX
  // tests a missing file.
  std::ofstream(dir / "BAD.NTX") << std::string(1024, 'x');
  const std::string table = file("CUST.DBF");
  for (const std::string& args : {std::string("info ") + file("NOPE.DBF"),
                                  "list " + table + " " + file("BAD.NTX"),
                                  "seek " + table + " " + file("BYNO.NTX"),
                                  "seek " + table + " " + file("NOPE.NTX") + " 1",
                                  "list " + table + " --limit x",
                                  "create " + file("X.DBF") + " \"NAME Q 3\"",
                                  "create " + file("X.DBF") + " \"NAME C 3\" " + file("NOPE.CSV"),
                                  "index " + table + " " + file("X.NTX") + " \"NOSUCHFIELD\""}) {
    Result r = kvdb(args, true);
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args << ": " << r.out;
    // The second run discards stderr. Empty output here, after one line in the merged run, shows
    // that the message went to stderr.
    EXPECT_EQ(kvdb(args).out, "") << args << ": nothing on standard output";
  }
  // The index command with the unknown field must not leave a file behind.
  EXPECT_FALSE(fs::exists(dir / "X.NTX"));
}

// kvdb create never replaces a table by accident; with --force the old memo
// file goes too. CSV text is UTF-8 stored as code page 437, --raw keeps bytes.
class KvdbCreateOptions : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, and the process number keeps parallel
  // runs apart. Tests in one process share this path, so TearDown has to remove it for the next
  // one to start empty.
  fs::path dir = fs::temp_directory_path() / ("kvdb_create_" + std::to_string(getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string file(const std::string& name) const { return quote((dir / name).string()); }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
};

TEST_F(KvdbCreateOptions, AnExistingTableIsReplacedOnlyWithForceAndItsMemoFileGoes) {
  write("a.csv", "NAME,NOTES\nAnn,first\n");
  ASSERT_EQ(kvdb("create " + file("T.DBF") + " \"NAME C 5, NOTES M\" " + file("a.csv")).status, 0);
  ASSERT_TRUE(fs::exists(dir / "T.DBT"));

  Result refused = kvdb("create " + file("T.DBF") + " \"NAME C 5\"", true);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "kvdb create: " + (dir / "T.DBF").string() + " exists (--force replaces it)\n");
  EXPECT_EQ(kvdb("list " + file("T.DBF")).out, "1\t \tAnn  \tfirst\n");  // untouched

  // Any letter case counts as the same table.
  EXPECT_EQ(kvdb("create " + file("t.dbf") + " \"NAME C 5\"").status, 1);

  // The new table has no memo field, so a T.DBT left over would belong to nothing.
  ASSERT_EQ(kvdb("create " + file("T.DBF") + " \"NAME C 5\" --force").status, 0);
  EXPECT_EQ(kvdb("list " + file("T.DBF")).out, "");
  EXPECT_FALSE(fs::exists(dir / "T.DBT"));
}

TEST_F(KvdbCreateOptions, CsvIsReadAsUtf8AndStoredAsCodePage437) {
  // The file starts with a UTF-8 byte order mark. Record 1 must still be the data line, so neither
  // the mark nor the header line may be taken as data.
  write("u.csv", "\xEF\xBB\xBFNAME,NOTES\nJos\xC3\xA9,Sm\xC3\xB6rg\xC3\xA5sbord \xC2\xB1\xE2\x94\x80\n");
  ASSERT_EQ(kvdb("create " + file("U.DBF") + " \"NAME C 6, NOTES M\" " + file("u.csv")).status, 0);
  // An accented letter is two bytes in the CSV but one in the table, so the four letters of the
  // name get two blanks to fill the width of 6. With --utf8 the padding stays the same, though the
  // printed text has more bytes.
  EXPECT_EQ(kvdb("list " + file("U.DBF")).out, "1\t \tJos\x82  \tSm\x94rg\x86sbord \xF1\xC4\n");
  EXPECT_EQ(kvdb("list " + file("U.DBF") + " --utf8").out,
            "1\t \tJos\xC3\xA9  \tSm\xC3\xB6rg\xC3\xA5sbord \xC2\xB1\xE2\x94\x80\n");

  struct Case {
    const char* csv;
    const char* error;
  };
  for (const Case& c : {Case{"A,B\nx,\xE2\x80\x9Cq\xE2\x80\x9D\n", "line 2, column 3: U+201C has no code page 437 form"},
                        Case{"A,B\nab,c\xE9\n", "line 2, column 5: not UTF-8 text (--raw stores the bytes as they are)"},
                        Case{"A,B\n\"x\ny\",\xC3\n", "line 3, column 4: not UTF-8 text"}}) {
    write("bad.csv", c.csv);
    Result r = kvdb("create " + file("BAD.DBF") + " \"A C 3, B C 3\" " + file("bad.csv"), true);
    EXPECT_EQ(r.status, 1) << c.error;
    // Only the start of the message is compared, so a case may give a shortened text, as the last
    // one does.
    EXPECT_EQ(r.out.rfind("kvdb create: " + (dir / "bad.csv").string() + ": " + c.error, 0), 0u) << r.out;
    // A conversion error must leave no table, not even one holding the rows before it.
    EXPECT_FALSE(fs::exists(dir / "BAD.DBF")) << c.error;
  }

  // The same bytes that were refused above are accepted with --raw, and 0xE9 comes back
  // unconverted.
  write("raw.csv", "A,B\nab,c\xE9\n");
  ASSERT_EQ(kvdb("create " + file("RAW.DBF") + " \"A C 3, B C 3\" " + file("raw.csv") + " --raw").status, 0);
  EXPECT_EQ(kvdb("list " + file("RAW.DBF")).out, "1\t \tab \tc\xE9 \n");
}

}  // namespace
