// copper_raster_test.cpp - the painted copper of boards of every kadr type
// against the simple rule, pixel by pixel at one pixel a plot unit.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "converters/copper/copper_plot.h"
#include "platform/file_io.h"
#include "support/copper_reference.h"
#include "support/run_harness.h"

namespace mox::test {
namespace {

CopperSettings test_settings() {
  CopperSettings s;
  s.hairline_units = kTestHairline;
  return s;
}

class CopperRaster : public ::testing::TestWithParam<TestBoard> {};

TEST_P(CopperRaster, ModelPaintsWhatTheRuleSays) {
  const TestBoard& board = GetParam();
  ScratchDir dir;
  dir.write("board.plt", plot_bytes(board.kadrs));
  InputFile input;
  ASSERT_TRUE(input.open(dir.path() + "/board.plt"));
  CopperPainter painter(test_settings(), copper_test_apertures());
  painter.paint_plot(input);
  for (uint8_t colour : {1, 2}) {
    const Raster reference = reference_copper(board.kadrs, colour, copper_test_apertures(),
                                              kTestHairline, board.width, board.height);
    const Raster model = raster_regions(painter.regions(colour), board.width, board.height);
    const RasterDiff d = compare_away_from_edges(reference, model);
    EXPECT_EQ(d.differing, 0) << board.name << ", colour " << int(colour) << ": " << d.first;
    if (reference.count()) {
      EXPECT_GT(d.compared, board.width * board.height / 2);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, CopperRaster, ::testing::ValuesIn(copper_test_boards()),
                         [](const auto& info) {
                           std::string name;
                           for (char c : info.param.name)
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

}  // namespace
}  // namespace mox::test
