// Chaining of fatal-signal handlers. Modules that clean up on a fatal signal (the
// terminal back end restores the terminal, atomic files remove their temporaries)
// install their own handler and, once done, pass the signal on to the one that was
// there before, so that every cleanup runs whichever was installed first.
#pragma once

#include <csignal>

namespace kv::os {

// The signals after which the process ends and cleanup must run.
inline constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                        SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Async-signal-safe. Calls the previous handler when it is a function; otherwise
// restores the default action and raises the signal again (a previous SIG_IGN
// is honoured by returning).
void passOnSignal(int sig, const struct sigaction& previous);

}  // namespace kv::os
