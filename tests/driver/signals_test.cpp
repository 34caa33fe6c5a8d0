// signals_test.cpp - SIGINT, SIGTERM, SIGHUP or SIGPIPE at any moment of a
// run, in every mode: the run ends by that signal, leaves no temporary
// file, and the old outputs are whole (or, for a signal that comes while
// they are being replaced, all of them are new).  A signal the run was
// started with ignored (nohup) stays ignored.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "driver/run_sequence.h"
#include "platform/interrupt_cleanup.h"
#include "support/faulty_files.h"
#include "support/run_harness.h"

namespace mox::test {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// A small board: a few tracks in two colours, flashes and a text.
std::string board_plot() {
  std::string text = "WINDOW 0 0 20000 20000 0 1 0 0\n";
  for (int colour = 1; colour <= 2; ++colour) {
    text += "COLOR c=" + std::to_string(colour) + "\n";
    for (int i = 0; i < 6; ++i) {
      const std::string y = std::to_string(1000 + 900 * i + 100 * colour);
      text += "LINE w=120 1000," + y + " 9000," + y + " 9000," + std::to_string(1500 + 900 * i) + "\n";
      text += "FLSH apr=2 500," + y + "\n";
    }
  }
  return text;
}

struct Mode {
  std::vector<std::string> args;     // after "in.plt"
  std::vector<std::string> outputs;  // the files the run replaces
};

const std::vector<Mode>& modes() {
  static const std::vector<Mode> all = {
      {{"out.plt"}, {"out.plt"}},
      {{"out.plt", "-Q"}, {"out.plt"}},
      {{"out.dxb", "-A"}, {"out.dxb"}},
      {{"out.plt", "-J"}, {"out.plt"}},
      {{"out.plt", "-K", "-Z"}, {"out.plt"}},
      {{"out.plt", "-N"}, {"out.plt", "out.cot"}},
      {{"out.pcp", "-F"}, {"out.pcp"}},
      {{"out.plt", "-D"}, {"out.plt"}},
      {{"out.plt", "-DD"}, {"out.plt"}},
      {{"out.plt", "-J", "-V"}, {"out.plt"}},
      {{"out.pcp", "-K", "-Z", "-N", "-F"}, {"out.pcp", "out.cot"}},
  };
  return all;
}

std::vector<std::string> words(const Mode& mode) {
  std::vector<std::string> args{"in.plt"};
  args.insert(args.end(), mode.args.begin(), mode.args.end());
  return args;
}

std::string joined(const std::vector<std::string>& args) {
  std::string s;
  for (const auto& w : args) s += " " + w;
  return s;
}

void put_old_outputs(ScratchDir& dir, const Mode& mode) {
  for (const auto& name : mode.outputs) dir.write_text(name, "old " + name);
}

std::vector<std::string> expected_entries(const Mode& mode) {
  std::vector<std::string> names = mode.outputs;
  names.push_back("in.plt");
  std::sort(names.begin(), names.end());
  return names;
}

using Outputs = std::map<std::string, std::vector<uint8_t>>;

Outputs read_outputs(const ScratchDir& dir, const Mode& mode) {
  Outputs out;
  for (const auto& name : mode.outputs) out[name] = dir.read(name);
  return out;
}

Outputs old_outputs(const Mode& mode) {
  Outputs out;
  for (const auto& name : mode.outputs) {
    const std::string text = "old " + name;
    out[name] = std::vector<uint8_t>(text.begin(), text.end());
  }
  return out;
}

// How a child ended: the signal that killed it, or 1000 + its exit status.
int ending(int wstatus) {
  return WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 1000 + WEXITSTATUS(wstatus);
}

// Runs in a child with the handlers of the program, its files through
// `files`; how it ended.  `ignore_hup` starts it as nohup does.
int run_in_child(const std::vector<std::string>& args, FaultyFiles& files, bool ignore_hup = false) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (ignore_hup) ::signal(SIGHUP, SIG_IGN);
    install_interrupt_cleanup();
    FILE* quiet = std::fopen("/dev/null", "w+");
    Console console(quiet, quiet, quiet);
    _exit(run_mox10(args, console, files));
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  return ending(wstatus);
}

