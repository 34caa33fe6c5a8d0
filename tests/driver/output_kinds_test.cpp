// output_kinds_test.cpp - outputs that are not regular files: devices and
// FIFOs written directly and kept, links followed to the file they name,
// a directory refused with nothing changed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "support/run_harness.h"

namespace mox::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPlot =
    "WINDOW 0 0 1000 1000 0 1 0 0\n"
    "COLOR c=2\nFLSH apr=3 90,10 20,20\nCOLOR c=1\nLINE w=5 10,10 20,20\n";

// Intermediate files of a run whose output is a device go to $TMPDIR: a
// scratch folder of its own here, to see that it is left empty.
class TempDirectory {
 public:
  explicit TempDirectory(const std::string& path) : path_(path) {
    fs::create_directory(path_);
    const char* old = std::getenv("TMPDIR");
    if (old) saved_ = old;
    had_ = old != nullptr;
    setenv("TMPDIR", path_.c_str(), 1);
  }
  ~TempDirectory() {
    if (had_)
      setenv("TMPDIR", saved_.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  bool empty() const { return fs::is_empty(path_); }

 private:
  std::string path_;
  std::string saved_;
  bool had_ = false;
};

bool is_char_device(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// A node like /dev/null for the test: made in the scratch folder where
// nodes can be made (as root, where a fault would replace the machine's
// own), else /dev/null itself (whose folder an ordinary user cannot change).
std::string null_device() {
  if (::mknod("null-node", S_IFCHR | 0666, makedev(1, 3)) == 0) return "null-node";
  return "/dev/null";
}

TEST(OutputKinds, NullDeviceTakesTheOutputOfAListingRun) {
  ScratchDir dir;
  TempDirectory tmp(dir.path() + "/tmp");
  dir.write_plot("in.plt", kPlot);
  const std::string null = null_device();
  for (const char* extra : {"-D", "-Q"}) {
    RunResult r = run_mox({"in.plt", null, extra});
    EXPECT_EQ(r.status, 0) << extra << r.err;
    EXPECT_TRUE(is_char_device(null));
    EXPECT_TRUE(tmp.empty()) << extra;
  }
  EXPECT_NE(run_mox({"in.plt", null, "-D"}).out.find("FLSH: (4)"), std::string::npos);
  std::vector<std::string> left = dir.entries();
  std::erase(left, "null-node");
  EXPECT_EQ(left, (std::vector<std::string>{"in.plt", "tmp"}));
}

TEST(OutputKinds, DeviceNodesAreWrittenAndKept) {
  ScratchDir dir;
  TempDirectory tmp(dir.path() + "/tmp");
  dir.write_plot("in.plt", kPlot);
  // Nodes of the kinds of /dev/null and /dev/full, made for the test; the
  // machine's own are never used.
  if (::mknod("null-node", S_IFCHR | 0666, makedev(1, 3)) != 0 ||
      ::mknod("full-node", S_IFCHR | 0666, makedev(1, 7)) != 0)
    GTEST_SKIP() << "device nodes cannot be made here";
  for (const char* extra : {"-A", "-Q"}) {
    RunResult r = run_mox({"in.plt", "null-node", extra});
    EXPECT_EQ(r.status, 0) << extra << r.err;
    EXPECT_TRUE(is_char_device("null-node")) << extra;
    EXPECT_TRUE(tmp.empty()) << extra;
    // A device that refuses the bytes is a failed write, and stays.
    RunResult full = run_mox({"in.plt", "full-node", extra});
    EXPECT_EQ(full.status, 255) << extra;
    EXPECT_NE(full.err.find("\n\n *** Error: Disk FULL ***\n"), std::string::npos) << extra;
    EXPECT_TRUE(is_char_device("full-node")) << extra;
    EXPECT_TRUE(tmp.empty()) << extra;
  }
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"full-node", "in.plt", "null-node", "tmp"}));
}

TEST(OutputKinds, FifoIsWrittenInOrderToItsReader) {
  ScratchDir dir;
  TempDirectory tmp(dir.path() + "/tmp");
  dir.write_plot("in.plt", kPlot);
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  for (const char* extra : {"-M", "-Q"}) {
    // A writer end of our own lets the reader open at once, and its end of
    // file comes when both we and the run have closed: no wait forever if
    // the run never opens the FIFO.
    const int keep = ::open("pipe", O_RDWR);
    ASSERT_GE(keep, 0);
    std::string received;
    std::promise<void> opened;
    std::thread reader([&] {
      const int fd = ::open("pipe", O_RDONLY);
      opened.set_value();
      char buf[4096];
      ssize_t got;
      while ((got = ::read(fd, buf, sizeof buf)) > 0) received.append(buf, static_cast<size_t>(got));
      ::close(fd);
    });
    opened.get_future().wait();  // the reader is there before the run
    RunResult r = run_mox({"in.plt", "pipe", extra});
    ::close(keep);
    reader.join();
    EXPECT_EQ(r.status, 0) << extra << r.err;
    RunResult file = run_mox({"in.plt", "file.plt", extra});
    const std::vector<uint8_t> expected = dir.read("file.plt");
    EXPECT_EQ(received, std::string(expected.begin(), expected.end())) << extra;
    EXPECT_TRUE(fs::is_fifo("pipe"));
    EXPECT_TRUE(tmp.empty()) << extra;
  }
}

