// Batch generation and design dumps: the generated file equals what Generate
// Browse writes for the same design, template and answers, and every failure is
// one line on stderr with exit status 1 and no file written.
#include "shell/batch.h"

#include <filesystem>
#include <iterator>
#include <sstream>

#include "designer/designio.h"
#include "designer/fixture.h"
#include "persist/designfile.h"
#include "platform/console/keys.h"
#include "shell/model/commands.h"

namespace {

using namespace kvtest;
namespace cmd = kv::model::cmd;
constexpr int Enter = con::K_ENTER, Down = con::K_DOWN;

// Binary mode keeps the CR LF line ends for byte comparison. A file that cannot be opened gives an
// empty string, not an error, so a caller that needs the file must check for that.
std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string kTemplates = std::string(KV_SOURCE_DIR) + "/assets/templates/";

struct BatchRun {
  int status;
  std::string out, err;
};

// Each test starts with a customer table, two design files and the delivered templates. The
// template path points into the source tree, while generated programs go to the scratch directory.
class Batch : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    makeCustomers();
    kv::persist::setStoredPath("KV_BRO", kTemplates);
    kv::persist::setStoredPath("KV_PRG", dir());
    writeFile("CUST.KSV", readBytes(std::string(KV_TEST_DATA) + "/persist/small.ksv"));
    // The rich design is made from the CUST.KSV on disk, so the line above has to run first.
    writeFile("RICH.KSV", kv::persist::encodeDesign(richDesign()));
    // With a directory of its own the batch run can write CUST.PRG under the same name as the
    // designer does. The name must match because a template can print it through <FILENAME>.
    std::filesystem::create_directories(dir() + "batch");
  }

  // The small design with ORDERS listed, a filter and a relation into ORDERS.
  kv::persist::SavedDesign richDesign() {
    kv::persist::SavedDesign d = kv::persist::decodeDesign(readBytes(dir() + "CUST.KSV"));
    d.tables.push_back({"ORDERS", {"ORDNO"}});
    d.windows[0].filter = "AMOUNT > 1";
    d.windows[0].relations = {{"AMOUNT", "ORDERS", "ORDNO"}};
    return d;
  }

  // The run happens inside the test process, so it uses the stored paths from SetUp(), and its
  // status and both streams can be compared directly.
  BatchRun batch(std::vector<std::string> args) {
    std::ostringstream out, err;
    int status = kv::shell::runBatch(args, out, err);
    return {status, out.str(), err.str()};
  }

  // Loads the design with Load Browse and generates with Generate Browse, the
  // template picked at `pick` in the picker, the proposed name kept. The
  // generation polls the keyboard for Esc now and then: "nothing arrives" keys
  // (0) answer those polls, and the blocking reads skip the ones left over.
  std::string interactive(const std::string& design, int pick, const std::vector<int>& answers) {
    // This has to come before the load, where a single Enter takes the first design offered.
    resetDesignDir(design);
    run(305, {}, "CUST.DBF", "CUSTNAME");
    run(cmd::LOAD, {Enter});
    // MULTI.BRO is offered before SINGLE.BRO, so the callers pass 0 Downs for the first and 1 for
    // the second.
    for (int i = 0; i < pick; ++i) term().pushKey(Down);
    // The first Enter takes the template and the second keeps the proposed file name; the 0
    // answers a poll before the template's own questions.
    term().pushKeys({Enter, Enter, 0});
    for (int k : answers) term().pushKey(k);
    for (int i = 0; i < 500; ++i) term().pushKey(0);
    // This key stands behind the 500 idle ones, so the closing message is answered however few of
    // them the polls used up.
    term().pushKey(Enter);  // "Source generated"
    try {
      // Running out of keys is an exception. It is caught here so that the failure can show the
      // screen on which the designer was waiting.
      kv::designer::KESTROVANE(cmd::GENERATE);
    } catch (const con::KeysExhausted&) {
      ADD_FAILURE() << "Generate Browse waited for a key\n" << screen();
    }
    // An empty queue also proves that the closing Enter was read, so the generation did not stop
    // before its last message.
    EXPECT_EQ(term().keysLeft(), 0u);
    return readBytes(dir() + "CUST.PRG");
  }

  // Leaves only `design` among the design files, so the picker offers it first.
  void resetDesignDir(const std::string& keep) {
    for (const char* f : {"CUST.KSV", "RICH.KSV"})
      if (keep != f) std::filesystem::remove(dir() + f);
  }
};

