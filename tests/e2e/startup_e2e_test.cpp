// The designer started where it cannot work: without a terminal on its input or
// output, or on a terminal that cannot place the cursor. Each ends at once with
// one line on stderr saying why and exit status 1, leaving the terminal usable.
#include <gtest/gtest.h>

#include <string>

#include "tmux_session.h"

namespace {

using kv::e2e::TmuxSession;

const std::string kBinary = std::string(KV_BUILD_DIR) + "/kestrovane";
const std::string kDemo = std::string(KV_BUILD_DIR) + "/demo";

TEST(StartupE2E, WithoutAUsableTerminalItSaysWhyAndExitsOne) {
  struct Case {
    std::string command, message;
  } cases[] = {
      {kBinary + " < /dev/null", "kestrovane: standard input is not a terminal"},
      {kBinary + " > /dev/null", "kestrovane: standard output is not a terminal"},
      {kBinary + " CUSTOMER < /dev/null", "kestrovane: standard input is not a terminal"},
      {"TERM=dumb " + kBinary, "kestrovane: The terminal of type dumb cannot place the cursor"},
      {"TERM=no-such-terminal " + kBinary, "kestrovane: Cannot open the terminal of type no-such-terminal"},
  };
  for (const auto& c : cases) {
    TmuxSession s(c.command + "; echo \"status $?\"", kDemo);
    EXPECT_TRUE(s.waitFor("status 1")) << c.command << "\n" << s.dump();
    EXPECT_TRUE(s.waitFor(c.message)) << c.command << "\n" << s.dump();
    EXPECT_EQ(s.dump().find("Kestrovane v1.2"), std::string::npos) << c.command << "\n" << s.dump();
  }
}

}  // namespace
