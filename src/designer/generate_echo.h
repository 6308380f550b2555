// The generation screen: every generated line appears on a new row below the
// previous one, the screen scrolling up when full, lines wider than the screen
// continuing on the next rows. Lines are kept in a ring of the last screenful
// and the console is repainted from it at most once per interval, so a long
// generation is not slowed by the terminal; draw() shows the final state.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/engine.h"
#include "platform/console/console.h"

namespace kv::designer {

class EchoScreen {
 public:
  EchoScreen(int rows, kv::console::Attr attr,
             std::chrono::milliseconds interval = std::chrono::milliseconds(50));
  // Adds a line; repaints when the interval has passed since the last repaint.
  void push(std::string_view line);
  // Repaints the whole screen from the ring in one batch now.
  void draw();
  // The text of screen row r as the ring holds it (for tests).
  std::string row(int r) const;
  long draws() const { return draws_; }

 private:
  void addRow(std::string_view text);

  int rows_;
  kv::console::Attr attr_;
  std::chrono::milliseconds interval_;
  std::vector<std::string> ring_;
  size_t next_ = 0;   // slot the next row goes to
  size_t filled_ = 0;
  int sinceCheck_ = 0;
  long draws_ = 0;
  std::chrono::steady_clock::time_point lastDraw_;
};

// The generation's contacts with the user on the console: ACCEPT through the
// one-line editor at row 7, ASKYN and MSG through alert boxes, the echo through
// an EchoScreen, and Esc read from the keyboard at the first line and then every
// few milliseconds, so polling costs nothing noticeable while lines stream past.
class ScreenHost : public kv::codegen::GenHost {
 public:
  explicit ScreenHost(EchoScreen& echo) : echo_(echo) {}
  std::optional<std::string> accept(const std::string& prompt, const std::string& variable) override;
  bool askYesNo(const std::string& question, const std::string& variable) override;
  void message(const std::string& text) override;
  void echo(std::string_view line) override { echo_.push(line); }
  bool stopRequested() override;

 private:
  EchoScreen& echo_;
  long calls_ = 0;
  std::chrono::steady_clock::time_point lastPoll_;
};

}  // namespace kv::designer