TEST_F(Batch, OutputEqualsGenerateBrowseForEveryTemplateAndDesign) {
  struct Case {
    const char* design;
    const char* templ;
    int pick;
  };
  for (const Case c : {Case{"CUST.KSV", "SINGLE.BRO", 1}, Case{"CUST.KSV", "MULTI.BRO", 0},
                       Case{"RICH.KSV", "SINGLE.BRO", 1}, Case{"RICH.KSV", "MULTI.BRO", 0}}) {
    SCOPED_TRACE(std::string(c.design) + " " + c.templ);
    // SINGLE.BRO gets the same answers although its interactive run asks nothing, so an answer
    // that is not needed must not be an error.
    BatchRun b = batch({"--generate", c.design, c.templ, "-o", dir() + "batch/CUST.PRG", "--answer",
                        "TITLE=Customer list", "--yes", "CONFIRM"});
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(b.err, "");
    const std::string batchBytes = readBytes(dir() + "batch/CUST.PRG");
    std::vector<int> answers;
    if (std::string(c.templ) == "MULTI.BRO") {
      for (char ch : std::string("Customer list")) answers.push_back(ch);
      answers.push_back(Enter);  // the title
      answers.push_back(Enter);  // "Yes" to confirm
    }
    const std::string screenBytes = interactive(c.design, c.pick, answers);
    // A missing file reads as empty, and two missing files would compare equal, so this has to be
    // ruled out first.
    ASSERT_FALSE(screenBytes.empty()) << screen();
    EXPECT_EQ(batchBytes, screenBytes);
    // The interactive run removed the design it did not need. CUST.KSV must be written first
    // again, because the rich design is decoded from it.
    writeFile("CUST.KSV", readBytes(std::string(KV_TEST_DATA) + "/persist/small.ksv"));
    writeFile("RICH.KSV", kv::persist::encodeDesign(richDesign()));
    // Without this the next case could read the program of this one and compare against the wrong
    // output.
    std::filesystem::remove(dir() + "CUST.PRG");
  }
}

TEST_F(Batch, FailuresAreOneLineAndWriteNothing) {
  writeFile("BADIF.BRO", "first line\n<ENDIF>\nlast line\n");
  std::string damaged = readBytes(dir() + "CUST.KSV");
  // Half the bytes of a good design make a file that can be read but not decoded, which is a
  // different error from a missing one.
  writeFile("DAMAGED.KSV", damaged.substr(0, damaged.size() / 2));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* error;
  };
  const std::string out = dir() + "batch/OUT.PRG";
  const std::string badIf = dir() + "BADIF.BRO";
  for (const Case& c : std::vector<Case>{
           {"missing answer", {"--generate", "CUST.KSV", "MULTI.BRO", "-o", out, "--answer", "TITLE=x"},
            "kestrovane: the template asks for CONFIRM: give --yes CONFIRM or --no CONFIRM\n"},
           {"missing text answer", {"--generate", "CUST.KSV", "MULTI.BRO", "-o", out, "--no", "CONFIRM"},
            "kestrovane: the template asks for TITLE: give --answer TITLE=...\n"},
           {"bad template", {"--generate", "CUST.KSV", badIf, "-o", out},
            "kestrovane: Error Generating File: line 2: <ENDIF> without <IF>\n"},
           {"missing template", {"--generate", "CUST.KSV", "NONE.BRO", "-o", out},
            "kestrovane: template NONE.BRO not found in "},
           {"damaged design", {"--generate", "DAMAGED.KSV", "SINGLE.BRO", "-o", out},
            "kestrovane: Unable to load browse: DAMAGED.KSV is damaged: "},
           {"missing design", {"--generate", "NONE.KSV", "SINGLE.BRO", "-o", out},
            "kestrovane: Unable to load browse: NONE.KSV cannot be read\n"},
           {"no template named", {"--generate", "CUST.KSV"}, "kestrovane: --generate needs a design file and a template\n"},
           {"unknown option", {"--generate", "CUST.KSV", "SINGLE.BRO", "--quiet"}, "kestrovane: unknown option --quiet\n"},
       }) {
    BatchRun b = batch(c.args);
    EXPECT_EQ(b.status, 1) << c.name;
    // This is a test for a prefix, since some of the expected texts stop where a path or a
    // detailed reason follows. The count of line ends below makes sure that nothing comes after
    // that one line.
    EXPECT_EQ(b.err.rfind(c.error, 0), 0u) << c.name << ": " << b.err;
    EXPECT_EQ(std::count(b.err.begin(), b.err.end(), '\n'), 1) << c.name << ": " << b.err;
    // The cases share this path and none deletes it, so a file written by one of them would also
    // be reported for those that follow.
    EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
  }
  // A table of the design that is gone.
  std::filesystem::remove(dir() + "ORDERS.DBF");
  // The design itself is sound; the run fails because ORDERS is in its list of tables. CUST.KSV
  // would not do here, since ORDERS is added by richDesign().
  BatchRun b = batch({"--generate", "RICH.KSV", "SINGLE.BRO", "-o", out});
  EXPECT_EQ(b.status, 1);
  EXPECT_EQ(b.err, "kestrovane: Unable to load browse: ORDERS.DBF not found\n");
  EXPECT_FALSE(std::filesystem::exists(out));
}

