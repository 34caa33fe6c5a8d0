// svg_command_test.cpp - the command line of the plot picture tool.
#include "converters/svg/command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tool_parse.h"

namespace mox {
namespace {

using test::first_output;
using test::parse_with;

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
      {{"a.plt", "b.plt"}, "a.plt", "a.svg", {}, 1024},
      {{"-o", "pic.svg", "a.plt"}, "a.plt", "pic.svg", {}, 1024},
  };
  // The parse writes into the opt that svg_tool was given, so each case starts with fresh options;
  // otherwise a width or colour set of one row would carry over to the next.
  for (const Case& c : cases) {
    SvgOptions opt;
    ConverterCommand cmd;
    std::string error;
    ASSERT_TRUE(parse_with(svg_tool(opt), c.words, cmd, error)) << c.words[0] << ": " << error;
    EXPECT_FALSE(cmd.help);
    EXPECT_EQ(cmd.inputs.at(0), c.input);
    // Without a named output the input's .plt ending, in either case, gives way to .svg. The
    // ending is looked for in the last path part alone: dir.plt/x becomes dir.plt/x.svg, and a
    // bare .plt counts as a name, giving .plt.svg.
    EXPECT_EQ(first_output(svg_tool(opt), cmd), c.output);
    EXPECT_EQ(opt.width_px, c.width);
    if (c.colours.empty()) {
      EXPECT_TRUE(opt.colours.all()) << c.words[0];
    } else {
      // The count and the members together pin the exact set: 0-2,255 must give four colours, so
      // an extra one fails even though the loop below would not see it.
      EXPECT_EQ(opt.colours.count(), c.colours.size());
      for (int colour : c.colours) EXPECT_TRUE(opt.colours[colour]) << colour;
    }
  }
}

TEST(SvgCommand, HelpAndVersionNeedNoFile) {
  SvgOptions opt;
  ConverterCommand cmd;
  std::string error;
  ASSERT_TRUE(parse_with(svg_tool(opt), {"-h"}, cmd, error));
  EXPECT_TRUE(cmd.help);
  EXPECT_NE(svg_usage().find("--colours"), std::string::npos);
  EXPECT_NE(svg_usage().find("--window X0,Y0,X1,Y1"), std::string::npos);
  // cmd still holds help from the -h parse, so the check that help is false also shows that a new
  // parse clears the earlier result.
  ASSERT_TRUE(parse_with(svg_tool(opt), {"--version"}, cmd, error));
  EXPECT_TRUE(cmd.version);
  EXPECT_FALSE(cmd.help);
}

TEST(SvgCommand, FaultsAreNamed) {
  const struct Case {
    Words words;
    const char* says;
  } cases[] = {
      {{}, "no input"},
      {{"-o", "x.svg", "a", "b"}, "-o x.svg names one output for 2 inputs"},
      {{"--window", "0,0,10", "a"}, "bad window"},
      {{"--window", "10,0,0,10", "a"}, "bad window"},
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
  // A fault must both fail the parse and name its cause. The texts are matched as substrings, so
  // the wording around them may change. The empty colour list and the reversed range 3-1 are
  // faults, not an empty choice.
  for (const Case& c : cases) {
    SvgOptions opt;
    ConverterCommand cmd;
    std::string error;
    EXPECT_FALSE(parse_with(svg_tool(opt), c.words, cmd, error)) << c.says;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace mox
