// interrupt_cleanup.h - temporary files removed when a signal ends the run.
//
// A run ended by SIGINT, SIGTERM, SIGHUP or SIGPIPE (a listing piped into
// `head`, say), or by SIGBUS (a mapped input cut short under it), must
// leave no temporary file in the output's directory.  A
// signal handler cannot reach the run object, so the names of the live
// temporary files are kept in a small table of the process: the one piece
// of process-wide state, written only by TempFile.
#pragma once

#include <signal.h>

namespace mox {

// Sets the handlers (a signal that was ignored when the program started,
// as under nohup, stays ignored), and makes a write past a file-size limit
// fail as a short write instead of killing the run; the program's main
// calls it once.
void install_interrupt_cleanup();

// Registers the name of a live temporary file, which must stay valid until
// it is unwatched; returns the slot, or -1 if the table is full (that file
// is then only not removed on a signal).
int watch_temp_file(const char* path);
void unwatch_temp_file(int slot);

// Holds SIGINT, SIGTERM, SIGHUP and SIGPIPE back while it lives (one that
// comes meanwhile is delivered when it dies).  A temporary file is created
// and its name registered under one hold, so no signal can come between;
// the outputs are replaced under one, so a signal finds them all old or
// all new.
class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  sigset_t saved_;  // the caller's signal mask
};

}  // namespace mox