// A message the designer would show in an alert (here: a configuration file that
// is not a table) ends a batch run as its one error line.
TEST_F(Batch, AnAlertBecomesTheErrorLine) {
  writeFile("KESTROV.CFG", "this is not a table");
  const auto here = std::filesystem::current_path();
  // The broken file is met when the run takes place in its directory. The old directory comes back
  // before the checks, so a failing one cannot leave the process elsewhere.
  std::filesystem::current_path(dir());
  BatchRun b = batch({"--generate", "CUST.KSV", "SINGLE.BRO", "-o", dir() + "batch/OUT.PRG"});
  std::filesystem::current_path(here);
  EXPECT_EQ(b.status, 1);
  EXPECT_EQ(b.err.rfind("kestrovane: ", 0), 0u) << b.err;
  EXPECT_NE(b.err.find("KESTROV.CFG"), std::string::npos) << b.err;
  EXPECT_EQ(std::count(b.err.begin(), b.err.end(), '\n'), 1) << b.err;
  EXPECT_FALSE(std::filesystem::exists(dir() + "batch/OUT.PRG"));
  // The screen has its alerts back afterwards.
  std::filesystem::create_directories(dir() + "empty");
  // A directory without templates makes Generate Browse raise an alert. Seeing it on the screen
  // shows that the batch run diverted alerts for its own duration and no longer.
  kv::persist::setStoredPath("KV_BRO", dir() + "empty");
  run(305, {}, "CUST.DBF", "CUSTNAME");
  run(cmd::GENERATE, {con::K_ESC});
  EXPECT_TRUE(term().wasShown("No template (*.BRO) to generate from")) << screen();
}

TEST_F(Batch, MessagesGoToStderrAndTheNameDefaultsToTheFirstTable) {
  // The semicolon separates alert lines. Byte 0x82 is an accented e in code page 437 and becomes
  // C3 A9, and 0x1B becomes a left arrow, E2 86 90, so a terminal showing stderr prints the text
  // instead of obeying a clear-screen sequence.
  writeFile("MSG.BRO", "$MSG \"Hello from the template;caf\x82 \x1B[2J\"\n* <FILENAME>\n");
  BatchRun b = batch({"--generate", "CUST.KSV", dir() + "MSG.BRO"});
  ASSERT_EQ(b.status, 0) << b.err;
  // One line per alert line, code page 437 shown as UTF-8 (Esc as its glyph).
  EXPECT_EQ(b.err, "Hello from the template\ncaf\xC3\xA9 \xE2\x86\x90[2J\n");
  // The bare line feed of the template comes out as CR LF. With no -o the name is the first table
  // of the design plus .PRG, in the directory stored as KV_PRG.
  EXPECT_EQ(readBytes(dir() + "CUST.PRG"), "* CUST.PRG\r\n");
  // An existing file is replaced whole.
  b = batch({"--generate", "CUST.KSV", dir() + "MSG.BRO", "-o", "CUST"});
  ASSERT_EQ(b.status, 0) << b.err;
  // Had the second run appended to the file, the line would stand there twice.
  EXPECT_EQ(readBytes(dir() + "CUST.PRG"), "* CUST.PRG\r\n");
}

