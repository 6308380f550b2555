// Directory prefixes, reading and writing KESTROV.CFG, and the configuration screen.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "persist/config.h"
#include "persist/config_internal.h"
#include "platform/console/keys.h"
#include "platform/console/memory_terminal.h"
#include "platform/table/table.h"
#include "shell/model/display.h"
#include "support/recording_terminal.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;
using namespace kv;
using kv::persist::GETPATH;
using kv::persist::READCONFIG;
using kv::persist::setStoredPath;
using kv::persist::storedPath;

namespace {

// Reads in binary mode, so the checks below see the bytes exactly as stored. A file that cannot be
// opened gives an empty string rather than an error.
std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces whatever the file held. The stream closes when the function returns, so the bytes are
// on disk before the next READCONFIG opens the file.
void writeBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// A configuration-like table made with the engine, records in the given order.
void makeConfig(const std::string& file, const std::vector<std::pair<std::string, std::string>>& recs,
                std::vector<FieldSpec> fields = {{"EXT", 'C', 6, 0}, {"PATHNAME", 'C', 50, 0}}) {
  // The values go in by field position, so the same code can build a table whose two fields have
  // other names. The area is closed at the end; otherwise the table would still be open when the
  // test reads the file or builds another one.
  DBCREATE(file, fields);
  DBUSEAREA(true, "", file, "MAKECFG", false, false);
  for (const auto& [k, v] : recs) {
    DBAPPEND();
    FIELDPUT(1, Value::str(k));
    FIELDPUT(2, Value::str(v));
  }
  DBCLOSEARE();
}

// True when the system Python can import the module; its output is discarded and only the exit
// status counts.
bool havePythonDbf() {
  return std::system("/usr/bin/python3 -c 'import dbf' >/dev/null 2>&1") == 0;
}

// Each test starts with no stored directories, no path variables in the environment and an empty
// current directory. The last matters because KESTROV.CFG is read and written by its bare name.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    term_ = &kvtest::installRecordingTerminal();
    model::KVISCOLOR(true);
    resetTables();
    persist::resetConfig();
    // An environment variable takes precedence over the stored value in GETPATH, so one inherited
    // from the user's shell would change the results.
    for (const char* k : persist::kPathKeys) unsetenv(k);
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    // TearDown runs before the members are destroyed, so the process has left the scratch
    // directory by the time scratch_ goes away.
    fs::current_path(old_);
    for (const char* k : persist::kPathKeys) unsetenv(k);
    resetTables();
    persist::resetConfig();
  }
  // Runs fn until it blocks for a key that was not scripted; the screen is then
  // the one the user sees while the program waits.
  template <class F>
  void runUntilIdle(F fn) {
    // A function that returns normally fails here, because then it never waited for a key.
    EXPECT_THROW(fn(), console::KeysExhausted);
  }
  kvtest::RecordingTerminal* term_ = nullptr;
  fs::path old_;
  // Must be declared before dir_, which is initialised from it.
  kvtest::ScratchDir scratch_{"kv_config"};
  const fs::path dir_ = scratch_.path();
};

TEST_F(ConfigTest, StoredValuesMapToPrefixesOfThisFileSystem) {
  struct Case {
    const char* stored;
    const char* prefix;
  } cases[] = {
      {"", ""},
      {"C:\\DATA", "/DATA/"},
      {"C:\\DATA\\", "/DATA/"},
      {"D:", ""},
      {"C:TABLES", "TABLES/"},
      {"\\IDX", "/IDX/"},
      {"DATA", "DATA/"},
      {"..\\SHARED\\TABLES", "../SHARED/TABLES/"},
      {"/srv/kv/data/", "/srv/kv/data/"},
  };
  for (const Case& c : cases) {
    setStoredPath("KV_DBF", c.stored);
    EXPECT_EQ(GETPATH("KV_DBF"), c.prefix) << "stored " << c.stored;
  }
  // A key that is neither stored nor in the environment gives the empty prefix.
  EXPECT_EQ(GETPATH("KV_XYZ"), "");
}

