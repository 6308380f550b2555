#include "designer/designio.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <any>
#include <iterator>

#include "designer/browsesetup.h"
#include "fixture.h"
#include "persist/designfile.h"
#include "platform/console/keys.h"
#include "platform/os/os.h"
#include "shell/model/commands.h"
#include "sources/filter.h"

namespace {

using namespace kvtest;
using kv::model::ColumnRecord;
namespace cmd = kv::model::cmd;
constexpr int Enter = 13, Esc = 27;

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

ColumnRecord& recordOf(kv::browse::TBColumn& c) { return std::any_cast<ColumnRecord&>(c.cargo()); }

// Every cell of the screen, text and colour.
std::vector<con::Cell> screenCells(const RecordingTerminal& t) {
  std::vector<con::Cell> cells;
  for (int r = 0; r < t.rows(); ++r)
    for (int c = 0; c < 80; ++c) cells.push_back(t.cell(r, c));
  return cells;
}

class DesignIo : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    makeCustomers();
  }

  void typeName(const std::string& name) {
    term().type(name);
    term().pushKey(Enter);
  }

  // Saves under the name typed at the prompt.
  void saveAs(const std::string& name) {
    typeName(name);
    run(cmd::SAVE);
  }

  // Loads the only design file there is; the picker's first entry.
  int loadOnly(std::initializer_list<int> more = {}) {
    term().pushKey(Enter);
    term().pushKeys(more);
    return run(cmd::LOAD);
  }

  // The design of the golden file: CUST over CUSTNAME, one action key, CITY
  // seven wide with the picture @!.
  void makeSmallDesign() {
    run(305, {}, "CUST.DBF", "CUSTNAME");
    design().aActionKeys = {{22, "Ins", "Add a record"}};
    auto city = design().aBrowses[0]->getColumn(2);
    city->setWidth(7);
    recordOf(*city).cPicture = "@!";
  }

  // Three windows: CUST on top (layer 3) with a relation into ORDERS, a filter,
  // a frozen column, a picture, colours and own separators; an array window on
  // layer 2; ORDERS at the bottom on layer 1. Changed action keys.
  void makeRichDesign() {
    run(305, {}, "CUST.DBF", "CUSTNAME");
    run(305, {}, "ORDERS.DBF", "ORDNO");
    run(305, {Enter, Esc});  // the table picker shows; the array entry is first
    auto& d = design();
    ASSERT_EQ(d.windowCount(), 3);
    d.aBoxes[0].nLayer = 3;
    d.aBoxes[1].nLayer = 1;
    d.aBoxes[2].nLayer = 2;
    auto place = [&](int b, int top, int left, int bottom, int right) {
      d.aBoxes[b].nTop = top;
      d.aBoxes[b].nLeft = left;
      d.aBoxes[b].nBottom = bottom;
      d.aBoxes[b].nRight = right;
      d.aAreas[b] = {top + 1, left + 1, bottom - 1, right - 1, std::string(8, ' '), "", ""};
    };
    place(1, 7, 2, 15, 60);
    place(2, 3, 40, 12, 70);
    d.aBoxes[0].cFrame = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";
    d.aBoxes[0].cInsideColor = "W+/B";
    d.aActionKeys[0].cAction = "MyUp()";
    d.aActionKeys.push_back({-1, "F2", "Save()"});
    d.aFilters[0] = "AMOUNT > 1";
    d.aRelations[0] = {{"AMOUNT", "ORDERS", "ORDNO"}};
    kv::DBSELECTAR("CUST");
    kv::expr::Expression key = kv::expr::compile("AMOUNT");
    kv::DBSETRELAT("ORDERS", [key] { return key.evaluate(); }, "AMOUNT");
    kv::sources::SETFILTER(d.aFilters[0], *d.aBrowses[0]);  // as Filter Set leaves it

    auto& cust = *d.aBrowses[0];
    cust.setColorSpec(cust.colorSpec() + ",GR+/B,W+/R");
    cust.setFreeze(1);
    auto amount = cust.getColumn(3);
    recordOf(*amount).cPicture = "999.9";
    amount->setBlock(kv::browse::dataBlockOf(kv::expr::compileBlock("{|| TRANSFORM(AMOUNT, \"999.9\") }")));
    auto city = cust.getColumn(2);
    city->setDefColor({3, 4});
    city->setColSep(" : ");
    city->setHeadSep("=");
    city->setFooting("Sum");
    city->setWidth(6);
    auto name = cust.getColumn(1);
    recordOf(*name).aColorPair = {4, 3};
    name->setColorBlock(kv::browse::colorBlockOf(kv::expr::compileBlock("{|| { 4, 3 } }")));
  }

  // Draws every window bottom layer first, current window 1 last, as a load does.
  void redrawAsLoaded() {
    auto& d = design();
    std::vector<int> order(d.windowCount());
    for (int b = 0; b < d.windowCount(); ++b) order[d.aBoxes[b].nLayer - 1] = b;
    for (int b : order) {
      kv::sources::SELECTDB(kv::designer::sourceName(*d.aBrowses[b]));
      kv::designer::BROCONFIG(*d.aBrowses[b], &d.aBoxes[b], &d.aAreas[b], true);
    }
    d.NBP = order.back() + 1;
    kv::sources::SELECTDB(kv::designer::sourceName(*d.aBrowses[d.NBP - 1]));
    run(0);
  }
};

