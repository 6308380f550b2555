// Array browses: the "Array Setup" screen, its cell editor and pick list, the
// type repair, the preview rows and the window's columns on the elements.
#include <gtest/gtest.h>

#include "platform/browse/tbrowse.h"
#include "platform/console/keys.h"
#include "platform/date.h"
#include "platform/expr/expr.h"
#include "platform/expr/memvars.h"
#include "platform/widgets/get.h"
#include "shell/model/display.h"
#include "sources/arrays.h"
#include "sources/screen_log.h"

using namespace kv;
using namespace kv::sources;
using kv::model::ArrayDef;
using kv::model::ArrayDefList;
using kv::model::ColumnRecord;
namespace con = kv::console;

namespace {

constexpr int Up = con::K_UP, Down = con::K_DOWN, Right = con::K_RIGHT, Enter = con::K_ENTER,
              Esc = con::K_ESC, Ins = con::K_INS, Del = con::K_DEL;

class ArraysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    term_ = &kv::testing::installLoggingTerminal();
    model::KVISCOLOR(true);
    expr::resetEvaluator();
    widgets::resetWidgets();
    widgets::setScoreboard(false);
    window_ = browse::TBROWSENEW(6, 3, 19, 59);
    AARRAY = Value::array({Value::array()});
    expr::setMemvar("AARRAY", AARRAY);
    expr::setMemvar("NP", Value::array({Value::integer(1)}));
  }
  // Runs the setup screen of window 1 over the list with the keys (Esc added).
  int setup(std::initializer_list<int> keys) {
    term_->pushKeys(keys);
    term_->pushKey(Esc);
    int pos = ARRAYSETUP(5, 2, defs, *window_, 1);
    EXPECT_EQ(term_->keysLeft(), 0u) << con::dumpScreen();
    return pos;
  }
  std::vector<int> elementsShown() {
    std::vector<int> out;
    for (int i = 1; i <= window_->colCount(); ++i) out.push_back(arrayElementOf(*window_->getColumn(i)));
    return out;
  }
  std::string contentsOf(int column) {
    return std::any_cast<ColumnRecord>(window_->getColumn(column)->cargo()).cContents;
  }

  kv::testing::LoggingTerminal* term_ = nullptr;
  browse::BrowseRef window_;
  Value AARRAY;
  ArrayDefList defs;
};

ArrayDefList abc() {
  return {{"A", "Char", Value::str("aa")}, {"B", "Num", Value::integer(2)}, {"C", "Log", Value::logical(true)}};
}

TEST_F(ArraysTest, DownOnTheLastDefinitionAppendsOneAndEditsItsName) {
  setup({Down, 'Q', 't', 'y', Enter});
  ASSERT_EQ(defs.size(), 2u);
  EXPECT_EQ(defs[0].cName, "");
  EXPECT_EQ(defs[1].cName, "Qty");
  EXPECT_EQ(defs[1].cType, "Char");
  EXPECT_EQ(defs[1].xSample.text(), " ");
}

}  // namespace