TEST_F(ConfigTest, EnvironmentOverridesStoredValueUnlessBlank) {
  setStoredPath("KV_NTX", "C:\\INDEXES");
  setenv("KV_NTX", "\\IDX", 1);
  EXPECT_EQ(GETPATH("KV_NTX"), "/IDX/");
  EXPECT_EQ(storedPath("KV_NTX"), "C:\\INDEXES");  // the screen still shows this one
  // A value of blanks alone counts as unset, so the stored directory applies again.
  setenv("KV_NTX", "   ", 1);
  EXPECT_EQ(GETPATH("KV_NTX"), "/INDEXES/");
  setenv("KV_XYZ", "ignored", 1);
  EXPECT_EQ(GETPATH("KV_XYZ"), "ignored/");  // a variable of any name is honoured
  unsetenv("KV_XYZ");
}

TEST_F(ConfigTest, UpperCaseDirectoryFindsExistingDirectoryOfOtherCase) {
  fs::create_directories(dir_ / "Demo" / "tables");
  setStoredPath("KV_DBF", "DEMO\\TABLES");
  EXPECT_EQ(GETPATH("KV_DBF"), "Demo/tables/");
  // Demo exists but has no such subdirectory. The prefix then keeps the stored spelling
  // throughout, including the part that could have been matched.
  setStoredPath("KV_DBF", "DEMO\\MISSING");
  EXPECT_EQ(GETPATH("KV_DBF"), "DEMO/MISSING/");
}

TEST_F(ConfigTest, WrittenFileHasTheFiveRecordsInKeyOrder) {
  const std::string fifty(50, 'X');
  setStoredPath("KV_DBF", "C:\\DATA\\");
  setStoredPath("KV_BRO", fifty);
  setStoredPath("KV_PRG", "OUT");
  ASSERT_TRUE(persist::WRITECONFI());
  const std::string b = readBytes("KESTROV.CFG");
  // The header takes 32 bytes, two field descriptors 32 each and the terminator 1, which makes 97.
  // A record is 1 byte of deletion mark plus 6 plus 50, so 57. With five records and the end mark
  // the file has 383 bytes.
  ASSERT_EQ(b.size(), 97u + 5 * 57 + 1);
  EXPECT_EQ(b[0], 0x03);
  // Little-endian header numbers: 5 records, header length 0x61 = 97, record length 0x39 = 57. The
  // explicit length is needed because the literal contains zero bytes.
  EXPECT_EQ(std::string(b.data() + 4, 8), std::string("\x05\0\0\0\x61\0\x39\0", 8));
  EXPECT_EQ(b.substr(32, 11), std::string("EXT\0\0\0\0\0\0\0\0", 11));
  EXPECT_EQ(b[43], 'C');
  EXPECT_EQ(b[48], 6);
  EXPECT_EQ(b.substr(64, 11), std::string("PATHNAME\0\0\0", 11));
  EXPECT_EQ(b[80], 50);
  EXPECT_EQ(b[96], 0x0D);
  EXPECT_EQ(b.back(), 0x1A);
  // Record i starts at 97 + 57 * i, so record 1 starts at byte 154. The leading blank in each
  // expected text is the mark of a record that is not deleted.
  auto rec = [&](int i) { return b.substr(97 + 57 * i, 57); };
  EXPECT_EQ(rec(0), " KV_DBFC:\\DATA\\" + std::string(42, ' '));
  EXPECT_EQ(rec(1), " KV_NTX" + std::string(50, ' '));
  EXPECT_EQ(rec(2), " KV_BRO" + fifty);
  EXPECT_EQ(rec(3), " KV_KSV" + std::string(50, ' '));
  EXPECT_EQ(rec(4), " KV_PRGOUT" + std::string(47, ' '));

  // Forgetting the values first makes sure that the ones checked below come from the file.
  persist::resetConfig();
  READCONFIG();
  EXPECT_EQ(storedPath("KV_DBF"), "C:\\DATA\\");
  EXPECT_EQ(storedPath("KV_BRO"), fifty);
  EXPECT_EQ(storedPath("KV_PRG"), "OUT");
}

