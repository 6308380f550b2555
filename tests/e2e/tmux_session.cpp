/*
 * Drives a program through tmux commands run by the shell, on a tmux server private to the session
 * object. The constructor has the pane's shell print a marker and the exit status after the
 * program, and running and waitExit learn of the end by finding that marker on the screen. keys
 * and text return only after settle, so a screen read that follows shows their effect; resize
 * doesn't wait.
 */
#include "tmux_session.h"

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <unistd.h>

namespace kv::e2e {

namespace {
// A single quote can't be escaped inside single quotes, so it closes the string, adds an escaped
// quote and reopens it: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}
// Joined with the process id in the session name, so that neither two sessions of one process nor
// two test processes share a server.
int sessionCounter = 0;
// Printed by the pane's shell when the program has ended, followed by its status.
const std::string kExitMarker = "__KV_EXITED__";
// A screen counts as settled once unchanged for kSettledMs (the program's lone-Esc
// delay is 25 ms); nobody waits longer than kSettleLimitMs.
constexpr int kSettlePollMs = 15, kSettledMs = 45, kSettleLimitMs = 3000;
}  // namespace

// Returns once the command closes its output. Its exit status is dropped, so a failing tmux
// command shows only as missing output; the exception covers popen itself.
std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) throw std::runtime_error("cannot run " + command);
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

TmuxSession::TmuxSession(const std::string& command, const std::string& directory, int cols, int rows)
    : name_("kve2e" + std::to_string(getpid()) + "_" + std::to_string(++sessionCounter)) {
  // remain-on-exit keeps the pane readable after the program ends.
  run("tmux -L " + name_ + " new-session -d -s " + name_ + " -x " + std::to_string(cols) + " -y " +
      std::to_string(rows) + " -c " + quote(directory) + " " +
      quote("env LANG=C.UTF-8 TERM=xterm-256color " + command + "; echo; echo " + kExitMarker + "$?; sleep 60"));
}

// Ends the private server with whatever still runs in it; tmux servers on other sockets aren't
// touched.
TmuxSession::~TmuxSession() { run("tmux -L " + name_ + " kill-server 2>/dev/null"); }

void TmuxSession::keys(const std::vector<std::string>& names) {
  for (const auto& k : names) {
    // The name reaches the shell unquoted, so it must not hold characters special to the shell.
    run("tmux -L " + name_ + " send-keys -t " + name_ + " " + k);
    settle();
  }
}

void TmuxSession::text(const std::string& literal) {
  // With -l tmux types the characters, so "Enter" arrives as five letters and not as the key.
  run("tmux -L " + name_ + " send-keys -t " + name_ + " -l " + quote(literal));
  settle();
}

void TmuxSession::settle() const {
  // Text and cursor come from one call, so a cursor move alone also counts as a change.
  const std::string look = "tmux -L " + name_ + " capture-pane -p -t " + name_ + " \\; display -p -t " + name_ +
                           " '#{cursor_x},#{cursor_y}'";
  std::string last = run(look);
  for (int waited = 0, same = 0; waited < kSettleLimitMs && same < kSettledMs; waited += kSettlePollMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kSettlePollMs));
    std::string now = run(look);
    // Three equal looks in a row reach 45 ms; a change starts the count again. Only the sleeps are
    // counted, not the time tmux takes.
    same = now == last ? same + kSettlePollMs : 0;
    last = std::move(now);
  }
}

int TmuxSession::cursorRow() const {
  return std::atoi(run("tmux -L " + name_ + " display -p -t " + name_ + " '#{cursor_y}'").c_str());
}

int TmuxSession::cursorCol() const {
  return std::atoi(run("tmux -L " + name_ + " display -p -t " + name_ + " '#{cursor_x}'").c_str());
}

std::vector<std::string> TmuxSession::screen() const {
  std::istringstream in(run("tmux -L " + name_ + " capture-pane -p -t " + name_));
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

std::vector<std::string> TmuxSession::screenWithColors() const {
  std::istringstream in(run("tmux -L " + name_ + " capture-pane -e -p -t " + name_));
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

bool TmuxSession::waitFor(const std::string& needle, int timeoutMs) const {
  // The screen is looked at once even with a timeout of 0.
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    for (const auto& row : screen())
      if (row.find(needle) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool TmuxSession::waitGone(const std::string& needle, int timeoutMs) const {
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    // The needle must be absent from the whole screen in one look; an empty capture counts as
    // gone.
    bool found = false;
    for (const auto& row : screen()) found = found || row.find(needle) != std::string::npos;
    if (!found) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool TmuxSession::running() const {
  for (const auto& row : screen())
    if (row.find(kExitMarker) != std::string::npos) return false;
  return true;
}

int TmuxSession::waitExit(int timeoutMs) const {
  if (!waitFor(kExitMarker, timeoutMs)) return -1;
  for (const auto& row : screen()) {
    size_t p = row.find(kExitMarker);
    // The status follows the marker directly: "__KV_EXITED__3" gives 3.
    if (p != std::string::npos) return std::atoi(row.c_str() + p + kExitMarker.size());
  }
  return -1;
}

void TmuxSession::resize(int cols, int rows) {
  run("tmux -L " + name_ + " resize-window -t " + name_ + " -x " + std::to_string(cols) + " -y " +
      std::to_string(rows));
}

std::string TmuxSession::dump() const {
  std::string s;
  for (const auto& row : screen()) s += "|" + row + "\n";
  return s;
}

}  // namespace kv::e2e