// Every operation of the file layer (a creation of a temporary file, a
// write, a close, an fsync, a rename) is a moment at which the signal is
// raised; from the first rename on the outputs are being replaced, and the
// signal waits until all of them are new.
TEST(Signals, ASignalAtEveryStepOfEveryModeLeavesNoTemporaryFile) {
  for (const Mode& mode : modes()) {
    const std::vector<std::string> args = words(mode);
    ScratchDir dir;
    dir.write_plot("in.plt", board_plot());
    FaultyFiles count;
    std::vector<Op> ops;
    count.after_each = [&](uint64_t, Op op) { ops.push_back(op); };
    ASSERT_EQ(run_mox(args, "", count).status, 0) << joined(args);
    const Outputs fresh = read_outputs(dir, mode);
    ASSERT_GE(ops.size(), 3u) << joined(args);
    bool replacing = false;
    for (uint64_t at = 1; at <= ops.size(); ++at) {
      replacing = replacing || ops[at - 1] == Op::Rename;
      for (int sig : kSignals) {
        put_old_outputs(dir, mode);
        FaultyFiles files;
        files.after_each = [&](uint64_t index, Op) {
          if (index == at) ::raise(sig);
        };
        const std::string what = joined(args) + ", signal " + std::to_string(sig) + " after " +
                                 op_name(ops[at - 1]) + " " + std::to_string(at);
        EXPECT_EQ(run_in_child(args, files), sig) << what;
        EXPECT_EQ(dir.entries(), expected_entries(mode)) << what;
        EXPECT_TRUE(read_outputs(dir, mode) == (replacing ? fresh : old_outputs(mode))) << what;
      }
    }
  }
}

TEST(Signals, HangupIgnoredAtTheStartStaysIgnored) {
  ScratchDir dir;
  dir.write_plot("in.plt", board_plot());
  const Mode mode{{"out.plt", "-N"}, {"out.plt", "out.cot"}};
  ASSERT_EQ(run_mox(words(mode)).status, 0);
  const Outputs fresh = read_outputs(dir, mode);
  put_old_outputs(dir, mode);
  FaultyFiles files;
  files.after_each = [](uint64_t index, Op) {
    if (index == 2) ::raise(SIGHUP);
  };
  EXPECT_EQ(run_in_child(words(mode), files, true), 1000);
  EXPECT_TRUE(read_outputs(dir, mode) == fresh);
  // Without nohup the same hangup ends it.
  put_old_outputs(dir, mode);
  EXPECT_EQ(run_in_child(words(mode), files), SIGHUP);
  EXPECT_TRUE(read_outputs(dir, mode) == old_outputs(mode));
}

// The program itself, signalled from outside at moments spread over its
// run on a larger plot.
TEST(Signals, TheProgramSignalledFromOutsideKeepsItsOutputsWhole) {
  std::string plot = "WINDOW 0 0 30000 30000 0 1 0 0\n";
  for (int i = 0; i < 40000; ++i) {
    const std::string x = std::to_string(i % 30000);
    if (i % 1000 == 0) plot += "COLOR c=" + std::to_string(1 + i / 1000 % 3) + "\n";
    plot += "FLSH apr=1 " + x + ",5\nLINE " + x + ",5 " + x + ",50\n";
  }
  const std::vector<uint8_t> input = plot_bytes(plot);
  std::mt19937 gen(23);
  for (const Mode& mode : std::vector<Mode>{{{"out.plt", "-Q"}, {"out.plt"}},
                                            {{"out.pcp", "-F"}, {"out.pcp"}},
                                            {{"out.dxb", "-A"}, {"out.dxb"}}}) {
    ScratchDir dir;
    dir.write("in.plt", input);
    std::vector<std::string> args = words(mode);
    const RunResult clean = run_mox(args);
    ASSERT_EQ(clean.status, 0) << clean.err.substr(clean.err.size() > 300 ? clean.err.size() - 300 : 0);
    const Outputs fresh = read_outputs(dir, mode);
    args.insert(args.begin(), MOX10_BINARY);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (int round = 0; round < 8; ++round) {
      const int sig = kSignals[round % 4];
      put_old_outputs(dir, mode);
      std::fflush(nullptr);
      const pid_t pid = fork();
      if (pid == 0) {
        FILE* null = std::freopen("/dev/null", "w", stderr);
        (void)null;
        execv(MOX10_BINARY, argv.data());
        _exit(127);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(gen() % 60000));
      kill(pid, sig);
      int wstatus = 0;
      waitpid(pid, &wstatus, 0);
      const int how = ending(wstatus);
      const std::string what = joined(args) + ", signal " + std::to_string(sig);
      EXPECT_TRUE(how == sig || how == 1000) << what << " ended " << how;
      EXPECT_EQ(dir.entries(), expected_entries(mode)) << what;
      const Outputs now = read_outputs(dir, mode);
      EXPECT_TRUE(now == fresh || (how == sig && now == old_outputs(mode))) << what;
    }
  }
}

}  // namespace
}  // namespace mox::test
