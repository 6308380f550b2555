/*
 * Feeds argument lists to parseCommandLine and compares the monochrome switch, the table and the
 * index it derives.
 */
#include "shell/cmdline.h"

#include <gtest/gtest.h>

namespace kv::shell {
namespace {

struct Case {
  std::vector<std::string> args;
  bool mono;
  std::optional<std::string> table, index;
};

TEST(CommandLine, SwitchTableAndIndexForms) {
  // A table without an index gives an empty index name, while no table leaves both unset. The
  // table name is put in upper case when it is the first argument: "cust" becomes CUST.DBF, but
  // after /M it stays cust.DBF. An extension already given is kept, as in by.idx.
  const Case cases[] = {
      {{"/m", "CUST"}, true, "CUST.DBF", ""},
      {{"cust.dbf", "ORDERS"}, false, "CUST.DBF", "ORDERS.NTX"},
      {{"/X", "CUST"}, false, "CUST.DBF", ""},
      {{}, false, std::nullopt, std::nullopt},
      {{"  /Mono "}, true, std::nullopt, std::nullopt},
      {{"/M", "cust", "byname"}, true, "cust.DBF", "byname.NTX"},
      {{"cust", "by.idx", "extra", "more"}, false, "CUST.DBF", "by.idx"},
      {{"/m", "CUST", "ORD", "extra"}, true, "CUST.DBF", "ORD.NTX"},
      {{" orders "}, false, "ORDERS.DBF", ""},
      {{""}, false, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    CommandLine cl = parseCommandLine(c.args);
    std::string label = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(cl.monochrome, c.mono) << label;
    EXPECT_EQ(cl.table, c.table) << label;
    EXPECT_EQ(cl.index, c.index) << label;
  }
}

}  // namespace
}  // namespace kv::shell