TEST_F(DesignIo, SmallDesignWritesTheGoldenFile) {
  makeSmallDesign();
  term().pushKey(Enter);  // keep the name offered
  run(cmd::SAVE);
  EXPECT_TRUE(term().wasShownAt(6, 1, "CUST.KSV"));
  EXPECT_EQ(design().cSaveFile, "CUST.KSV");
  EXPECT_EQ(readBytes(dir() + "CUST.KSV"), readBytes(std::string(KV_TEST_DATA) + "/persist/small.ksv"));
}

TEST_F(DesignIo, NamesAreCompletedAndDefaultsFollowWindowOne) {
  makeSmallDesign();
  saveAs("MYDESIGN");
  EXPECT_TRUE(std::filesystem::exists(dir() + "MYDESIGN.KSV"));
  EXPECT_EQ(design().cSaveFile, "MYDESIGN.KSV");
  saveAs("other.dsg  ");
  EXPECT_TRUE(std::filesystem::exists(dir() + "other.dsg"));
  EXPECT_EQ(design().cSaveFile, "other.dsg");
  // Esc writes nothing and keeps the name.
  run(cmd::SAVE, {Esc});
  EXPECT_EQ(design().cSaveFile, "other.dsg");
  // A name with a directory part is refused.
  typeName("../ESCAPE");
  term().pushKey(Enter);
  run(cmd::SAVE);
  EXPECT_TRUE(term().wasShown("Unable to save browse: ../ESCAPE is not a plain file name"));
  EXPECT_FALSE(std::filesystem::exists(dir() + "../ESCAPE.KSV"));
  EXPECT_EQ(design().cSaveFile, "other.dsg");

  kv::designer::resetDesign();
  run(305, {con::K_DOWN, Enter, Esc});  // below "<Load>" at the first start
  run(cmd::SAVE, {Esc});
  EXPECT_TRUE(term().wasShownAt(6, 1, "ARRAYBRO.KSV"));
}

