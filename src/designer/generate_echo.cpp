/*
 * Shows generated lines on the console and puts the generator's questions to the user. Lines are
 * cut into 80-column rows held in a ring, which push() repaints only occasionally. The host's
 * prompts and messages force a repaint first, so the user answers with the latest lines in view.
 */
#include "designer/generate_echo.h"

#include <algorithm>

#include "platform/widgets/alert.h"
#include "sources/pickers.h"

namespace kv::designer {
namespace {

constexpr size_t kWidth = 80;
constexpr int kLinesPerClockCheck = 32;
constexpr int kEsc = 27;
constexpr auto kKeyPollInterval = std::chrono::milliseconds(20);

}  // namespace

EchoScreen::EchoScreen(int rows, kv::console::Attr attr, std::chrono::milliseconds interval)
    : rows_(std::max(rows, 1)), attr_(attr), interval_(interval), ring_(size_t(rows_)),
      lastDraw_(std::chrono::steady_clock::now()) {}

void EchoScreen::addRow(std::string_view text) {
  ring_[next_].assign(text);
  next_ = (next_ + 1) % ring_.size();
  filled_ = std::min(filled_ + 1, ring_.size());
}

void EchoScreen::push(std::string_view line) {
  // Only the rows that can still be on the screen are kept.
  const size_t chunks = line.empty() ? 1 : (line.size() + kWidth - 1) / kWidth;
  // With 25 rows, a line of 2400 characters makes 30 chunks, and the first 5 are skipped. An empty
  // line still takes one blank row.
  const size_t first = chunks > size_t(rows_) ? chunks - size_t(rows_) : 0;
  for (size_t i = first; i < chunks; ++i) addRow(line.substr(std::min(i * kWidth, line.size()), kWidth));
  // The clock is read on every 32nd line only, so a repaint needs both that count and the elapsed
  // interval.
  if (++sinceCheck_ >= kLinesPerClockCheck) {
    sinceCheck_ = 0;
    if (std::chrono::steady_clock::now() - lastDraw_ >= interval_) draw();
  }
}

std::string EchoScreen::row(int r) const {
  if (r < 0 || size_t(r) >= filled_) return {};
  // Rows fill from the top until the screen is full, then scroll.
  size_t start = filled_ < ring_.size() ? 0 : next_;
  // After 27 rows in a ring of 25, next_ is 2, so screen row 0 is slot 2, the oldest row kept.
  return ring_[(start + size_t(r)) % ring_.size()];
}

void EchoScreen::draw() {
  namespace con = kv::console;
  {
    con::DispBatch batch;
    std::string padded;
    for (int r = 0; r < rows_; ++r) {
      padded = row(r);
      // Padding to the full width overwrites what a longer row left behind.
      padded.resize(kWidth, ' ');
      con::dispOutAt(r, 0, padded, attr_);
    }
    int cursorRow = std::min<int>(int(filled_), rows_ - 1);
    con::setPos(cursorRow, 0);
  }
  ++draws_;
  lastDraw_ = std::chrono::steady_clock::now();
}

std::optional<std::string> ScreenHost::accept(const std::string& prompt, const std::string&) {
  echo_.draw();
  return kv::sources::EDITSTRING("", 7, prompt);
}

bool ScreenHost::askYesNo(const std::string& question, const std::string&) {
  echo_.draw();
  return kv::widgets::ALERT(question, {"Yes", "No"}) == 1;
}

void ScreenHost::message(const std::string& text) {
  echo_.draw();
  kv::widgets::ALERT(text);
}

bool ScreenHost::stopRequested() {
  // Calls 1, 17, 33 and so on get past this test. The first reads the keyboard without comparing
  // times, as lastPoll_ has no reading yet.
  if (++calls_ % 16 != 1) return false;
  auto now = std::chrono::steady_clock::now();
  if (calls_ > 1 && now - lastPoll_ < kKeyPollInterval) return false;
  lastPoll_ = now;
  return kv::console::inkey() == kEsc;
}

}  // namespace kv::designer
