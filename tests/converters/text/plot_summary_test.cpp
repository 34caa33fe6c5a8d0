// plot_summary_test.cpp - what plt2txt --summary and --json tell of a plot.
#include "converters/text/plot_summary.h"

#include <gtest/gtest.h>

#include <string>

#include "converters/common/tool_command.h"
#include "converters/text/plot_text.h"
#include "plot/kadr_types.h"

namespace mox {
namespace {

// Assembles a plot from its text form, opens the bytes as a converter's input and returns the
// tallies. Both tests run it on the same sample, one checking the counted fields and the other
// their text and JSON forms, so an edit to the sample shifts the numbers in both.
PlotSummary summary_of(const std::string& text) {
  TempFile file;
  InputFile input;
  open_plot_bytes(assemble_plot(text), file, input);
  return summarise_plot(input);
}

// A COLOR holds until the next one: c=1 covers both LINEs and the first two FLSHs, c=3 the rest,
// the unknown kadr included.
constexpr const char* kPlot =
    "WINDOW 0 0 1000 1000 0 1 0 0\n"
    "COLOR c=1\n"
    "LINE w=10 0,0 500,500\n"
    "LINE w=10 -20,0 10,2000\n"        // outside the window
    "FLSH apr=12 or=0 100,100\n"
    "FLSH apr=12 or=0 200,200\n"
    "COLOR c=3\n"
    "FLSH apr=7 or=0 300,300\n"
    "TEXT 10,20 0x1E00 0x2200 \"R1\\x8F\"\n"
    "0x8123 attr=0 1 2\n";                   // unknown

TEST(PlotSummary, CountsWhatThePlotHoldsAndWhatARunWouldDrop) {
  const PlotSummary s = summary_of(kPlot);
  ASSERT_EQ(s.windows.size(), 1u);
  EXPECT_EQ(s.windows[0], (std::array<int16_t, 4>{0, 0, 1000, 1000}));
  ASSERT_TRUE(s.drawn);
  // Least x and y, then greatest: -20 and 2000 come from the LINE outside the window, which still
  // widens the extent.
  EXPECT_EQ(std::vector<int32_t>(s.extent, s.extent + 4), (std::vector<int32_t>{-20, 0, 500, 2000}));
  EXPECT_EQ(s.per_type_colour.at({kadr::LINE, 1}), 2u);
  EXPECT_EQ(s.per_type_colour.at({kadr::FLSH, 1}), 2u);
  EXPECT_EQ(s.per_type_colour.at({kadr::FLSH, 3}), 1u);
  // A COLOR kadr counts under the colour it sets.
  EXPECT_EQ(s.per_type_colour.at({kadr::COLOR, 3}), 1u);
  EXPECT_EQ(s.apertures, (std::map<uint8_t, uint64_t>{{7, 1}, {12, 2}}));
  // The byte 0x8F is held as the four characters of its escape, so JSON doubles the backslash.
  EXPECT_EQ(s.texts, (std::vector<std::string>{"R1\\x8F"}));
  EXPECT_EQ(s.outside, 1u);
  EXPECT_EQ(s.unknown, 1u);
  EXPECT_EQ(s.too_long, 0u);
  EXPECT_EQ(s.kadrs, 10u);
}

TEST(PlotSummary, AsTextAndAsJson) {
  const PlotSummary s = summary_of(kPlot);
  const std::string text = summary_text(s, "b.plt");
  for (const char* line :
       {"window 0,0 to 1000,1000\n", "drawn -20,0 to 500,2000\n", "  LINE colour 1: 2\n",
        "  0x8123 colour 3: 1\n", "apertures flashed: 7 (1) 12 (2)\n", "text \"R1\\x8F\"\n",
        "would be dropped: 1 outside the window, 1 of unknown type, 0 too long, 0 of a wrong "
        "length\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  const std::string json = summary_json(s, "b\"1.plt");
  // Searching back from position 0 matches only at the start.
  EXPECT_EQ(json.rfind("{\"file\":\"b\\\"1.plt\",\"bytes\":", 0), 0u) << json;
  for (const char* part :
       {"\"windows\":[[0,0,1000,1000]]", "\"drawn\":[-20,0,500,2000]",
        "{\"type\":\"FLSH\",\"colour\":3,\"count\":1}", "\"apertures\":{\"7\":1,\"12\":2}",
        "\"texts\":[\"R1\\\\x8F\"]",
        "\"dropped\":{\"outside\":1,\"unknown\":1,\"too_long\":0,\"wrong_length\":0}}\n"})
    EXPECT_NE(json.find(part), std::string::npos) << part << " in\n" << json;
  // The first newline is also the last character, so the JSON stays on one line.
  EXPECT_EQ(json.find('\n'), json.size() - 1);
}

}  // namespace
}  // namespace mox
