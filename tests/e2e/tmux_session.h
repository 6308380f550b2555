// Drives a real program in a detached tmux session of a given size: type keys
// with send-keys, read the screen with capture-pane, wait for text to appear.
#pragma once

#include <string>
#include <vector>

namespace kv::e2e {

class TmuxSession {
 public:
  // Starts `command` (run by the shell in `directory`) in a new session.
  TmuxSession(const std::string& command, const std::string& directory, int cols = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Sends tmux key names ("Down", "F1", "M-n", "Enter", "Escape") or literal text,
  // each followed by settle(), so that the program has drawn what it makes of it
  // (and an Escape is never read together with the next key as an Alt key).
  void keys(const std::vector<std::string>& names);
  void text(const std::string& literal);
  // Waits until screen and cursor have stayed the same for a moment (longer than
  // the program's lone-Esc delay), at most a few seconds.
  void settle() const;
  // The visible screen, one string per row (UTF-8 as the terminal shows it).
  std::vector<std::string> screen() const;
  // The screen with the terminal's colour sequences (capture-pane -e).
  std::vector<std::string> screenWithColors() const;
  // Waits until some row contains `needle` (up to timeoutMs); true when it did.
  bool waitFor(const std::string& needle, int timeoutMs = 5000) const;
  // Waits until no row contains `needle`.
  bool waitGone(const std::string& needle, int timeoutMs = 5000) const;
  // The cursor's row and column in the pane (0-based).
  int cursorRow() const;
  int cursorCol() const;
  // True while the program is still running in the session's pane.
  bool running() const;
  // Waits for the program to end; its exit status, or -1 when it did not end.
  int waitExit(int timeoutMs = 5000) const;
  void resize(int cols, int rows);
  std::string dump() const;

 private:
  std::string name_;
};

// Runs a shell command and returns its standard output.
std::string run(const std::string& command);

}  // namespace kv::e2e