TEST_F(DesignIo, RichDesignComesBackWithTheSameRecordsAndScreen) {
  makeRichDesign();
  redrawAsLoaded();
  const auto before = screenCells(term());
  saveAs("RICH");
  for (const char* shown : {"Saving browse box 3", "Saving browse box 2", "Saving browse box 1"})
    EXPECT_TRUE(term().wasShown(shown)) << shown;
  auto& d = design();
  const auto boxes = d.aBoxes;
  const auto relations = d.aRelations;
  const auto keys = d.aActionKeys;
  const auto tables = d.aTables;

  kv::designer::resetDesign();
  kv::resetTables();
  run(305, {Enter, Enter});  // "<Load>" in the first picker, then the only design file
  ASSERT_EQ(d.windowCount(), 3);
  for (const char* shown : {"Opening databases", "Loading browse box 3", "Loading browse box 1"})
    EXPECT_TRUE(term().wasShown(shown)) << shown;
  EXPECT_FALSE(d.lFirstStart);
  EXPECT_EQ(d.NBP, 1);
  EXPECT_EQ(d.cSaveFile, "RICH.KSV");
  // Top-most first: CUST, the array window, ORDERS; layers unchanged.
  EXPECT_EQ(kv::designer::sourceName(*d.aBrowses[0]), "CUST");
  EXPECT_EQ(kv::designer::sourceName(*d.aBrowses[1]), "<Array>");
  EXPECT_EQ(kv::designer::sourceName(*d.aBrowses[2]), "ORDERS");
  for (auto [now, was] : {std::pair{0, 0}, {1, 2}, {2, 1}}) {
    EXPECT_EQ(d.aBoxes[now].nLayer, boxes[was].nLayer);
    EXPECT_EQ(d.aBoxes[now].cFrame, boxes[was].cFrame);
    EXPECT_EQ(d.aBoxes[now].cInsideColor, boxes[was].cInsideColor);
    EXPECT_EQ(d.aBoxes[now].nTop, boxes[was].nTop);
    EXPECT_EQ(d.aBoxes[now].nBottom, boxes[was].nBottom);
    EXPECT_EQ(d.aRelations[now].size(), relations[was].size());
    EXPECT_EQ(d.aRelations[now][0].cKeyExpr, relations[was][0].cKeyExpr);
    EXPECT_EQ(d.aAreas[now].cFrame, "");
  }
  EXPECT_EQ(d.aFilters, (std::vector<std::string>{"AMOUNT > 1", "", ""}));
  ASSERT_EQ(d.aActionKeys.size(), keys.size());
  EXPECT_EQ(d.aActionKeys[0].cAction, "MyUp()");
  EXPECT_EQ(d.aActionKeys.back().nKey, -1);
  ASSERT_EQ(d.aTables.size(), tables.size());
  EXPECT_EQ(d.aTables[1].aIndexes, tables[1].aIndexes);

  auto& cust = *d.aBrowses[0];
  EXPECT_EQ(cust.freeze(), 1);
  EXPECT_EQ(cust.getColumn(2)->colSep(), " : ");
  EXPECT_EQ(cust.getColumn(2)->footing(), "Sum");
  EXPECT_EQ(cust.getColumn(2)->defColor(), (std::vector<int>{3, 4}));
  EXPECT_FALSE(cust.getColumn(3)->colSep().has_value());
  EXPECT_EQ(recordOf(*cust.getColumn(3)).cPicture, "999.9");
  EXPECT_TRUE(static_cast<bool>(cust.getColumn(1)->colorBlock()));
  EXPECT_FALSE(static_cast<bool>(cust.getColumn(2)->colorBlock()));
  // The array column names the window by its new browse number.
  EXPECT_EQ(recordOf(*d.aBrowses[1]->getColumn(1)).cContents, "aArray[ 2][np[ 2]][ 1]");
  EXPECT_EQ(d.AARRAY.items()[1].items().size(), 55u);
  EXPECT_TRUE(d.AARRAY.items()[0].items().empty());

  EXPECT_EQ(screenCells(term()), before) << screen();

  // The array window (browse 2, two layers up from the bottom) moves its own rows only.
  run(con::K_TAB);
  run(con::K_TAB);
  ASSERT_EQ(d.NBP, 2);
  run(con::K_DOWN);
  EXPECT_EQ(d.NP.items()[1].toDouble(), 2);
  EXPECT_EQ(d.NP.items()[0].toDouble(), 1);
  EXPECT_EQ(d.NP.items()[2].toDouble(), 1);
  run(con::K_TAB);
  ASSERT_EQ(d.NBP, 1);

  // The relation and the filter are live again: under AMOUNT > 1 the window
  // starts on Bob, and moving to Cid (AMOUNT 3) positions ORDERS on Ink.
  run(con::K_DOWN);
  kv::DBSELECTAR("ORDERS");
  EXPECT_EQ(kv::FIELDGET(2).text().substr(0, 3), "Ink");
}

TEST_F(DesignIo, LayerTwoWindowIsWrittenFirstAndLoadsAsBrowseOne) {
  run(305, {}, "CUST.DBF", "");
  run(305, {}, "ORDERS.DBF", "");
  auto& d = design();
  d.aBoxes[0].nLayer = 2;
  d.aBoxes[1].nLayer = 1;
  saveAs("LAYERS");
  const std::string bytes = readBytes(dir() + "LAYERS.KSV");
  EXPECT_LT(bytes.find("    4CUST", bytes.find("    6ORDERS")), std::string::npos);
  const auto saved = kv::persist::decodeDesign(bytes);
  EXPECT_EQ(saved.windows[0].source, "CUST");
  EXPECT_EQ(saved.windows[0].box.nLayer, 2);
  EXPECT_EQ(saved.windows[1].source, "ORDERS");
  // The default relation list: a count of 1 and three empty texts.
  EXPECT_EQ(saved.windows[1].relations.size(), 1u);
  EXPECT_EQ(saved.windows[1].relations[0].cChildTable, "");
}

TEST_F(DesignIo, FiftyLineDesignSwitchesTheScreen) {
  run(305, {}, "CUST.DBF", "");
  con::setMode(50, 80);
  saveAs("TALL");
  con::setMode(25, 80);
  loadOnly();
  EXPECT_EQ(con::maxRow(), 49);
  EXPECT_EQ(design().windowCount(), 1);
}

// A design file the load must refuse, with the alert it shows.
struct BadFile {
  std::string name;
  std::string bytes;
  std::string alert;
};

