// tool_conventions_test.cpp - the command-line conventions that pltasm,
// plt2txt and plt2svg share: help and version on standard output, "-" for
// standard input and output, usage errors, and what a failed write leaves.
// It runs the built tools beside the processor; a tool not built is skipped.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_harness.h"

namespace mox::test {
namespace {

struct Tool {
  const char* name;
  const char* input;   // a file of the kind the tool reads
  const char* big;     // one whose output passes the file-size limit below
  const char* output;  // a name for what it writes
};

constexpr Tool kTools[] = {
    {"pltasm", "in.txt", "big.txt", "out.plt"},
    {"plt2txt", "in.plt", "big.plt", "out.txt"},
    {"plt2svg", "in.plt", "big.plt", "out.svg"},
    {"plt2dxf", "in.plt", "big.plt", "out.dxf"},
};

std::string tool_path(const Tool& tool) {
  return (std::filesystem::path(MOX10_BINARY).parent_path() / tool.name).string();
}

std::string file_text(const ScratchDir& dir, const std::string& name) {
  std::vector<uint8_t> b = dir.read(name);
  return std::string(b.begin(), b.end());
}

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Runs `[prefix] [cat FEED |] TOOL args >stdout 2>tool.err` through the
// shell in the scratch directory: standard input is a pipe from FEED, or
// /dev/null when there is none; standard output is read back from tool.out.
ToolRun run(const ScratchDir& dir, const Tool& tool, const std::string& args,
            const std::string& feed = "", const std::string& stdout_to = "tool.out",
            const std::string& prefix = "") {
  std::filesystem::remove("tool.out");
  const std::string input = feed.empty() ? "" : "cat '" + feed + "' | ";
  const std::string cmd = prefix + input + "'" + tool_path(tool) + "' " + args +
                          (feed.empty() ? " </dev/null" : "") + " >" + stdout_to + " 2>tool.err";
  const int raw = std::system(cmd.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, file_text(dir, "tool.out"),
          file_text(dir, "tool.err")};
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

class ToolConventions : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const Tool& tool : kTools)
      if (!std::filesystem::exists(tool_path(tool)))
        GTEST_SKIP() << tool.name << " not built";
    const std::string text =
        "WINDOW 0 0 100 100 0 1 0 0 layer:TOP:1:1\nCOLOR c=1\nLINE w=2 0,0 50,50\n";
    dir.write_text("in.txt", text);
    dir.write_plot("in.plt", text);
    // Some 10 KB of plot, 20 KB of text and more of picture.
    std::string big = "WINDOW 0 0 100 100 0 1 0 0\n";
    for (int i = 0; i < 500; ++i)
      big += "LINE w=1 0,0 10,10 20,20 " + std::to_string(i % 100) + ",30\n";
    dir.write_text("big.txt", big);
    dir.write_plot("big.plt", big);
  }
  ScratchDir dir;
};

TEST_F(ToolConventions, HelpAndVersionGoToStandardOutput) {
  for (const Tool& tool : kTools) {
    for (const char* word : {"-h", "--help"}) {
      const ToolRun r = run(dir, tool, word);
      EXPECT_EQ(r.status, 0) << tool.name << " " << word;
      EXPECT_EQ(r.err, "") << tool.name << " " << word;
      EXPECT_EQ(r.out.rfind("usage: " + std::string(tool.name) + " ", 0), 0u)
          << tool.name << " " << word << ": " << r.out;
    }
    const ToolRun v = run(dir, tool, "--version");
    EXPECT_EQ(v.status, 0) << tool.name;
    EXPECT_EQ(v.out, std::string(tool.name) + " (mox10 tools) 1.0\n");
  }
}