TEST_F(ConfigTest, RecordsInAnyOrderAndNumberLoadTheSameValues) {
  makeConfig("KESTROV.CFG", {{"KV_NTX", "\\IDX"},
                             {"XX_YYY", "\\NOWHERE"},
                             {"KV_DBF", "\\OLD"},
                             {"KV_DBF", "\\DATA"},
                             {"kv_ksv", "\\LOWER"}});
  setStoredPath("KV_PRG", "KEPT");
  // Reading opens the file as a table, yet the caller's work area must be selected again
  // afterwards and no table may stay open in it.
  const int area = SELECT();
  READCONFIG();
  EXPECT_EQ(storedPath("KV_DBF"), "\\DATA");  // the later record wins
  EXPECT_EQ(storedPath("KV_NTX"), "\\IDX");
  EXPECT_EQ(storedPath("KV_KSV"), "");  // keys compare exactly
  EXPECT_EQ(storedPath("KV_PRG"), "KEPT");  // a key the file lacks keeps its value
  EXPECT_EQ(SELECT(), area);
  EXPECT_EQ(ALIAS(), "");
}

TEST_F(ConfigTest, LowerCaseFileNameIsFoundAndReplacedNotDuplicated) {
  makeConfig("kestrov.cfg", {{"KV_DBF", "TABLES"}});
  READCONFIG();
  EXPECT_EQ(storedPath("KV_DBF"), "TABLES");
  // The write has to reuse the name found on disk. On a case-sensitive file system a second file
  // would otherwise appear, and later reads would have two candidates.
  ASSERT_TRUE(persist::WRITECONFI());
  EXPECT_TRUE(fs::exists("kestrov.cfg"));
  EXPECT_FALSE(fs::exists("KESTROV.CFG"));
}

TEST_F(ConfigTest, MissingFileChangesNothing) {
  setStoredPath("KV_DBF", "KEEP");
  READCONFIG();
  EXPECT_EQ(storedPath("KV_DBF"), "KEEP");
  EXPECT_EQ(term_->frames(), 0);  // no alert either
}

TEST_F(ConfigTest, UnusableFilesGiveAnAlertAndKeepTheValues) {
  makeConfig("good.dbf", {{"KV_DBF", "NEW"}});
  const std::string good = readBytes("good.dbf");
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"not a table", "this is not a table\n"},
      {"truncated header", good.substr(0, 40)},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    writeBytes("KESTROV.CFG", c.bytes);
    setStoredPath("KV_DBF", "KEEP");
    const int area = SELECT();
    // Clearing the log keeps the message of the previous case from satisfying the check for this
    // one.
    term_->clearLog();
    // The alert waits for a key, and a wait with nothing scripted throws. That no key is left
    // afterwards shows that the alert really took this one.
    term_->pushKeys({console::K_ENTER});
    READCONFIG();
    EXPECT_TRUE(term_->wasShown("Unable to read KESTROV.CFG")) << c.what;
    EXPECT_EQ(term_->keysLeft(), 0u) << c.what;
    EXPECT_EQ(storedPath("KV_DBF"), "KEEP") << c.what;
    EXPECT_EQ(SELECT(), area) << c.what;
  }
  fs::remove("KESTROV.CFG");
  // A sound table with the right types and widths but other field names: it opens, so the message
  // is a different one.
  makeConfig("KESTROV.CFG", {{"KV_DBF", "NEW"}}, {{"KEY", 'C', 6, 0}, {"DIR", 'C', 50, 0}});
  term_->pushKeys({console::K_ENTER});
  READCONFIG();
  EXPECT_TRUE(term_->wasShown("KESTROV.CFG has no character fields EXT and PATHNAME"));
  EXPECT_EQ(storedPath("KV_DBF"), "KEEP");
}

TEST_F(ConfigTest, FailedWriteIsReportedAndLeavesTheOldFile) {
  fs::create_directory("KESTROV.CFG");  // cannot be replaced by a file
  // The entry makes the directory non-empty, so neither a rename over it nor a plain remove can
  // clear the way for the new file.
  writeBytes("KESTROV.CFG/keep", "x");
  term_->pushKeys({console::K_ENTER});
  EXPECT_FALSE(persist::WRITECONFI());
  EXPECT_TRUE(term_->wasShown("Unable to write KESTROV.CFG"));
  EXPECT_TRUE(fs::exists("KESTROV.CFG/keep"));
  EXPECT_EQ(term_->keysLeft(), 0u);  // the alert took the key
}