TEST_F(DesignIo, RefusedFilesLeaveTheDesignAsItWas) {
  makeSmallDesign();
  saveAs("GOOD");
  const std::string good = readBytes(dir() + "GOOD.KSV");
  std::filesystem::remove(dir() + "GOOD.KSV");
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string b = good;
    return b.replace(b.find(from), from.size(), to);
  };
  const BadFile cases[] = {
      {"CUT.KSV", good.substr(0, good.size() / 2), "the file ends early"},
      {"EMPTY.KSV", "", "record 1: the file ends early"},
      {"PATH.KSV", replaced("    4CUST", "   11/etc/passwd"), "\"/etc/passwd\" is not a"},
      {"DOTS.KSV", replaced("    4CUST", "    4../X"), "\"../X\" is not a"},
      {"GONE.KSV", replaced("    4CUST", "    4GONE"), "the browse's table \"CUST\""},
      {"KIND.KSV", replaced("    10   10         4", "    10    1x"), "record 17: a number was expected"},
      {"NOIDX.KSV", replaced("    8CUSTNAME", "    8NOSUCHIX"), "Unable to load browse: CUST.NTX not found"},
      {"EXPR.KSV", replaced("    4NAME    0", "    5NAME+    0"), "EXPR.KSV holds an expression"},
  };
  for (const auto& c : cases) {
    writeFile(c.name, c.bytes);
    auto& d = design();
    const auto browse = d.aBrowses[0];
    const auto tables = d.aTables.size();
    term().clearLog();
    EXPECT_EQ(loadOnly({Enter}), cmd::LOAD) << c.name;
    EXPECT_TRUE(term().wasShown(c.alert)) << c.name << "\n" << screen();
    ASSERT_EQ(d.windowCount(), 1) << c.name;
    EXPECT_EQ(d.aBrowses[0], browse);
    EXPECT_EQ(d.aTables.size(), tables);
    EXPECT_EQ(kv::ALIAS(), "CUST");
    EXPECT_EQ(d.cSaveFile, "GOOD.KSV");
    std::filesystem::remove(dir() + c.name);
  }
}

TEST_F(DesignIo, MissingTableIsNamedAndNothingIsClosed) {
  makeSmallDesign();
  saveAs("GOOD");
  std::string bytes = readBytes(dir() + "GOOD.KSV");
  std::filesystem::remove(dir() + "GOOD.KSV");
  // Both the table list and the window name a table that is not there.
  for (size_t at; (at = bytes.find("    4CUST")) != std::string::npos;) bytes.replace(at, 9, "    4GONE");
  writeFile("GONE.KSV", bytes);
  loadOnly({Enter});
  EXPECT_TRUE(term().wasShown("Unable to load browse: GONE.DBF not found"));
  EXPECT_EQ(design().windowCount(), 1);
  EXPECT_EQ(kv::ALIAS(), "CUST");
  EXPECT_EQ(run(con::K_DOWN), con::K_DOWN);
}

TEST_F(DesignIo, FirstStartLoadThatGivesNoDesignReturnsToTheTablePicker) {
  makeSmallDesign();
  saveAs("GOOD");
  writeFile("BAD.KSV", "junk");
  kv::designer::resetDesign();
  kv::resetTables();
  // "<Load>", the first file (BAD.KSV), its alert, then Esc in the table picker.
  EXPECT_EQ(run(305, {Enter, Enter, Enter, Esc}), 27);
  EXPECT_TRUE(term().wasShown("BAD.KSV is damaged"));
  EXPECT_EQ(design().windowCount(), 0);
}

class InterruptedSave : public DesignIo {
 protected:
  void SetUp() override {
    DesignIo::SetUp();
    makeSmallDesign();
    saveAs("KEEP");
    old_ = readBytes(dir() + "KEEP.KSV");
    design().aBrowses[0]->getColumn(1)->setHeading(std::string(3000, 'h'));
  }
  // Runs the save with files limited to fewer bytes than the design needs.
  void saveWithFileLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    rlimit small = limit;
    small.rlim_cur = 1500;
    setrlimit(RLIMIT_FSIZE, &small);
    typeName("KEEP");
    term().pushKey(Enter);
    run(cmd::SAVE);
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  std::string old_;
};

TEST_F(InterruptedSave, FullDiskIsReportedAndTheOldFileStays) {
  auto previous = signal(SIGXFSZ, SIG_IGN);
  saveWithFileLimit();
  signal(SIGXFSZ, previous);
  EXPECT_TRUE(term().wasShown("Unable to save browse to KEEP.KSV"));
  EXPECT_EQ(readBytes(dir() + "KEEP.KSV"), old_);
  EXPECT_EQ(kv::os::listDir(dir(), "*KEEP*").size(), 1u);
}

TEST_F(InterruptedSave, KillDuringTheWritesLeavesTheOldFile) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_DFL);  // the write past the limit kills the process
    saveWithFileLimit();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(readBytes(dir() + "KEEP.KSV"), old_);
}

}  // namespace
