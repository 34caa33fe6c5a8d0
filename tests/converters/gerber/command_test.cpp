// gerber_command_test.cpp - the command line of the Gerber tool.
#include "converters/gerber/command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tool_parse.h"

namespace mox {
namespace {

using test::first_output;
using test::parse_with;

using Words = std::vector<std::string>;

// Without -o the output stem comes from the input name by dropping a final .plt in either case.
// Dots in directories do not count, so ../v1.2/board.PLT gives ../v1.2/board and dir.plt/x stays
// whole. Rows without --grid expect 25000 nm, and after -- a word such as -odd.plt is an input
// although it starts with a dash.
TEST(GerberCommand, NamesAndOptions) {
  const struct Case {
    Words words;
    std::string input, stem;
    int64_t grid_nm;
  } cases[] = {
      {{"board.plt"}, "board.plt", "board", 25000},
      {{"../v1.2/board.PLT"}, "../v1.2/board.PLT", "../v1.2/board", 25000},
      {{"board"}, "board", "board", 25000},
      {{"dir.plt/x"}, "dir.plt/x", "dir.plt/x", 25000},
      {{"-"}, "-", "-", 25000},
      {{"-", "-o", "out/b"}, "-", "out/b", 25000},
      {{"--output=o", "in.plt", "--grid", "5um"}, "in.plt", "o", 5000},
      {{"--grid=10mm", "--", "-odd.plt"}, "-odd.plt", "-odd", 10000000},
      {{"--grid", "1mil", "in.plt"}, "in.plt", "in", 25400},
  };
  for (const Case& c : cases) {
    // The tool built from cmd stores its options there, so a new one for each row keeps a grid set
    // by one row from reaching the next.
    GerberCommand cmd;
    ConverterCommand line;
    std::string error;
    // This must stop the test on failure, since the checks below read the parsed inputs.
    ASSERT_TRUE(parse_with(gerber_tool(cmd), c.words, line, error)) << c.words[0] << ": " << error;
    EXPECT_EQ(line.inputs.at(0), c.input);
    EXPECT_EQ(first_output(gerber_tool(cmd), line), c.stem);
    EXPECT_EQ(cmd.options.grid_nm, c.grid_nm);
    EXPECT_EQ(cmd.options.drawing, GerberOptions::Drawing::Copper);
    EXPECT_FALSE(cmd.options.colours_chosen);
  }
  EXPECT_EQ(gerber_file_name("out/board", 3), "out/board-c3.gbr");
  // Every function of the format that takes fields gets them checked.
  for (const char* f : {"1=Copper,L1,Top", "1=Copper,L4,Inr,Plane", "1=Soldermask,Bot",
                        "1=Legend,Top,2", "1=Profile,NP", "1=Plated,1,4,PTH,Drill",
                        "1=Other,colour 1", "1=Paste,Top", "1=Drillmap"}) {
    // Each function is given for colour 1, and naming a colour twice is an error, so each one
    // starts from an empty command.
    GerberCommand fc;
    ConverterCommand fl;
    std::string why;
    EXPECT_TRUE(parse_with(gerber_tool(fc), {"--function", f, "a"}, fl, why)) << f << ": " << why;
  }

  GerberCommand cmd;
  ConverterCommand line;
  std::string error;
  // Both spellings of a long option are mixed here. In --function=2=Copper,L2,Bot only the first
  // equals sign ends the option name; the second splits colour 2 from its function.
  ASSERT_TRUE(parse_with(gerber_tool(cmd), {"--colours", "1,3-4", "--function", "1=Copper,L1,Top",
                                    "--function=2=Copper,L2,Bot", "--apertures", "wheel.txt",
                                    "--default-aperture", "rectangle 3 4", "--no-fill",
                                    "--x2-commands", "b.plt"},
                                   line, error))
      << error;
  EXPECT_TRUE(cmd.options.colours_chosen);
  // Ranges include both ends, so 1,3-4 selects colours 1, 3 and 4.
  EXPECT_EQ(cmd.options.colours.count(), 3u);
  EXPECT_TRUE(cmd.options.colours[4]);
  EXPECT_EQ(cmd.options.functions.at(1), "Copper,L1,Top");
  EXPECT_EQ(cmd.options.functions.at(2), "Copper,L2,Bot");
  EXPECT_EQ(cmd.apertures_file, "wheel.txt");
  ASSERT_TRUE(cmd.options.default_aperture.has_value());
  EXPECT_EQ(cmd.options.default_aperture->shape, ApertureShape::Rectangle);
  // --no-fill moves the drawing from Copper, which the rows above expect when it is not given, to
  // Strokes.
  EXPECT_EQ(cmd.options.drawing, GerberOptions::Drawing::Strokes);
  EXPECT_TRUE(cmd.options.x2_commands);

  // Help and version parse successfully although these words name no input, while an empty command
  // line is a fault.
  ASSERT_TRUE(parse_with(gerber_tool(cmd), {"-h"}, line, error));
  EXPECT_TRUE(line.help);
  // Searching backwards from position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(gerber_usage().rfind("usage: plt2gbr ", 0), 0u);
  ASSERT_TRUE(parse_with(gerber_tool(cmd), {"--version"}, line, error));
  EXPECT_TRUE(line.version);
}

// Each row is a command line that must be refused, with the start of its message. The grid limit
// is tested closely: 10001um is 10001000 nm, just over the 10mm accepted above. A function is
// refused first for its form, as in 1= or an empty field, and otherwise for a value that is not
// known or a side that is not given.
TEST(GerberCommand, FaultsAreNamed) {
  const struct Case {
    Words words;
    const char* says;
  } cases[] = {
      {{}, "no input file named"},
      {{"a", "b", "-o", "x"}, "-o x names one output for 2 inputs"},
      {{"-x", "a"}, "unknown option \"-x\""},
      {{"a", "-o"}, "-o needs"},
      {{"a", "-o", ""}, "-o needs"},
      {{"--grid", "25", "a"}, "bad grid \"25\" (a length with its unit"},
      {{"--grid", "0um", "a"}, "grid \"0um\" out of range"},
      {{"--grid", "2.5nm", "a"}, "grid \"2.5nm\" is not a whole number of nanometres"},
      {{"--grid", "10001um", "a"}, "grid \"10001um\" out of range"},
      {{"--colours", "256", "a"}, "bad colour list"},
      {{"--colours", "3-1", "a"}, "bad colour list"},
      {{"--function", "Copper,L1,Top", "a"}, "bad --function"},
      {{"--function", "1=", "a"}, "bad --function"},
      {{"--function", "1=Copper,,Top", "a"}, "bad --function"},
      {{"--function", "1=Cop*per", "a"}, "bad --function"},
      {{"--function", "300=Copper", "a"}, "bad --function"},
      {{"--function", "1=Other,A", "--function", "1=Other,B", "a"}, "--function names colour 1 twice"},
      // Values a Gerber reader knows, or the usage error names them.
      {{"--function", "1=Cooper,L1,Top", "a"},
       "--function 1=Cooper,L1,Top: \"Cooper\" is not a layer function"},
      {{"--function", "1=Copper,L1", "a"},
       "--function 1=Copper,L1: the copper layer L1 has no side (Top, Inr or Bot)"},
      {{"--function", "1=Copper,L1,Up", "a"}, "--function 1=Copper,L1,Up: \"Up\" is not a side"},
      {{"--function", "2=Soldermask", "a"}, "--function 2=Soldermask: \"Soldermask\" takes its side"},
      {{"--chord-tolerance", "1", "a"}, "bad --chord-tolerance \"1\""},
      {{"--default-aperture", "square 4", "a"}, "bad --default-aperture \"square 4\": expected a shape"},
      {{"--default-aperture", "circle", "a"}, "bad --default-aperture"},
      {{"a", "--apertures"}, "--apertures needs"},
  };
  for (const Case& c : cases) {
    GerberCommand cmd;
    ConverterCommand line;
    std::string error;
    // The label is the expected message and not the first word, because the first row has no words
    // to index.
    EXPECT_FALSE(parse_with(gerber_tool(cmd), c.words, line, error)) << c.says;
    // Only the start has to match, so a row may leave out the rest of a long message.
    EXPECT_EQ(error.rfind(c.says, 0), 0u) << c.says << " said: " << error;
  }
}

}  // namespace
}  // namespace mox
