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

// The regions painted in order as a Gerber file paints them: each island
// dark, then its holes clear (clearing whatever lies under them).
Raster painted_in_order(const std::vector<CopperRegion>& regions, int32_t width, int32_t height) {
  Raster out(width, height);
  for (const CopperRegion& r : regions) {
    const Raster dark = raster_regions({{r.outer, {}}}, width, height);
    for (int32_t j = 0; j < height; ++j)
      for (int32_t i = 0; i < width; ++i)
        if (dark.at(i, j)) out.set(i, j, 1);
    for (const CopperPath& hole : r.holes) {
      const Raster clear = raster_regions({{hole, {}}}, width, height);
      for (int32_t j = 0; j < height; ++j)
        for (int32_t i = 0; i < width; ++i)
          if (clear.at(i, j)) out.set(i, j, 0);
    }
  }
  return out;
}

// Merged tile by tile from the first piece, with seams through every
// shape: the same copper, an island in a hole after the island round it,
// and no seam left between tiles (a ring is one region with its hole).
TEST_P(CopperRaster, TiledModelPaintsWhatTheRuleSays) {
  const TestBoard& board = GetParam();
  ScratchDir dir;
  dir.write("board.plt", plot_bytes(board.kadrs));
  for (int32_t tile : {16, 64, 150}) {
    CopperSettings settings = test_settings();
    settings.tile_after_vertices = 0;
    settings.tile_units = tile;
    InputFile input;
    ASSERT_TRUE(input.open(dir.path() + "/board.plt"));
    CopperPainter whole(test_settings(), copper_test_apertures());
    whole.paint_plot(input);
    input.seek(0);
    CopperPainter tiled(settings, copper_test_apertures());
    tiled.paint_plot(input);
    for (uint8_t colour : {1, 2}) {
      const Raster reference = reference_copper(board.kadrs, colour, copper_test_apertures(),
                                                kTestHairline, board.width, board.height);
      const std::vector<CopperRegion> regions = tiled.regions(colour);
      const RasterDiff d = compare_away_from_edges(
          reference, painted_in_order(regions, board.width, board.height));
      EXPECT_EQ(d.differing, 0) << board.name << ", colour " << int(colour) << ", tiles of "
                                << tile << ": " << d.first;
      size_t holes = 0, whole_holes = 0;
      for (const CopperRegion& r : regions) holes += r.holes.size();
      const std::vector<CopperRegion> merged = whole.regions(colour);
      for (const CopperRegion& r : merged) whole_holes += r.holes.size();
      EXPECT_EQ(regions.size(), merged.size()) << board.name << ", tiles of " << tile;
      EXPECT_EQ(holes, whole_holes) << board.name << ", tiles of " << tile;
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
