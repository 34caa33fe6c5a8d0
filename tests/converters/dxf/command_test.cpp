// dxf_command_test.cpp - the options and file names of plt2dxf.
#include "converters/dxf/command.h"

#include <gtest/gtest.h>

#include "support/tool_parse.h"

namespace mox {
namespace {

using test::first_output;
using test::parse_with;

// The words mix both ways of giving a value, joined with = and as the next word. Parsing through
// dxf_tool(c) fills c, so the checks read the options straight from it.
TEST(DxfCommand, OptionsAndTheNameOfTheDrawing) {
  DxfCommand c;
  ConverterCommand cmd;
  std::string error;
  ASSERT_TRUE(parse_with(dxf_tool(c), {"--grid=5um", "--colours", "1,3-4", "--no-fill",
                                 "--apertures", "a.txt", "--default-aperture=circle 40",
                                 "--", "-odd.plt"},
                                cmd, error))
      << error;
  EXPECT_EQ(c.grid_nm, 5000);
  EXPECT_TRUE(c.colours_chosen);
  // "1,3-4" is colour 1 and a range that includes both its ends: 1, 3 and 4.
  EXPECT_EQ(c.colours.count(), 3u);
  EXPECT_TRUE(c.colours[4]);
  EXPECT_FALSE(c.fill);
  EXPECT_EQ(c.apertures, "a.txt");
  ASSERT_TRUE(c.default_aperture.has_value());
  EXPECT_EQ(c.default_aperture->shape, ApertureShape::Circle);
  // After "--" a word with a leading dash is an input, not an option.
  EXPECT_EQ(cmd.inputs.at(0), "-odd.plt");
  EXPECT_EQ(first_output(dxf_tool(c), cmd), "-odd.dxf");

  // Back to the defaults, or the 5 um grid and the cleared fill of the first parse would still be
  // in c.
  c = DxfCommand{};
  ASSERT_TRUE(parse_with(dxf_tool(c), {"-"}, cmd, error));
  EXPECT_EQ(first_output(dxf_tool(c), cmd), "-");
  EXPECT_EQ(c.grid_nm, 25000);
  EXPECT_TRUE(c.fill);

  // Only a final .plt, in either case, gives way to .dxf; other names gain .dxf at the end. Dots
  // in a directory name don't count, and a name that is nothing but ".plt" is kept whole.
  const struct Name {
    const char* in;
    const char* out;
  } names[] = {{"board.plt", "board.dxf"},      {"dir.v2/board", "dir.v2/board.dxf"},
               {"a/board.v2.PLT", "a/board.v2.dxf"}, {".hidden", ".hidden.dxf"},
               {"board.dxf", "board.dxf.dxf"}, {"dir/.plt", "dir/.plt.dxf"}};
  for (const Name& n : names) EXPECT_EQ(output_beside(n.in, dxf_tool(c).naming), n.out) << n.in;
}

TEST(DxfCommand, FaultyLinesSayWhy) {
  const struct Case {
    std::vector<std::string> words;
    const char* says;
  } cases[] = {
      {{}, "no input file named"},
      {{"-x", "a"}, "unknown option \"-x\""},
      {{"a", "--grid"}, "--grid needs a length"},
      {{"--grid", "5", "a"}, "bad grid \"5\""},
      {{"--colours", "1,x", "a"}, "bad colour list \"1,x\""},
      {{"--apertures=", "a"}, "--apertures needs a file name"},
      {{"--default-aperture", "square 5", "a"}, "bad --default-aperture \"square 5\": "},
  };
  for (const Case& c : cases) {
    DxfCommand command;
    ConverterCommand cmd;
    std::string error;
    EXPECT_FALSE(parse_with(dxf_tool(command), c.words, cmd, error)) << c.says;
    // Matches only the start of the message, so a case can stop before the detail that follows, as
    // the one ending in a colon does.
    EXPECT_EQ(error.rfind(c.says, 0), 0u) << error;
  }
}

}  // namespace
}  // namespace mox