TEST_F(ToolConventions, UsageErrorsExitOneWithAOneLineReason) {
  const struct Case {
    const char* tool;  // nullptr: every tool
    std::string args;
    const char* says;
  } cases[] = {
      {nullptr, "-x in.txt out.x", "unknown option \"-x\""},
      {nullptr, "--bogus in.txt", "unknown option \"--bogus\""},
      {nullptr, "", "no input file named"},
      {nullptr, "a b c", "too many file names (\"c\")"},
      {"pltasm", "in.txt", "no output file named"},
  };
  for (const Tool& tool : kTools) {
    for (const Case& c : cases) {
      if (c.tool && std::string(c.tool) != tool.name) continue;
      const ToolRun r = run(dir, tool, c.args);
      EXPECT_EQ(r.status, 1) << tool.name << " " << c.args;
      EXPECT_EQ(r.out, "") << tool.name << " " << c.args;
      EXPECT_EQ(first_line(r.err), std::string(tool.name) + ": " + c.says)
          << tool.name << " " << c.args;
      EXPECT_NE(r.err.find("\nusage: " + std::string(tool.name) + " "), std::string::npos)
          << r.err;
    }
    EXPECT_FALSE(dir.exists("out.x")) << tool.name;
  }
}

// "-" reads standard input and writes standard output, giving the very
// bytes the named files give, and never makes a file called "-".
TEST_F(ToolConventions, DashIsStandardInputAndOutput) {
  for (const Tool& tool : kTools) {
    const std::string in = tool.input, out = tool.output;
    ASSERT_EQ(run(dir, tool, in + " " + out).status, 0) << tool.name;
    const std::string expected = file_text(dir, out);
    ASSERT_FALSE(expected.empty()) << tool.name;
    std::filesystem::remove(out);

    const struct Form {
      std::string args, feed;
      bool to_stdout;
    } forms[] = {{"- " + out, in, false}, {in + " -", "", true}, {"- -", in, true}};
    for (const Form& f : forms) {
      const ToolRun r = run(dir, tool, f.args, f.feed);
      EXPECT_EQ(r.status, 0) << tool.name << " " << f.args << ": " << r.err;
      EXPECT_EQ(f.to_stdout ? r.out : file_text(dir, out), expected) << tool.name << " " << f.args;
    }
    EXPECT_FALSE(dir.exists("-")) << tool.name;
  }
  // Without OUT, a plot from standard input is drawn to standard output.
  const ToolRun svg = run(dir, kTools[2], "-", "in.plt");
  EXPECT_EQ(svg.status, 0) << svg.err;
  EXPECT_EQ(svg.out, file_text(dir, "out.svg"));
  EXPECT_FALSE(dir.exists("-.svg"));
}

// A write that fails part-way removes the partial file; a device behind a
// link is written to but neither it nor the link is removed; a failed
// standard output fails the run.
TEST_F(ToolConventions, FailedWritesFailTheRunAndLeaveNoPartialFile) {
  // A file-size limit of a few blocks stops the write of the big output
  // part-way; the signal it raises is ignored, so the write fails instead.
  const std::string limited = "trap '' XFSZ; ulimit -f 2; ";
  std::filesystem::create_symlink("/dev/full", "full.out");
  for (const Tool& tool : kTools) {
    const std::string out = tool.output;
    ToolRun r = run(dir, tool, std::string(tool.big) + " " + out, "", "tool.out", limited);
    EXPECT_EQ(r.status, 1) << tool.name;
    EXPECT_EQ(r.err.rfind(std::string(tool.name) + ": " + out + ": ", 0), 0u) << r.err;
    EXPECT_FALSE(dir.exists(out)) << tool.name << " left its partial output";

    r = run(dir, tool, std::string(tool.input) + " full.out");
    EXPECT_EQ(r.status, 1) << tool.name;
    EXPECT_EQ(r.err.rfind(std::string(tool.name) + ": full.out: ", 0), 0u) << r.err;
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status("full.out")))
        << tool.name << " removed an output that is no regular file";

    r = run(dir, tool, std::string(tool.input) + " -", "", "/dev/full");
    EXPECT_EQ(r.status, 1) << tool.name;
    EXPECT_EQ(r.err.rfind(std::string(tool.name) + ": standard output: ", 0), 0u) << r.err;
  }
}

}  // namespace
}  // namespace mox::test
