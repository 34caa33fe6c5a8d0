// copper_model_test.cpp - the painted copper's shape beyond what pixels
// show: holes kept, exact widths and radii, the chord tolerance, voids in
// their order and colour, batched merging, what a pass skips.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <numbers>
#include <string>
#include <vector>

#include "converters/copper/arc_band.h"
#include "converters/copper/arc_points.h"
#include "converters/copper/colour_copper.h"
#include "converters/copper/copper_plot.h"
#include "converters/copper/flash_shape.h"
#include "plot/kadr_types.h"
#include "support/copper_reference.h"

namespace mox::test {
namespace {

constexpr double kPi = std::numbers::pi;

std::vector<CopperRegion> copper_of(const Board& board, CopperSettings settings = {},
                                    uint8_t colour = 0) {
  CopperPainter painter(settings, copper_test_apertures());
  paint_board(painter, board);
  return painter.regions(colour);
}

size_t holes(const std::vector<CopperRegion>& regions) {
  size_t n = 0;
  for (const CopperRegion& r : regions) n += r.holes.size();
  return n;
}

struct ShapeCase {
  std::string name;
  Board board;
  size_t regions, holes;
  double area, slack;  // square plot units; no area check below 0
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

// Areas worked out by hand: a track of length L and width w covers
// (L + w) w; a ring of radius r and width w covers 2 pi r w, less than the
// chords cut off (at most 2 pi r t on the outer circle at tolerance t).
std::vector<ShapeCase> shape_cases() {
  const double t = CopperSettings{}.tolerance_units();
  return {
      {"Track", {line_kadr(20, {0, 0, 1000, 0})}, 1, 0, 1020 * 20, 1e-6},
      {"TrackThereAndBack", {line_kadr(20, {0, 0, 160, 0, 0, 0})}, 1, 0, 180 * 20, 1e-6},
      {"TrackThreeTimes", {line_kadr(20, {0, 0, 160, 0, 0, 0, 160, 0})}, 1, 0, 180 * 20, 1e-6},
      {"DiagonalTrack", {line_kadr(10, {0, 0, 300, 400})}, 1, 0, 510 * 10, 1e-3},
      {"Corner", {line_kadr(10, {0, 0, 100, 0, 100, 100})}, 1, 0, 110 * 10 + 100 * 10, 1e-6},
      {"Ring", {line_kadr(20, {40, 40, 200, 40, 200, 160, 40, 160, 40, 40})}, 1, 1,
       180 * 140 - 140 * 100, 1e-6},
      {"Frame", {{kadr::RECT, 10 << 8, {0, 0, 100, 50}}}, 1, 1, 110 * 60 - 90 * 40, 1e-6},
      {"Dot", {line_kadr(12, {5, 5, 5, 5})}, 1, 0, 144, 1e-6},
      {"Hairline", {line_kadr(0, {0, 0, 100, 0})}, 1, 0, 101 * 1, 1e-6},
      {"Circle", {{kadr::CIRC, 20 << 8, {500, 500, 50, 0, 0, 0}}}, 1, 1, 2 * kPi * 50 * 20,
       2 * kPi * 60 * t},
      {"Star", {{kadr::POLY, 0, {100, 40, 160, 200, 20, 100, 180, 100, 40, 200}}}, 1, 0, -1, 0},
      {"Bowtie", {{kadr::POLY, 0, {0, 0, 100, 100, 100, 0, 0, 100}}}, 2, 0, 5000, 1e-6},
      {"FilledRect", {{kadr::FREC, 0, {10, 10, 0, 0}}}, 1, 0, 100, 1e-6},
      {"VoidInPadWithIsland",
       {{kadr::FREC, 0, {0, 0, 100, 100}}, {kadr::CVOID, 0, {50, 50, 30, 0}},
        flash_kadr(10, 0, {50, 50})},
       2, 1, 10000 - kPi * 900 + kPi * 225, 2 * kPi * 30 * t + 2 * kPi * 15 * t},
      {"VoidBeforeCopperClearsNothing",
       {{kadr::CVOID, 0, {50, 50, 30, 0}}, {kadr::FREC, 0, {0, 0, 100, 100}}}, 1, 0, 10000, 1e-6},
      {"LetterO", {text_kadr(0, 0, 90, 0, "O")}, 1, 1, -1, 0},
  };
}

class CopperShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(CopperShapes, RegionsHolesAndArea) {
  const ShapeCase& c = GetParam();
  CopperSettings s;
  s.hairline_units = c.name == "LetterO" ? kTestHairline : 1;
  const std::vector<CopperRegion> regions = copper_of(c.board, s);
  EXPECT_EQ(regions.size(), c.regions);
  EXPECT_EQ(holes(regions), c.holes);
  if (c.area >= 0) {
    EXPECT_NEAR(copper_area(regions), c.area, c.slack + 1e-6 * c.area);
  }
}

INSTANTIATE_TEST_SUITE_P(Kadrs, CopperShapes, ::testing::ValuesIn(shape_cases()),
                         [](const auto& info) { return info.param.name; });

// An arc's radius is the exact distance of its start point: 43.57 units,
// not 44, and its band reaches r - w/2 to r + w/2 with square ends.
TEST(CopperArcs, RadiusAndAnglesAreExact) {
  CopperSettings s;
  s.chord_tolerance_um = 0.01;
  const std::vector<CopperRegion> regions =
      copper_of({{kadr::ARC_3, 10 << 8, {0, 0, 37, 23, -23, 37}}}, s);
  ASSERT_EQ(regions.size(), 1u);
  const double r = std::hypot(37.0, 23.0);
  EXPECT_NEAR(copper_area(regions), kPi / 4 * 20 * r + 2 * 5 * 10, 0.05);
}

// Chords run inside the true circle by no more than the tolerance, and
// every vertex lies on it.
TEST(CopperArcs, ChordsStayWithinTheTolerance) {
  for (double tolerance_um : {1.0, 0.1, 10.0}) {
    CopperSettings s;
    s.chord_tolerance_um = tolerance_um;
    CopperPaths pieces;
    add_arc_band(pieces, 0, 0, 500, 0, 2 * kPi, 40, s.tolerance_units());
    ASSERT_EQ(pieces.size(), 2u);
    const CopperPath& outer = pieces[0];
    double worst = 0;
    for (size_t i = 0; i < outer.size(); ++i) {
      const CopperPoint a = outer[i], b = outer[(i + 1) % outer.size()];
      EXPECT_NEAR(std::hypot(double(a.X), double(a.Y)) / kTicksPerUnit, 520, 1e-3);
      const double mx = (double(a.X) + b.X) / 2, my = (double(a.Y) + b.Y) / 2;
      worst = std::max(worst, 520 - std::hypot(mx, my) / kTicksPerUnit);
    }
    EXPECT_LE(worst, s.tolerance_units() + 1e-3) << tolerance_um << " um";
    EXPECT_GT(worst, s.tolerance_units() / 2) << "no more chords than the tolerance needs";
  }
}

// Where a plot's unit is huge (a window of a large scale), one grid step is
// less than a tick: a hairline still paints a band two ticks wide, so the
// rings of the circles below keep their two sides apart and stay rings
// (with the sides on one another the merge took minutes).
TEST(CopperArcs, HairlineFinerThanATickStaysARing) {
  CopperSettings s;
  s.unit_um = 25 * 3327;
  s.hairline_units = 0.0003;
  const std::vector<CopperRegion> regions = copper_of(
      {{kadr::CIRC, 0, {-16963, -16963, 16963, 0, 0, 0, -14702, 11934, 16963, 0, 0, 0}},
       {kadr::CIRC, 0, {16963, -26986, 26986, 0, 0, 0, -26986, -26986, 26986, 0, 0, 0}}},
      s);
  ASSERT_FALSE(regions.empty());
  EXPECT_GT(holes(regions), 0u);
  const double hairline = 2.0 / kTicksPerUnit;
  const double rings = 2 * kPi * (2 * 16963 + 2 * 26986) * hairline;
  EXPECT_NEAR(copper_area(regions), rings, 0.01 * rings);
}

// A circle takes a bounded number of chords: at a huge plot unit (1.6 m,
// a window of scale word 63743) the tolerance falls to a tick, and a plot
// of a hundred hairline circles of 30000 units took half a minute to merge
// with 15000 chords each; 1 um still holds on a circle of 3.3 m.
TEST(CopperArcs, ChordsOfAHugeCircleAreBounded) {
  CopperSettings s;
  s.unit_um = 25.0 * 63743;
  s.hairline_units = 1.0 / 63743;
  const std::vector<CopperRegion> regions =
      copper_of({{kadr::CIRC, 0, {0, 0, 30000, 0, 0, 0}}}, s);
  ASSERT_EQ(regions.size(), 1u);
  ASSERT_EQ(regions[0].holes.size(), 1u);
  EXPECT_LE(regions[0].outer.size(), 4096u);
  EXPECT_GE(regions[0].outer.size(), 2048u);
  const double tolerance = 1.0 / 25, r = 3.3e6 / 25;  // 1 um and 3.3 m at 25 um a unit
  const int32_t n = chord_count(r, 2 * kPi, tolerance);
  EXPECT_LE(r * (1 - std::cos(kPi / n)), tolerance);
}

// Flashes take their aperture's shape turned by the orientation.
TEST(CopperFlashes, ShapesAndOrientation) {
  CopperPaths pieces;
  add_flash(pieces, turned(FlashShape{FlashKind::Rectangle, 40, 20, 0, 0}, 1), 0, 0, 0.04);
  ASSERT_EQ(pieces.size(), 1u);
  ClipperLib::Clipper c;
  c.AddPaths(pieces, ClipperLib::ptSubject, true);
  const ClipperLib::IntRect box = c.GetBounds();
  EXPECT_EQ(box.right - box.left, 20 * kTicksPerUnit);
  EXPECT_EQ(box.bottom - box.top, 40 * kTicksPerUnit);
  EXPECT_EQ(turned(FlashShape{FlashKind::Polygon, 36, 0, 6, 300}, 3).rotation, 210);
  EXPECT_EQ(turned(FlashShape{FlashKind::Obround, 50, 24, 0, 0}, 2).width, 50);
}

// A void clears only its own colour, and only what was drawn before it.
TEST(CopperVoids, OwnColourAndEarlierCopperOnly) {
  const Board board{colour_kadr(1), {kadr::FREC, 0, {0, 0, 100, 100}},
                    colour_kadr(2), {kadr::FREC, 0, {0, 0, 100, 100}},
                    {kadr::PVOID, 0, {0, 0, 50, 0, 50, 100, 0, 100}},
                    {kadr::FREC, 0, {0, 0, 20, 20}}};
  CopperPainter painter({}, {});
  paint_board(painter, board);
  EXPECT_EQ(painter.colours(), (std::vector<uint8_t>{1, 2}));
  EXPECT_NEAR(copper_area(painter.regions(1)), 10000, 1e-6);
  EXPECT_NEAR(copper_area(painter.regions(2)), 5000 + 400, 1e-6);
}

// Voids cut where they lie, piece by piece (or tile by tile, for a colour
// merged in tiles): the same copper as merging everything and cutting it
// whole at every void.
TEST(CopperMerge, VoidsCutLikeAWholeCut) {
  CopperPaths whole;  // the reference, made on the first round
  bool first = true;
  for (const size_t tile_after : {size_t{1} << 30, size_t{0}, size_t{3000}}) {
    ColourCopper copper(tile_after, 50);
    auto apply = [&whole, first](const CopperPaths& shape, ClipperLib::ClipType op) {
      if (!first) return;
      ClipperLib::Clipper c;
      c.AddPaths(whole, ClipperLib::ptSubject, true);
      c.AddPaths(shape, ClipperLib::ptClip, true);
      CopperPaths out;
      c.Execute(op, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
      whole.swap(out);
    };
    for (int i = 0; i < 300; ++i) {
      CopperPaths pieces;
      const double x = (i * 37) % 500, y = (i * 91) % 400;
      add_arc_band(pieces, x, y, 10 + i % 7, 0, 2 * kPi, 4, 0.04);
      // A ring round the whole board: tiles too small for it grow.
      if (i == 150) add_arc_band(pieces, 250, 200, 400, 0, 2 * kPi, 6, 0.04);
      apply(pieces, ClipperLib::ctUnion);
      copper.paint(pieces);
      if (i % 25 == 24) {
        add_disc(pieces, x + 5, y, 40 + i % 30, 0.04);
        apply(pieces, ClipperLib::ctDifference);
        copper.clear(pieces);
      }
    }
    const std::vector<CopperRegion> a = copper.regions();
    double area = 0;
    size_t outers = 0, inners = 0;
    for (const CopperPath& p : whole) {
      area += ClipperLib::Area(p);
      (ClipperLib::Area(p) > 0 ? outers : inners) += 1;
    }
    area /= double(kTicksPerUnit) * kTicksPerUnit;
    EXPECT_EQ(a.size(), outers) << "tiles after " << tile_after;
    EXPECT_EQ(holes(a), inners) << "tiles after " << tile_after;
    EXPECT_NEAR(copper_area(a), area, 1e-6 * area) << "tiles after " << tile_after;
    EXPECT_GT(holes(a), 10u);
    EXPECT_TRUE(copper.empty());
    first = false;
  }
}

// A kadr drawn where the tiles are whole copper already is left out, and
// only there: a mitre or a flash that reaches out of the covered tiles, a
// void's cut and the copper drawn after it are all kept.
TEST(CopperMerge, CoveredKadrsAddNothing) {
  const Board board{{kadr::FREC, 0, {0, 0, 320, 320}},
                    {kadr::PVOID, 0, {0, 0, 320, 320, 0, 1}},  // a sliver: every tile merged
                    line_kadr(10, {100, 100, 200, 100, 110, 110}),  // inside
                    line_kadr(10, {250, 100, 312, 100, 250, 105}),  // its mitre pokes out
                    flash_kadr(10, 0, {160, 160, 318, 40}),        // the second reaches out
                    {kadr::CIRC, 10 << 8, {160, 200, 60, 0, 0, 0}},
                    {kadr::PVOID, 0, {40, 40, 90, 40, 90, 90}},
                    line_kadr(4, {50, 50, 80, 50})};                // in the void
  CopperSettings tiled;
  tiled.tile_after_vertices = 0;
  tiled.tile_units = 16;
  const std::vector<CopperRegion> a = copper_of(board), b = copper_of(board, tiled);
  EXPECT_EQ(a.size(), b.size());
  EXPECT_EQ(holes(a), holes(b));
  EXPECT_NEAR(copper_area(a), copper_area(b), 1e-6 * copper_area(a));
  ClipperLib::cInt right = 0;
  for (const CopperRegion& r : b)
    for (const CopperPoint& p : r.outer) right = std::max(right, p.X);
  EXPECT_GT(right, 325 * kTicksPerUnit);  // what reaches out
}

// A tile's covered cells are only those wholly inside its copper: a
// corner hole of a cell (clear of the cell's centre and sides) leaves the
// cell uncovered, so copper drawn over the hole (a kadr within that cell,
// or one whose corners lie in covered cells on either side) fills it; a
// cell whose centre is copper, taken as covered, would leave the hole.
TEST(CopperMerge, CopperOverASmallHoleFillsIt) {
  struct Case {
    const char* name;
    TestKadr over;
    size_t holes;
  };
  const Case cases[] = {
      {"within the hole's cell", {kadr::FREC, 0, {51, 51, 54, 54}}, 0},
      {"across it, corners in covered cells", {kadr::FREC, 0, {20, 51, 90, 54}}, 0},
      {"beside it", {kadr::FREC, 0, {55, 55, 58, 58}}, 1},
  };
  CopperSettings tiled;
  tiled.tile_after_vertices = 0;
  tiled.tile_units = 160;  // cells of 10 units
  for (const Case& c : cases) {
    const Board board{{kadr::FREC, 0, {0, 0, 160, 160}},
                      {kadr::PVOID, 0, {51, 51, 54, 51, 51, 54}},
                      c.over};
    const std::vector<CopperRegion> a = copper_of(board), b = copper_of(board, tiled);
    EXPECT_EQ(holes(a), c.holes) << c.name;
    EXPECT_EQ(holes(b), c.holes) << c.name;
    EXPECT_NEAR(copper_area(b), 160 * 160 - 4.5 * double(c.holes), 1e-6) << c.name;
  }
}

// What a pass cannot paint is counted, and the rest is painted.
TEST(CopperPass, NotesWhatItSkips) {
  const Board board{{kadr::LINE, 10 << 8, {0, 0}},               // one point: too short
                    {kadr::ARC, 10 << 8, {0, 0, 10, 0, 0, 90, 1, 2}},  // not whole groups
                    flash_kadr(99, 0, {10, 10, 20, 20}), flash_kadr(10, 0, {50, 50}),
                    {0x8123, 0, {1, 2}}};
  CopperPainter painter({}, copper_test_apertures());
  paint_board(painter, board);
  EXPECT_EQ(painter.notes().broken, 2u);
  EXPECT_EQ(painter.notes().flashes_without_aperture, 2u);
  EXPECT_TRUE(painter.notes().missing_apertures[99]);
  EXPECT_EQ(painter.notes().missing_apertures.count(), 1u);
  EXPECT_EQ(painter.regions(0).size(), 1u);
}

// Only the chosen colours are held.
TEST(CopperPass, ChosenColoursOnly) {
  std::bitset<256> chosen;
  chosen.set(2);
  CopperPainter painter({}, {}, chosen);
  paint_board(painter, {colour_kadr(1), {kadr::FREC, 0, {0, 0, 10, 10}}, colour_kadr(2),
                        {kadr::FREC, 0, {0, 0, 10, 10}}});
  EXPECT_EQ(painter.colours(), (std::vector<uint8_t>{2}));
}

}  // namespace
}  // namespace mox::test