// The program run with standard output (or error) on `fd`, the other
// stream on /dev/null; what came out of `fd`'s other end and the status.
struct Piped {
  std::string received;
  int status;
};
Piped run_into(std::vector<std::string> args, bool socket, int stream) {
  int ends[2];
  const int made = socket ? ::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) : ::pipe(ends);
  if (made != 0) return {"", -1};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ends[0]);
    const int null_fd = ::open("/dev/null", O_RDWR);
    ::dup2(null_fd, 0);
    ::dup2(null_fd, stream == 1 ? 2 : 1);
    ::dup2(ends[1], stream);
    args.insert(args.begin(), MOX10_BINARY);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(MOX10_BINARY, argv.data());
    _exit(127);
  }
  ::close(ends[1]);
  Piped p;
  char buf[4096];
  ssize_t got;
  while ((got = ::read(ends[0], buf, sizeof buf)) > 0) p.received.append(buf, static_cast<size_t>(got));
  ::close(ends[0]);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  p.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return p;
}

// /dev/stdout of a pipe leads through /proc/self/fd/1 to a pipe that has
// no path: it is written directly, as a FIFO is.
TEST(OutputKinds, StandardOutputWithoutAPathIsWrittenDirectly) {
  ScratchDir dir;
  TempDirectory tmp(dir.path() + "/tmp");
  dir.write_plot("in.plt", kPlot);
  for (const char* extra : {"-R", "-Q"}) {
    ASSERT_EQ(run_mox({"in.plt", "file.plt", extra}).status, 0);
    const std::vector<uint8_t> bytes = dir.read("file.plt");
    const std::string expected(bytes.begin(), bytes.end());
    for (const char* name : {"/dev/stdout", "/proc/self/fd/1", "/dev/fd/1"}) {
      for (bool socket : {false, true}) {
        const std::string what = std::string(name) + " " + extra + (socket ? " socket" : " pipe");
        Piped p = run_into({"in.plt", name, extra}, socket, 1);
        EXPECT_EQ(p.status, 0) << what;
        EXPECT_EQ(p.received, expected) << what;
        EXPECT_TRUE(tmp.empty()) << what;
      }
    }
    // Standard error carries the messages as well; the plot is among them.
    Piped err = run_into({"in.plt", "/dev/stderr", extra}, false, 2);
    EXPECT_EQ(err.status, 0) << extra;
    EXPECT_NE(err.received.find(expected), std::string::npos) << extra;
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"file.plt", "in.plt", "tmp"})) << extra;
  }
}

TEST(OutputKinds, LinksAreFollowedToTheFileTheyName) {
  ScratchDir dir;
  dir.write_plot("in.plt", kPlot);
  fs::create_directory("other");
  dir.write_text("other/real.plt", "old");
  fs::create_symlink("other/real.plt", "out.plt");
  fs::create_symlink("other/made.plt", "dangling.plt");
  // A link to a link, the last one relative to its own directory.
  fs::create_symlink("real.plt", "other/again.plt");
  fs::create_symlink("other/again.plt", "twice.plt");
  for (const char* link : {"out.plt", "dangling.plt", "twice.plt"}) {
    for (const char* extra : {"-R", "-Q"}) {
      RunResult r = run_mox({"in.plt", link, extra});
      EXPECT_EQ(r.status, 0) << link << extra << r.err;
      EXPECT_TRUE(fs::is_symlink(link)) << link;
    }
  }
  run_mox({"in.plt", "plain.plt", "-Q"});
  EXPECT_EQ(dir.read("other/real.plt"), dir.read("plain.plt"));
  EXPECT_EQ(dir.read("other/made.plt"), dir.read("plain.plt"));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"dangling.plt", "in.plt", "other", "out.plt",
                                                     "plain.plt", "twice.plt"}));
  std::vector<std::string> other;
  for (const auto& e : fs::directory_iterator("other")) other.push_back(e.path().filename());
  std::sort(other.begin(), other.end());
  EXPECT_EQ(other, (std::vector<std::string>{"again.plt", "made.plt", "real.plt"}));
}

TEST(OutputKinds, DirectoryIsRefusedWithNothingChanged) {
  ScratchDir dir;
  dir.write_plot("in.plt", kPlot);
  fs::create_directory("folder");
  fs::create_symlink("folder", "to-folder");
  for (const char* name : {"folder", "to-folder"}) {
    RunResult r = run_mox({"in.plt", name, "-Q"});
    EXPECT_EQ(r.status, 255) << name;
    const std::string message = " *** Error: Unable to create temporary file ***\n";
    ASSERT_GE(r.err.size(), message.size());
    EXPECT_EQ(r.err.substr(r.err.size() - message.size()), message) << name;
    EXPECT_TRUE(fs::is_empty("folder"));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"folder", "in.plt", "to-folder"}));
  }
}

}  // namespace
}  // namespace mox::test
