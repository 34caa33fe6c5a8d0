// svg_command_test.cpp - the command line of the plot picture tool.
#include "converters/svg/command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mox {
namespace {

using Words = std::vector<std::string>;

TEST(SvgCommand, NamesAndOptions) {
  const struct Case {
    Words words;
    std::string input, output;
    std::vector<int> colours;  // empty: every colour
    int32_t width;
  } cases[] = {
      {{"board.plt"}, "board.plt", "board.svg", {}, 1024},
      {{"../v1.2/board.PLT"}, "../v1.2/board.PLT", "../v1.2/board.svg", {}, 1024},
      {{"board"}, "board", "board.svg", {}, 1024},
      {{"dir.plt/x"}, "dir.plt/x", "dir.plt/x.svg", {}, 1024},
      {{".plt"}, ".plt", ".plt.svg", {}, 1024},
      {{"in.plt", "-"}, "in.plt", "-", {}, 1024},
      {{"-"}, "-", "-", {}, 1024},
      {{"-", "pic.svg"}, "-", "pic.svg", {}, 1024},
      {{"--colours", "1,3", "in.plt", "out.svg"}, "in.plt", "out.svg", {1, 3}, 1024},
      {{"in.plt", "--colors=0-2,255"}, "in.plt", "in.svg", {0, 1, 2, 255}, 1024},
      {{"--width", "300", "in.plt"}, "in.plt", "in.svg", {}, 300},
      {{"--width=2000", "--", "-odd.plt"}, "-odd.plt", "-odd.svg", {}, 2000},
  };
  for (const Case& c : cases) {
    SvgCommand cmd;
    std::string error;
    ASSERT_TRUE(parse_svg_command(c.words, cmd, error)) << c.words[0] << ": " << error;
    EXPECT_FALSE(cmd.help);
    EXPECT_EQ(cmd.input, c.input);
    EXPECT_EQ(cmd.output, c.output);
    EXPECT_EQ(cmd.options.width_px, c.width);
    if (c.colours.empty()) {
      EXPECT_TRUE(cmd.options.colours.all()) << c.words[0];
    } else {
      EXPECT_EQ(cmd.options.colours.count(), c.colours.size());
      for (int colour : c.colours) EXPECT_TRUE(cmd.options.colours[colour]) << colour;
    }
  }
}

TEST(SvgCommand, HelpAndVersionNeedNoFile) {
  SvgCommand cmd;
  std::string error;
  ASSERT_TRUE(parse_svg_command({"-h"}, cmd, error));
  EXPECT_TRUE(cmd.help);
  EXPECT_NE(std::string(kSvgUsage).find("--colours"), std::string::npos);
  ASSERT_TRUE(parse_svg_command({"--version"}, cmd, error));
  EXPECT_TRUE(cmd.version);
  EXPECT_FALSE(cmd.help);
}

TEST(SvgCommand, FaultsAreNamed) {
  const struct Case {
    Words words;
    const char* says;
  } cases[] = {
      {{}, "no input"},
      {{"a", "b", "c"}, "too many"},
      {{"-q", "a"}, "unknown option"},
      {{"--versions", "a"}, "unknown option"},
      {{"a", "--width"}, "--width needs"},
      {{"--width", "0", "a"}, "bad width"},
      {{"--width", "12px", "a"}, "bad width"},
      {{"--colours", "256", "a"}, "bad colour list"},
      {{"--colours", "", "a"}, "bad colour list"},
      {{"--colours", "3-1", "a"}, "bad colour list"},
      {{"--colours", "1,,2", "a"}, "bad colour list"},
      {{"a", "--colours"}, "--colours needs"},
  };
  for (const Case& c : cases) {
    SvgCommand cmd;
    std::string error;
    EXPECT_FALSE(parse_svg_command(c.words, cmd, error)) << c.says;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace mox
