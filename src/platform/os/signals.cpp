/*
 * Ends a cleanup handler by handing the signal to the handler saved before it, or to the default
 * action.
 */
#include "platform/os/signals.h"

namespace kv::os {

void passOnSignal(int sig, const struct sigaction& previous) {
  // SA_SIGINFO tells which of the two handler fields is valid.
  if (previous.sa_flags & SA_SIGINFO) {
    if (previous.sa_sigaction) {
      siginfo_t info{};
      info.si_signo = sig;
      previous.sa_sigaction(sig, &info, nullptr);
      return;
    }
  } else if (previous.sa_handler == SIG_IGN) {
    return;
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != nullptr) {
    previous.sa_handler(sig);
    return;
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace kv::os
