// interrupt_cleanup_test.cpp - a run ended by a signal leaves no temporary
// file behind, and still ends with that signal.
#include "platform/interrupt_cleanup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "driver/run_sequence.h"
#include "platform/file_io.h"
#include "support/run_harness.h"

namespace mox::test {
namespace {

// The signal that ended a child running `body`, or 0 if it exited.
int signal_ending(const std::function<void()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    install_interrupt_cleanup();
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

TEST(InterruptCleanup, SignalRemovesTheLiveTemporaryFiles) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    ScratchDir dir;
    dir.write_text("out.plt", "old output");
    int ended_by = signal_ending([&] {
      TempFile output, sorted, done;
      if (!output.create(".", ".tmp") || !sorted.create(".", ".srt")) _exit(2);
      if (!done.create(".", ".tmp")) _exit(2);
      done.remove();  // a file already gone is left alone
      raise(sig);
    });
    EXPECT_EQ(ended_by, sig);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.plt"}) << sig;
  }
}

// Another program cuts the mapped input short while the run reads it: the
// read faults, and the run's temporary files go with it.
TEST(InterruptCleanup, InputCutShortUnderTheRunLeavesNoTemporaryFile) {
  ScratchDir dir;
  dir.write_text("in.plt", std::string(1 << 16, 'x'));
  dir.write_text("out.plt", "old output");
  int ended_by = signal_ending([&] {
    TempFile output;
    if (!output.create(".", ".tmp")) _exit(2);
    InputFile input;
    if (!input.open("in.plt")) _exit(2);
    const uint8_t* bytes = input.map();
    if (!bytes || truncate("in.plt", 0) != 0) _exit(2);
    volatile uint8_t last = bytes[(1 << 16) - 1];
    (void)last;
    _exit(3);
  });
  EXPECT_EQ(ended_by, SIGBUS);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.plt", "out.plt"}));
}

// The listing piped into a reader that has gone (`mox10 ... -D | head`).
TEST(InterruptCleanup, ListingIntoAClosedPipeEndsTheRunCleanly) {
  ScratchDir dir;
  std::string plot = "WINDOW 0 0 1000 1000 0 1 0 0\nCOLOR c=1\n";
  for (int i = 0; i < 2000; ++i) plot += "LINE 1,1 2,2\n";
  dir.write_plot("in.plt", plot);
  dir.write_text("out.plt", "old output");
  int pipe_fd[2];
  ASSERT_EQ(pipe(pipe_fd), 0);
  close(pipe_fd[0]);  // nobody reads the listing
  int ended_by = signal_ending([&] {
    FILE* out = fdopen(pipe_fd[1], "w");
    FILE* quiet = std::fopen("/dev/null", "w+");
    Console console(out, quiet, quiet);
    run_mox10({"in.plt", "out.plt", "-D", "-Q"}, console);
  });
  close(pipe_fd[1]);
  EXPECT_EQ(ended_by, SIGPIPE);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.plt", "out.plt"}));
  std::vector<uint8_t> old = dir.read("out.plt");
  EXPECT_EQ(std::string(old.begin(), old.end()), "old output");
}

}  // namespace
}  // namespace mox::test