TEST_F(ConfigTest, FileSizeLimitIsReportedAndLeavesTheOldFileAndNoTemporary) {
  persist::setStoredPath("KV_DBF", "/old/");
  ASSERT_TRUE(persist::WRITECONFI());
  const std::string old = readBytes("KESTROV.CFG");
  // Same length as the old value, so only the content can tell an old file from a new one.
  persist::setStoredPath("KV_DBF", "/new/");
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // The complete file needs 383 bytes, so the write fails part of the way through. Only the soft
  // limit is lowered, which lets the process raise it again without privileges. Crossing the limit
  // also raises SIGXFSZ, whose default action ends the process; the checks below are reached only
  // if that signal is caught or ignored.
  small.rlim_cur = 256;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  term_->pushKeys({console::K_ENTER});
  EXPECT_FALSE(persist::WRITECONFI());
  // Restored before any check, since the limit applies to every file this process writes,
  // including a redirected test report.
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_TRUE(term_->wasShown("Unable to write KESTROV.CFG"));
  EXPECT_EQ(readBytes("KESTROV.CFG"), old);
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(".")) ++files;
  EXPECT_EQ(files, 1) << "no temporary file is left";
}

TEST_F(ConfigTest, PythonDbfReadsOurFileAndWeReadItsFile) {
  if (!havePythonDbf()) GTEST_SKIP() << "python3-dbf is not installed";
  setStoredPath("KV_DBF", "C:\\DATA");
  setStoredPath("KV_PRG", std::string(50, 'P'));
  ASSERT_TRUE(persist::WRITECONFI());
  fs::copy_file("KESTROV.CFG", "COPY.DBF");  // the library insists on a .dbf name
  const std::string read =
      "/usr/bin/python3 -c \"import dbf\n"
      "t = dbf.Table('COPY.DBF'); t.open()\n"
      "print(t.field_names)\n"
      "for r in t: print(repr(r.ext.rstrip()), repr(r.pathname.rstrip()))\" > out.txt";
  ASSERT_EQ(std::system(read.c_str()), 0);
  // Python's repr doubles the backslash and the C++ literal doubles it again, so four in the
  // source stand for one in the value. Keys without a directory read back as empty text.
  EXPECT_EQ(readBytes("out.txt"),
            "['ext', 'pathname']\n'KV_DBF' 'C:\\\\DATA'\n'KV_NTX' ''\n'KV_BRO' ''\n"
            "'KV_KSV' ''\n'KV_PRG' '" + std::string(50, 'P') + "'\n");

  fs::remove("KESTROV.CFG");
  // A script file avoids a layer of shell quoting. It appends only two of the five keys, and not
  // in our order, which READCONFIG has to accept.
  writeBytes("make.py",
             "import dbf\n"
             "t = dbf.Table('PYCFG.DBF', 'EXT C(6); PATHNAME C(50)', codepage='cp437')\n"
             "t.open(dbf.READ_WRITE)\n"
             "t.append(('KV_PRG', 'C:\\\\OUT\\\\'))\n"
             "t.append(('KV_DBF', 'D:'))\n"
             "t.close()\n");
  const std::string write = "/usr/bin/python3 make.py";
  ASSERT_EQ(std::system(write.c_str()), 0);
  fs::rename("PYCFG.DBF", "KESTROV.CFG");
  persist::resetConfig();
  READCONFIG();
  EXPECT_EQ(storedPath("KV_PRG"), "C:\\OUT\\");
  EXPECT_EQ(storedPath("KV_DBF"), "D:");
  EXPECT_EQ(GETPATH("KV_PRG"), "/OUT/");
}

// ---- the configuration screen -------------------------------------------

TEST_F(ConfigTest, ScreenShowsTheFormAsLaidOut) {
  setStoredPath("KV_NTX", "\\IDX");
  // No key is scripted, so the form is drawn and CONFIG stops at its first wait, leaving the
  // screen up for the checks.
  runUntilIdle([] { persist::CONFIG(); });
  const console::Attr box = *console::parseColor("W+/RB");
  EXPECT_EQ(term_->text(5, 10, 65).substr(0, 2), "\xDA\xC4");
  // The literal is split after \xC4 because the C of CTRL is a hex digit and would be taken into
  // the escape.
  EXPECT_EQ(term_->text(22, 10, 65).substr(0, 39), "\xC0\xC4" "CTRL-W = Save Changes   ESC = Abort\xC4\xC4");
  EXPECT_EQ(term_->attr(22, 12), box);
  const char* labels[] = {"Database Directory (*.DBF)", "Index Directory (*.NTX)",
                          "Template Directory (*.BRO)", "Kestrovane Save Directory (*.KSV)",
                          "Generated Code Directory (*.PRG)"};
  // Labels stand on rows 7, 10, 13, 16 and 19, each with its entry field on the row below. The
  // index directory is the second, so its value is on row 11, in the 50 columns from 12 to 61.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(term_->text(7 + 3 * i, 12, 12 + static_cast<int>(strlen(labels[i])) - 1), labels[i]);
    EXPECT_EQ(term_->attr(7 + 3 * i, 12), box);
  }
  EXPECT_EQ(term_->text(11, 12, 61), "\\IDX" + std::string(46, ' '));
  EXPECT_EQ(term_->text(5, 66), std::string(14, ' '));  // nothing right of the box
}

