// dxf_outlines_test.cpp - hairline runs joined into lines and outlines, and
// the outlines filled.
#include "converters/dxf/outlines.h"

#include <gtest/gtest.h>

namespace mox {
namespace {

std::vector<Point> box(int16_t x0, int16_t y0, int16_t x1, int16_t y1, bool clockwise) {
  std::vector<Point> p{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
  if (!clockwise) std::reverse(p.begin(), p.end());
  return p;
}

// Pieces of a run, each starting where another ended, come in any order;
// the kadr right after a run is preferred to a later one at the same point.
TEST(DxfOutlines, PiecesAreJoinedIntoRunsInThePlotsOrder) {
  HairlineRuns runs;
  runs.add({{0, 0}, {10, 0}}, false);
  runs.add({{20, 0}, {20, 10}}, false);   // the end of the run, out of order
  runs.add({{10, 0}, {20, 0}}, false);
  runs.add({{10, 0}, {10, 5}}, false);    // a branch at a used point stays apart
  runs.add({{20, 10}, {30, 10}}, true);   // dashed: never joined to solid
  runs.add({{5, 5}}, false);              // one point
  const JoinedRuns j = runs.finish(true);
  ASSERT_EQ(j.open.size(), 4u);
  EXPECT_EQ(j.open[0].points, (std::vector<Point>{{0, 0}, {10, 0}, {20, 0}, {20, 10}}));
  EXPECT_EQ(j.open[1].points, (std::vector<Point>{{10, 0}, {10, 5}}));
  EXPECT_TRUE(j.open[2].dashed);
  EXPECT_EQ(j.open[3].points, (std::vector<Point>{{5, 5}}));
  EXPECT_TRUE(j.closed.empty());
  EXPECT_TRUE(runs.empty());
}

// The solid outlines of a colour are filled together (holes, islands in
// them); a closed run of no area, or a dashed one, is not filled; a run
// that passes its start is closed there.
TEST(DxfOutlines, SolidOutlinesAreFilledTogether) {
  HairlineRuns runs;
  std::vector<Point> outer = box(0, 0, 1000, 1000, true);
  // The outer outline in two pieces, as the engine splits long outlines.
  runs.add({outer.begin(), outer.begin() + 3}, false);
  runs.add({outer.begin() + 2, outer.end()}, false);
  runs.add(box(100, 100, 900, 900, false), false);  // a hole
  runs.add(box(200, 200, 300, 300, true), false);   // an island in the hole
  runs.add(box(2000, 0, 3000, 1000, true), false);  // another area ...
  runs.add(box(2100, 100, 2200, 200, true), false); // ... with one of the same sense in it
  runs.add({{0, 2000}, {100, 2000}, {0, 2000}}, false);  // no area
  runs.add(box(0, 3000, 10, 3010, true), true);          // dashed
  // Past its start and on.
  runs.add({{5000, 0}, {5000, 10}, {5010, 10}, {5010, 0}, {5000, 0}, {4990, 0}}, false);
  const JoinedRuns j = runs.finish(true);
  ASSERT_EQ(j.closed.size(), 8u);
  EXPECT_EQ(j.closed[0].points, outer);
  ASSERT_EQ(j.open.size(), 1u);
  EXPECT_EQ(j.open[0].points, (std::vector<Point>{{5000, 0}, {4990, 0}}));
  ASSERT_EQ(j.fills.size(), 4u);
  size_t holes = 0;
  for (const FilledIsland& f : j.fills) holes += f.holes.size();
  EXPECT_EQ(holes, 1u);

  runs.add(box(0, 0, 10, 10, true), false);
  EXPECT_TRUE(runs.finish(false).fills.empty());
}

}  // namespace
}  // namespace mox
