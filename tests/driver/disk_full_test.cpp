// disk_full_test.cpp - a short write of any output ends the run with
// "Disk FULL", status 255, no temporary file left and the old output whole.
// The full disk is a file-size limit in a child process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "driver/run_sequence.h"
#include "support/run_harness.h"

namespace mox::test {
namespace {

struct ChildResult {
  int status;
  std::string err;
};

// What the child wrote into the pipe, and how it ended: its exit status,
// or -1000 less the signal that killed it.
ChildResult wait_for_child(pid_t pid, int pipe_fd[2]) {
  close(pipe_fd[1]);
  std::string err;
  char buf[512];
  ssize_t got;
  while ((got = read(pipe_fd[0], buf, sizeof buf)) > 0) err.append(buf, static_cast<size_t>(got));
  close(pipe_fd[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1000 - WTERMSIG(wstatus), err};
}

// Runs the processor in a child whose files may not grow beyond `limit`.
ChildResult run_with_file_limit(const std::vector<std::string>& args, rlim_t limit) {
  int pipe_fd[2];
  if (pipe(pipe_fd) != 0) return {-1, ""};
  pid_t pid = fork();
  if (pid == 0) {
    close(pipe_fd[0]);
    signal(SIGXFSZ, SIG_IGN);
    rlimit rl{limit, limit};
    setrlimit(RLIMIT_FSIZE, &rl);
    FILE* err = fdopen(pipe_fd[1], "w");
    FILE* out = std::fopen("/dev/null", "w");
    FILE* in = std::fopen("/dev/null", "r");
    Console console{out, err, in};
    int status = run_mox10(args, console);
    std::fflush(err);
    _exit(status);
  }
  return wait_for_child(pid, pipe_fd);
}

// Flashes (kept in plot output) and as many tracks (what DXB output writes).
std::string big_plot(int kadrs) {
  std::string text = "WINDOW 0 0 30000 30000 0 1 0 0\nCOLOR c=1\n";
  for (int i = 0; i < kadrs; ++i) {
    std::string x = std::to_string(i % 30000);
    text += "FLSH apr=1 " + x + ",5\nLINE " + x + ",5 " + x + ",50\n";
  }
  return text;
}

TEST(DiskFull, ShortWritesEndTheRunAndKeepTheOldOutput) {
  ScratchDir dir;
  dir.write_plot("in.plt", big_plot(50000));  // 1.4 MB
  dir.write_text("out.plt", "old output");
  // Plain output, the colour-collected copy, and the DXB file.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"in.plt", "out.plt"}, {"in.plt", "out.plt", "-Q"}, {"in.plt", "out.plt", "-A"}}) {
    ChildResult r = run_with_file_limit(args, 100000);
    EXPECT_EQ(r.status, 255) << args.back();
    const std::string full = "\n\n *** Error: Disk FULL ***\n";
    ASSERT_GE(r.err.size(), full.size());
    EXPECT_EQ(r.err.substr(r.err.size() - full.size()), full) << args.back();
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.plt", "out.plt"})) << args.back();
    std::vector<uint8_t> old = dir.read("out.plt");
    EXPECT_EQ(std::string(old.begin(), old.end()), "old output");
  }
}

// With -F the plot is a step in a temporary file and the database a second
// one: a disk that holds the plot but not the database keeps the old
// output too.
TEST(DiskFull, ADatabaseThatDoesNotFitKeepsTheOldOutput) {
  ScratchDir dir;
  dir.write_plot("in.plt", big_plot(4000));
  dir.write_text("out.plt", "old output");
  const rlim_t plot_size = dir.read("in.plt").size();
  ChildResult r = run_with_file_limit({"in.plt", "out.plt", "-F"}, plot_size + 500);
  EXPECT_EQ(r.status, 255);
  const std::string full = "\n\n *** Error: Disk FULL ***\n";
  ASSERT_GE(r.err.size(), full.size());
  EXPECT_EQ(r.err.substr(r.err.size() - full.size()), full) << r.err;
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.plt", "out.plt"}));
  std::vector<uint8_t> old = dir.read("out.plt");
  EXPECT_EQ(std::string(old.begin(), old.end()), "old output");
  // With room for both, the database replaces it.
  ChildResult fits = run_with_file_limit({"in.plt", "out.plt", "-F"}, 10 * plot_size);
  EXPECT_EQ(fits.status, 0) << fits.err;
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.plt", "out.plt"}));
  EXPECT_GT(dir.read("out.plt").size(), plot_size);
}

// The built program started as a shell starts it under `ulimit -f`: the
// default action of SIGXFSZ, standard error a pipe (so fully buffered).
ChildResult exec_with_file_limit(std::vector<std::string> args, rlim_t limit) {
  int pipe_fd[2];
  if (pipe(pipe_fd) != 0) return {-1, ""};
  pid_t pid = fork();
  if (pid == 0) {
    close(pipe_fd[0]);
    signal(SIGXFSZ, SIG_DFL);
    rlimit rl{limit, limit};
    setrlimit(RLIMIT_FSIZE, &rl);
    dup2(pipe_fd[1], 2);
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    args.insert(args.begin(), MOX10_BINARY);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(MOX10_BINARY, argv.data());
    _exit(127);
  }
  return wait_for_child(pid, pipe_fd);
}

TEST(DiskFull, FileSizeLimitIsAFullDiskForTheProgram) {
  ScratchDir dir;
  dir.write_plot("in.plt", big_plot(50000));  // 1.4 MB
  dir.write_text("out.plt", "old output");
  for (const auto& args : std::vector<std::vector<std::string>>{{"in.plt", "out.plt"},
                                                                {"in.plt", "out.plt", "-Q"}}) {
    ChildResult r = exec_with_file_limit(args, 100000);
    EXPECT_EQ(r.status, 255) << args.back();  // not killed by the signal
    EXPECT_EQ(r.err.rfind(kBannerText, 0), 0u) << args.back() << r.err;
    const std::string full = "\n\n *** Error: Disk FULL ***\n";
    ASSERT_GE(r.err.size(), full.size());
    EXPECT_EQ(r.err.substr(r.err.size() - full.size()), full) << args.back();
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.plt", "out.plt"})) << args.back();
    std::vector<uint8_t> old = dir.read("out.plt");
    EXPECT_EQ(std::string(old.begin(), old.end()), "old output");
  }
}

TEST(DiskFull, RunWithinTheLimitCompletes) {
  ScratchDir dir;
  dir.write_plot("in.plt", big_plot(10));
  ChildResult r = run_with_file_limit({"in.plt", "out.plt", "-Q"}, 100000);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("out.plt"), plot_bytes(big_plot(10)));
}

}  // namespace
}  // namespace mox::test