TEST_F(Batch, DumpNamesTablesIndexesHeadingsFilterAndRelation) {
  BatchRun b = batch({"--dump", "RICH.KSV"});
  ASSERT_EQ(b.status, 0) << b.err;
  // The strings end with the line end, so a value with anything after it does not match.
  for (const char* line : {"screen.rows = 25\n", "table.1 = \"CUST\"\n", "table.1.index.1 = \"CUSTNAME\"\n",
                           "table.2 = \"ORDERS\"\n", "window.1.source = \"CUST\"\n",
                           "window.1.filter = \"AMOUNT > 1\"\n", "window.1.relation.1.key = \"AMOUNT\"\n",
                           "window.1.relation.1.child = \"ORDERS\"\n", "window.1.column.2.contents = \"CITY\"\n",
                           "window.1.column.2.width = 7\n", "window.1.column.2.picture = \"@!\"\n",
                           "key.1.action = \"Add a record\"\n"})
    EXPECT_NE(b.out.find(line), std::string::npos) << line << b.out;
  // A second dump must give the same bytes, so dumps of two designs can be compared as text.
  EXPECT_EQ(batch({"--dump", "RICH.KSV"}).out, b.out);
  b = batch({"--dump", "NONE.KSV"});
  EXPECT_EQ(b.status, 1);
  EXPECT_EQ(b.err, "kestrovane: Unable to load browse: NONE.KSV cannot be read\n");
}

TEST_F(Batch, GenerateBrowseWithNoTemplateSaysWhereItLooked) {
  std::filesystem::create_directories(dir() + "empty");
  kv::persist::setStoredPath("KV_BRO", dir() + "empty");
  run(305, {}, "CUST.DBF", "CUSTNAME");
  run(cmd::GENERATE, {Enter});
  EXPECT_TRUE(term().wasShown("No template (*.BRO) to generate from")) << screen();
  // The path was stored without a final slash, and the message shows it with one.
  EXPECT_TRUE(term().wasShown("in " + dir() + "empty/")) << screen();
  EXPECT_FALSE(std::filesystem::exists(dir() + "CUST.PRG"));
}

TEST_F(Batch, HelpAndVersion) {
  BatchRun b = batch({"--help"});
  EXPECT_EQ(b.status, 0);
  EXPECT_EQ(b.out, kv::shell::usageText());
  EXPECT_NE(b.out.find("--generate DESIGN.KSV TEMPLATE.BRO"), std::string::npos);
  EXPECT_EQ(batch({"--version"}).out, "kestrovane 1.2\n");
  // The man page and the README name every option --help names.
  const std::string man = readBytes(std::string(KV_SOURCE_DIR) + "/docs/kestrovane.1");
  const std::string readme = readBytes(std::string(KV_SOURCE_DIR) + "/README.md");
  for (const char* option : {"generate", "dump", "answer", "yes", "no", "help", "version"}) {
    const std::string dashed = std::string("--") + option;
    EXPECT_NE(b.out.find(dashed), std::string::npos) << dashed;
    // Manual pages write a literal hyphen as a backslash and a hyphen, so the search text differs
    // from the one used for the other two.
    EXPECT_NE(man.find(std::string("\\-\\-") + option), std::string::npos) << dashed << " in the man page";
    EXPECT_NE(readme.find(dashed), std::string::npos) << dashed << " in README.md";
  }
  EXPECT_EQ(batch({"--frobnicate"}).status, 1);
  EXPECT_TRUE(kv::shell::isBatchCommandLine({"--dump", "X.KSV"}));
  // The slash switch with a table name belongs to the interactive command line, and so does a call
  // without arguments.
  EXPECT_FALSE(kv::shell::isBatchCommandLine({"/M", "CUST"}));
  EXPECT_FALSE(kv::shell::isBatchCommandLine({}));
}

}  // namespace
