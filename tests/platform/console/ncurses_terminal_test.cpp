// The real back end on a pseudo-terminal: bytes typed on the master side arrive as
// key codes, and frames come out as UTF-8 glyphs.
#include "platform/console/ncurses_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/console/keys.h"

namespace kv::console {
namespace {

class PtyTerminal : public ::testing::Test {
 protected:
  void open(int rows, int cols) {
    unsetenv("LINES");
    unsetenv("COLUMNS");
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    out = fdopen(slave, "w");
    in = fdopen(dup(slave), "r");
    term = std::make_unique<NcursesTerminal>(out, in, "xterm", false);
    drain();
  }
  void TearDown() override {
    term.reset();
    if (out) fclose(out);
    if (in) fclose(in);
    if (master >= 0) close(master);
  }
  void typeBytes(const std::string& bytes) {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  std::string drain() {
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    return got;
  }
  void present(const std::vector<Cell>& cells) { term->present(cells.data(), 25, 80, 0, 0, SC_NORMAL); }

  int master = -1, slave = -1;
  FILE* out = nullptr;
  FILE* in = nullptr;
  std::unique_ptr<NcursesTerminal> term;
};

TEST_F(PtyTerminal, TypedBytesBecomeKeys) {
  open(25, 80);
  EXPECT_EQ(term->readKey(0), 0);
  typeBytes("\x1B[A\x1B[1;5D\x03\xC3\xA9\x1BOP\x1B[200~q");
  const int expected[] = {K_UP, K_CTRL_LEFT, 3, 0x82, K_F1, 'q'};
  for (int k : expected) EXPECT_EQ(term->readKey(500), k);
  typeBytes("\x1B");
  EXPECT_EQ(term->readKey(500), K_ESC);  // a lone Esc after the short delay
  typeBytes("\x1Bx");
  EXPECT_EQ(term->readKey(500), K_ALT_X);
  EXPECT_EQ(term->readKey(30), 0);
}

TEST_F(PtyTerminal, FramesAreDrawnAsUnicodeAndOnlyChangesAreSent) {
  open(25, 80);
  std::vector<Cell> cells(25 * 80);
  cells[0] = Cell{0xC9, 0x1F};
  cells[1] = Cell{0xCD, 0x1F};
  cells[2] = Cell{0x82, 0x07};
  present(cells);
  std::string first = drain();
  EXPECT_NE(first.find("\xE2\x95\x94\xE2\x95\x90"), std::string::npos);  // the double frame
  EXPECT_NE(first.find("\xC3\xA9"), std::string::npos);
  present(cells);
  EXPECT_EQ(drain(), "");  // nothing changed, nothing sent
  cells[2] = Cell{'x', 0x07};
  present(cells);
  std::string change = drain();
  EXPECT_NE(change.find('x'), std::string::npos);
  EXPECT_LT(change.size(), 24u);
}

// Under a locale that is not UTF-8 no byte above 127 is sent: frames come out as
// the terminal's line drawing (xterm's: ESC ( 0, then "l" for the top-left
// corner and "q" for the line, colours between), accented letters as their base letter.
TEST_F(PtyTerminal, NonUtf8LocaleDrawsWithTheTerminalsLineDrawing) {
  setenv("LC_ALL", "C", 1);
  open(25, 80);
  unsetenv("LC_ALL");
  std::vector<Cell> cells(25 * 80);
  cells[0] = Cell{0xDA, 0x1F};
  cells[1] = Cell{0xC4, 0x1F};
  cells[2] = Cell{0x82, 0x07};
  present(cells);
  std::string shown = drain();
  for (unsigned char b : shown) EXPECT_LT(b, 0x80) << "a byte the terminal cannot show";
  const size_t lineSet = shown.find("\x1B(0");
  ASSERT_NE(lineSet, std::string::npos) << shown;
  EXPECT_NE(shown.find("lq", lineSet), std::string::npos) << shown;
  EXPECT_NE(shown.find('e'), std::string::npos);
  term.reset();
  std::setlocale(LC_ALL, "");
}

TEST_F(PtyTerminal, SmallWindowShowsNotice) {
  open(20, 60);
  std::vector<Cell> cells(25 * 80, Cell{'#', 0x07});
  present(cells);
  std::string shown = drain();
  EXPECT_NE(shown.find(smallWindowNotice(25)), std::string::npos);
  EXPECT_EQ(shown.find('#'), std::string::npos);
}

}  // namespace
}  // namespace kv::console