TEST_F(ConfigTest, MonochromeScreenUsesMonochromeColours) {
  model::KVISCOLOR(false);
  runUntilIdle([] { persist::CONFIG(); });
  EXPECT_EQ(term_->attr(7, 12), *console::parseColor("W/N"));
}

// Moving off a field stores its value at once, while Esc discards only the field being edited. The
// screen that was there before the form must come back as well.
TEST_F(ConfigTest, EscAfterLeavingAFieldKeepsThatEditAndWritesNothing) {
  setStoredPath("KV_NTX", "OLD");
  term_->type("c:\\data");
  term_->pushKeys({console::K_DOWN});
  term_->type("x");  // typed into the index field, then abandoned
  term_->pushKeys({console::K_ESC});
  const std::string before = console::dumpScreen();
  persist::CONFIG();
  EXPECT_EQ(storedPath("KV_DBF"), "C:\\DATA");  // upper case, first key cleared the field
  EXPECT_EQ(storedPath("KV_NTX"), "OLD");
  EXPECT_FALSE(fs::exists("KESTROV.CFG"));
  EXPECT_EQ(term_->keysLeft(), 0u);
  EXPECT_EQ(console::dumpScreen(), before);
}

TEST_F(ConfigTest, CtrlWAsksAndYesWritesTheFile) {
  // Two steps down from the database field reach the template directory, KV_BRO.
  term_->pushKeys({console::K_DOWN, console::K_DOWN});
  term_->type("templates");
  term_->pushKeys({console::K_CTRL_W, console::K_ENTER});  // Enter on "Yes"
  persist::CONFIG();
  EXPECT_EQ(storedPath("KV_BRO"), "TEMPLATES");
  persist::resetConfig();
  READCONFIG();
  EXPECT_EQ(storedPath("KV_BRO"), "TEMPLATES");
}

TEST_F(ConfigTest, LeavingWithPgDnOrPgUpAsksBeforeWriting) {
  term_->type("tables");
  term_->pushKeys({console::K_PGDN, console::K_ESC});
  persist::CONFIG();
  EXPECT_TRUE(term_->wasShown("Write changes to disk?"));
  EXPECT_FALSE(fs::exists("KESTROV.CFG"));  // Esc in the question counts as "No"
}

TEST_F(ConfigTest, AnswerNoKeepsTheValuesForThisRunOnly) {
  for (int leave : {console::K_PGDN, console::K_PGUP, console::K_CTRL_W}) {
    // Without this, TABLES stored by the previous pass would satisfy the check even if the current
    // edit were lost.
    persist::resetConfig();
    term_->type("tables");
    // Right moves from "Yes", where the question starts, to "No".
    term_->pushKeys({leave, console::K_RIGHT, console::K_ENTER});  // "No"
    persist::CONFIG();
    EXPECT_EQ(storedPath("KV_DBF"), "TABLES") << leave;
    EXPECT_FALSE(fs::exists("KESTROV.CFG")) << leave;
    EXPECT_EQ(term_->keysLeft(), 0u) << leave;
  }
}

TEST_F(ConfigTest, EnterOnTheLastFieldLeavesAndAsks) {
  // Four Enters pass over the first four fields unchanged. After the text is typed, one Enter
  // leaves the fifth field and with it the form, and the last one accepts "Yes".
  term_->pushKeys({console::K_ENTER, console::K_ENTER, console::K_ENTER, console::K_ENTER});
  term_->type("out");
  term_->pushKeys({console::K_ENTER, console::K_ENTER});
  persist::CONFIG();
  EXPECT_EQ(storedPath("KV_PRG"), "OUT");
  EXPECT_TRUE(fs::exists("KESTROV.CFG"));
}

}  // namespace
