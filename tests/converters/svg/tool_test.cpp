// svg_tool_test.cpp - the plt2svg program: its files, messages and exit
// statuses.  It runs the built program beside the processor, and is
// skipped when that has not been built.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/run_harness.h"

namespace mox::test {
namespace {

std::string tool_path() {
  return (std::filesystem::path(MOX10_BINARY).parent_path() / "plt2svg").string();
}

struct ToolRun {
  int status;
  std::string err;
  std::string out;
};

// `prefix` comes before the program in the shell command: a pipe into it,
// or variables of its environment.
ToolRun run_tool(const ScratchDir& dir, const std::string& args, const std::string& prefix = "") {
  const std::string cmd = prefix + "'" + tool_path() + "' " + args + " >tool.out 2>tool.err";
  const int raw = std::system(cmd.c_str());
  ToolRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, {}, {}};
  auto text = [&](const char* name) {
    std::vector<uint8_t> b = dir.read(name);
    return std::string(b.begin(), b.end());
  };
  r.err = text("tool.err");
  r.out = text("tool.out");
  return r;
}

class SvgTool : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(tool_path())) GTEST_SKIP() << "plt2svg not built";
  }
  ScratchDir dir;
};

TEST_F(SvgTool, WritesThePictureBesideThePlotOrToStandardOutput) {
  dir.write_plot("board.plt", "WINDOW 0 0 100 100 0 1 0 0\nCOLOR c=1\nLINE w=2 0,0 50,50\n");
  ToolRun r = run_tool(dir, "--strokes board.plt");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_TRUE(dir.exists("board.svg"));
  const std::vector<uint8_t> svg = dir.read("board.svg");
  EXPECT_NE(std::string(svg.begin(), svg.end()).find("<polyline points=\"0,0 50,-50\""),
            std::string::npos);

  r = run_tool(dir, "--width 200 board.plt -");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("width=\"200\""), std::string::npos);
}

TEST_F(SvgTool, StatusOneForBadUsageAndUnreadableOrForeignInput) {
  dir.write_text("letter.txt", "Dear reader, this is no plot at all.\n");
  const struct Case {
    const char* args;
    const char* says;
  } cases[] = {
      {"", "no input file"},
      {"--width x a.plt", "bad width"},
      {"missing.plt", "missing.plt: No such file"},
      {".", "is a directory"},
      {"letter.txt", "not a plot file"},
  };
  for (const Case& c : cases) {
    ToolRun r = run_tool(dir, c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
  }
  EXPECT_FALSE(dir.exists("letter.txt.svg"));
  EXPECT_FALSE(dir.exists("missing.svg"));

  ToolRun help = run_tool(dir, "-h");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: plt2svg"), std::string::npos);
}

TEST_F(SvgTool, WarningsGoToTheErrorStreamAndThePictureIsStillMade) {
  dir.write_plot("odd.plt", "LINE 0,0 1,1\n0x8123 1 2\n0x8123 1 2\nBYTES 7");
  ToolRun r = run_tool(dir, "odd.plt pic.svg");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(dir.exists("pic.svg"));
  EXPECT_NE(r.err.find("plt2svg: odd.plt: skipped 2 kadrs of unknown type"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("the last 1 bytes"), std::string::npos) << r.err;
}

// The painted copper is the default (at the plot's physical size, 100 units
// of 25um = 2.5 mm); --copper says the same; the strokes are one option away,
// and an option of the copper beside one of the strokes is a usage error.
TEST_F(SvgTool, DrawsThePaintedCopperUnlessAskedForTheStrokes) {
  dir.write_plot("board.plt", "WINDOW 0 0 100 100 0 1 0 0\nCOLOR c=1\nLINE w=2 0,0 50,50\n");
  ToolRun r = run_tool(dir, "board.plt copper.svg");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<uint8_t> bytes = dir.read("copper.svg");
  const std::string svg(bytes.begin(), bytes.end());
  EXPECT_NE(svg.find("width=\"2.5000mm\""), std::string::npos) << svg;
  EXPECT_EQ(svg.find("<polyline"), std::string::npos) << svg;
  ASSERT_EQ(run_tool(dir, "--copper board.plt alias.svg").status, 0);
  EXPECT_EQ(dir.read("alias.svg"), bytes);
  for (const char* strokes : {"--strokes", "--outlines"}) {
    ASSERT_EQ(run_tool(dir, std::string(strokes) + " board.plt -").status, 0);
    EXPECT_NE(run_tool(dir, std::string(strokes) + " board.plt -").out.find("<polyline"),
              std::string::npos)
        << strokes;
  }
  const struct Case {
    const char* args;
    const char* says;
  } clashes[] = {
      {"--strokes --background light board.plt -", "--background belongs to the painted copper"},
      {"--apertures t.txt --outlines board.plt -", "--apertures belongs to the painted copper"},
      {"--width 300 --grid 10um board.plt -", "--grid belongs to the painted copper"},
  };
  for (const Case& c : clashes) {
    r = run_tool(dir, c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.args;
  }
}

// A pipe has no length: the plot is copied first (to TMPDIR, and removed
// again), so even its partial last unit is reported, as for a file.
TEST_F(SvgTool, ReadsAPlotFromAPipeAsFromAFile) {
  dir.write_plot("odd.plt", "LINE w=2 0,0 50,50\nBYTES 7");
  ASSERT_EQ(run_tool(dir, "odd.plt file.svg").status, 0);
  ToolRun pipe = run_tool(dir, "- pipe.svg", "cat odd.plt | TMPDIR=. ");
  EXPECT_EQ(pipe.status, 0) << pipe.err;
  EXPECT_EQ(pipe.err,
            "plt2svg: standard input: the last 1 bytes, less than a whole unit, ignored\n");
  EXPECT_EQ(dir.read("pipe.svg"), dir.read("file.svg"));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"file.svg", "odd.plt", "pipe.svg",
                                                     "tool.err", "tool.out"}));
}

}  // namespace
}  // namespace mox::test
