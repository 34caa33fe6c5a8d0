// outline_fill_test.cpp - closed outlines filled together by the non-zero
// rule: holes, islands in holes, outlines that cross.
#include "converters/copper/outline_fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace mox {
namespace {

Outline box(int16_t x0, int16_t y0, int16_t size, bool clockwise = true) {
  const int16_t x1 = static_cast<int16_t>(x0 + size), y1 = static_cast<int16_t>(y0 + size);
  Outline o{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
  if (!clockwise) std::reverse(o.begin(), o.end());
  return o;
}

double units2(const CopperPath& p) {
  return ClipperLib::Area(p) / double(kTicksPerUnit * kTicksPerUnit);
}

TEST(OutlineFill, TheNonZeroRuleOverAColoursOutlines) {
  const struct Case {
    const char* name;
    std::vector<Outline> outlines;
    double area;
    size_t islands;
  } cases[] = {
      {"ring with an island",
       {box(450, 450, 100), box(300, 300, 400, false), box(0, 0, 1000)},
       1e6 - 16e4 + 1e4, 2},
      {"clockwise in clockwise", {box(100, 100, 50), box(0, 0, 500)}, 25e4, 1},
      {"side by side, one counter-clockwise",
       {box(0, 0, 100, false), box(100, 100, 100), box(300, 0, 50)}, 2e4 + 2500, 3},
      {"a hole at the corner", {box(0, 0, 1000), box(0, 0, 500, false)}, 75e4, 1},
      // Opposite senses overlapping cancel where they overlap.
      {"crossing, opposite senses", {box(0, 0, 100), box(50, 0, 100, false)}, 1e4, 2},
      // Lobes of a figure eight count once each, whatever their senses.
      {"figure eight", {{{0, 0}, {0, 100}, {100, 0}, {100, 100}, {0, 0}}}, 5000, 2},
      {"out and back", {{{0, 0}, {0, 100}, {0, 0}}}, 0, 0},
  };
  for (const Case& c : cases) {
    const std::vector<FilledIsland> islands = fill_outlines(c.outlines);
    double area = 0;
    for (const FilledIsland& i : islands) {
      EXPECT_GT(units2(i.outer), 0) << c.name;
      area += units2(i.outer);
      for (const CopperPath& h : i.holes) area += units2(h);
    }
    EXPECT_NEAR(area, c.area, 1e-6) << c.name;
    EXPECT_EQ(islands.size(), c.islands) << c.name;
  }
  // An island in a hole comes after the island around the hole.
  const std::vector<FilledIsland> ring = fill_outlines(cases[0].outlines);
  ASSERT_EQ(ring.size(), 2u);
  EXPECT_EQ(ring[0].holes.size(), 1u);
  EXPECT_NEAR(units2(ring[1].outer), 1e4, 1e-6);
  EXPECT_TRUE(encloses_nothing(cases[6].outlines[0]));
  EXPECT_FALSE(encloses_nothing(cases[5].outlines[0]));
}

}  // namespace
}  // namespace mox
