// dxf_command_test.cpp - the options and file names of plt2dxf.
#include "converters/dxf/command.h"

#include <gtest/gtest.h>

namespace mox {
namespace {

TEST(DxfCommand, OptionsAndTheNameOfTheDrawing) {
  DxfCommand c;
  std::string error;
  ASSERT_TRUE(parse_dxf_command({"--grid=5um", "--colours", "1,3-4", "--no-fill",
                                 "--apertures", "a.txt", "--default-aperture=circle 40",
                                 "--", "-odd.plt"},
                                c, error))
      << error;
  EXPECT_EQ(c.grid_nm, 5000);
  EXPECT_TRUE(c.colours_chosen);
  EXPECT_EQ(c.colours.count(), 3u);
  EXPECT_TRUE(c.colours[4]);
  EXPECT_FALSE(c.fill);
  EXPECT_EQ(c.apertures, "a.txt");
  ASSERT_TRUE(c.default_aperture.has_value());
  EXPECT_EQ(c.default_aperture->shape, ApertureShape::Circle);
  EXPECT_EQ(c.input, "-odd.plt");
  EXPECT_EQ(c.output, "-odd.dxf");

  ASSERT_TRUE(parse_dxf_command({"-"}, c, error));
  EXPECT_EQ(c.output, "-");
  EXPECT_EQ(c.grid_nm, 25000);
  EXPECT_TRUE(c.fill);

  const struct Name {
    const char* in;
    const char* out;
  } names[] = {{"board.plt", "board.dxf"},      {"dir.v2/board", "dir.v2/board.dxf"},
               {"a/board.v2.PLT", "a/board.v2.dxf"}, {".hidden", ".hidden.dxf"},
               {"board.dxf", "board.dxf.dxf"}};
  for (const Name& n : names) EXPECT_EQ(dxf_output_name(n.in), n.out) << n.in;
}

TEST(DxfCommand, FaultyLinesSayWhy) {
  const struct Case {
    std::vector<std::string> words;
    const char* says;
  } cases[] = {
      {{}, "no input file named"},
      {{"a", "b", "c"}, "too many file names (\"c\")"},
      {{"-x", "a"}, "unknown option \"-x\""},
      {{"a", "--grid"}, "--grid needs a length"},
      {{"--grid", "5", "a"}, "bad grid \"5\""},
      {{"--colours", "1,x", "a"}, "bad colour list \"1,x\""},
      {{"--apertures=", "a"}, "--apertures needs a file name"},
      {{"--default-aperture", "square 5", "a"}, "bad --default-aperture \"square 5\": "},
  };
  for (const Case& c : cases) {
    DxfCommand command;
    std::string error;
    EXPECT_FALSE(parse_dxf_command(c.words, command, error)) << c.says;
    EXPECT_EQ(error.rfind(c.says, 0), 0u) << error;
  }
}

}  // namespace
}  // namespace mox
