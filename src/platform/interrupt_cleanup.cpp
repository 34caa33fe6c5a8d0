// interrupt_cleanup.cpp - temporary files removed when a signal ends the run.
//
// The handler does only what is safe in a signal handler: it reads the
// table, unlinks, restores the default action and raises the signal again,
// so the run still ends with the status of that signal.
#include "platform/interrupt_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>

namespace mox {

namespace {

// A run has at most three temporary files at once; room to spare.
std::array<std::atomic<const char*>, 8> watched{};

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// An input mapped for reading and cut short by another program while the
// run reads it faults with SIGBUS: the run cannot go on, but its temporary
// files go with it.  A fault is never held back (it comes from the read
// itself), so it is not among the signals above.
constexpr int kFaults[] = {SIGBUS};

void remove_watched_and_reraise(int sig) {
  for (auto& slot : watched)
    if (const char* path = slot.load()) ::unlink(path);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

}  // namespace

void install_interrupt_cleanup() {
  // A write beyond a file-size limit (ulimit -f) then fails like a full
  // disk, and the run reports it, cleans up and ends with its status,
  // instead of being killed with its temporary files left behind.
  ::signal(SIGXFSZ, SIG_IGN);
  for (int sig : kSignals) {
    // nohup (or a shell's trap '' HUP) asked for this signal to be ignored.
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = remove_watched_and_reraise;
    sigemptyset(&action.sa_mask);
    for (int other : kSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(sig, &action, nullptr);
  }
  for (int sig : kFaults) {
    struct sigaction action {};
    action.sa_handler = remove_watched_and_reraise;
    sigemptyset(&action.sa_mask);
    for (int other : kSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(sig, &action, nullptr);
  }
}

int watch_temp_file(const char* path) {
  for (size_t i = 0; i < watched.size(); ++i) {
    const char* empty = nullptr;
    if (watched[i].compare_exchange_strong(empty, path)) return static_cast<int>(i);
  }
  return -1;
}

void unwatch_temp_file(int slot) {
  if (slot >= 0) watched[static_cast<size_t>(slot)].store(nullptr);
}

SignalHold::SignalHold() {
  sigset_t hold;
  sigemptyset(&hold);
  for (int sig : kSignals) sigaddset(&hold, sig);
  pthread_sigmask(SIG_BLOCK, &hold, &saved_);
}

SignalHold::~SignalHold() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace mox
