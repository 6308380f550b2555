// A design laid out with the box, frame, layer and colour commands, generated
// with the bundled templates and compared with reviewed golden programs in
// tests/data/codegen (KV_UPDATE_GOLDEN=1 rewrites them).
#include <fstream>
#include <sstream>

#include "codegen/gen_fixtures.h"
#include "designer/generate_snapshot.h"
#include "designer/placement.h"
#include "platform/browse/tbrowse.h"
#include "fixture.h"
#include "platform/console/keys.h"
#include "platform/date.h"
#include "shell/model/commands.h"

namespace {

using namespace kvtest;
namespace cmd = kv::model::cmd;
constexpr int Up = con::K_UP, Down = con::K_DOWN, Left = con::K_LEFT, Right = con::K_RIGHT;
constexpr int Home = con::K_HOME, End = con::K_END, Enter = con::K_ENTER;

// A file that cannot be opened reads as empty text, so a missing golden program shows as a
// difference. Binary mode keeps line endings as stored.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class LaidOut : public DesignerTest {
 protected:
  // CUST framed double in the top-left corner, its name column yellow on blue;
  // ORDERS without a border in the bottom-right corner, below CUST, its area
  // moved inside the box and its item column bright red on brown.
  void SetUp() override {
    DesignerTest::SetUp();
    makeCustomers();
    run(305, {}, "CUST.DBF", "CUSTNAME");
    run(con::K_ALT_M, {Home, Enter});
    run(cmd::BROWSE_BORDER, {Right, Enter});
    // After Home the box spans rows 0 to 15 and columns 0 to 58; four Up and ten Left bring its
    // far corner to 11, 48.
    run(con::K_ALT_S, {Left, Left, Left, Left, Left, Left, Left, Left, Left, Left, Up, Up, Up, Up, Enter});
    run(con::K_ALT_O, {Left, Up, Up, Enter, Enter});
    run(305, {}, "ORDERS.DBF", "ORDNO");
    run(con::K_ALT_M, {End, Enter});
    run(cmd::BROWSE_BORDER, {'N'});
    // Taking two columns and one row off the area makes room for the move that follows, one right
    // and one down, which ends at 11, 23, 23, 77 within the box.
    run(cmd::SIZE_BROWSE, {Left, Left, Up, Enter});
    run(cmd::MOVE_BROWSE, {Right, Down, Enter});
    // Steps to the item column first, because the colour command works on the current column.
    run(con::K_RIGHT);
    run(con::K_ALT_C, {Left, Left, Left, Down, Down, Down, Down, Enter, Up, Up, Up, Up, Enter});
    run(cmd::INSIDE_BOX_COLOR, {Down, Enter});
    // Lowering ORDERS by one layer puts CUST on top and makes it the current window.
    run(con::K_ALT_L, {Left, Enter});
  }
  void checkGolden(const std::string& templ, kv::codegen::fixtures::ScriptedHost& host, const std::string& golden) {
    const kv::codegen::GenDesign d = kv::designer::snapshotDesign(design(), 25);
    const std::string text = readFile(std::string(KV_SOURCE_DIR) + "/assets/templates/" + templ);
    ASSERT_FALSE(text.empty()) << templ;
    // A fixed day keeps the golden text from depending on when the test runs.
    host.day = *kv::julianFromCivil(1994, 3, 21);
    kv::codegen::fixtures::GenRun r = kv::codegen::fixtures::run(d, text, host, "LAYOUT.PRG");
    // Checked before anything is written, so a failed generation cannot replace a golden file.
    ASSERT_FALSE(r.result.error) << r.result.reason;
    std::string out;
    for (const auto& l : r.lines) out += l + "\n";
    const std::string path = std::string(KV_TEST_DATA) + "/codegen/" + golden;
    // In update mode the helper returns without comparing.
    if (std::getenv("KV_UPDATE_GOLDEN")) {
      std::ofstream(path, std::ios::binary) << out;
      return;
    }
    EXPECT_EQ(out, readFile(path)) << "generated source differs from " << path;
  }
};

TEST_F(LaidOut, TheDesignHoldsWhatTheCommandsDid) {
  const auto& d = design();
  EXPECT_EQ(kv::designer::edgesOf(d.aBoxes[0]), (kv::designer::ScreenRect{0, 0, 11, 48}));
  EXPECT_EQ(d.aBoxes[0].cFrame, "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA");
  EXPECT_EQ(kv::designer::edgesOf(d.aAreas[1]), (kv::designer::ScreenRect{11, 23, 23, 77}));
  EXPECT_EQ(d.aBoxes[1].cFrame, std::string(8, ' '));
  EXPECT_EQ(d.aBoxes[1].cInsideColor, "W+/BG");
  // The item column's own pair follows the window's two colours as entries 3 and 4.
  EXPECT_EQ(d.aBrowses[1]->colorSpec(), "W+/G,N/W,R+/GR,N/BG");
  EXPECT_EQ(d.aBoxes[0].nLayer, 2);
  EXPECT_EQ(d.aBoxes[1].nLayer, 1);
  EXPECT_EQ(d.NBP, 1);
}

TEST_F(LaidOut, SingleWindowProgram) {
  kv::codegen::fixtures::ScriptedHost host;
  checkGolden("SINGLE.BRO", host, "layout_single.prg");
}

TEST_F(LaidOut, MultiWindowProgram) {
  kv::codegen::fixtures::ScriptedHost host;
  // The replies are queued before the run, as the template's questions are answered by the host
  // while it generates.
  host.answers = {std::string("Boxes, frames and colours")};
  host.yesNo = {false};
  checkGolden("MULTI.BRO", host, "layout_multi.prg");
}

}  // namespace
