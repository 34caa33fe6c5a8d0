// normalise_test.cpp - outline normalisation through the commit of closed
// entries: the restart at the smallest x, crossings split and walked to the
// outer boundary, repeated points paired, the ring of a wide closed line,
// and a node table that grows past its old 5000 nodes.
#include "contour/normalise.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/point.h"
#include "base/word16.h"
#include "contour/contour_store.h"
#include "support/contour_entries.h"

namespace mox {

namespace {

using test::Points;
using test::collect_points;
using test::points_of;


// Collects the points as a LINE kadr of width 0, which commits and, for a
// closed line, orients and normalises it.
void collect(ContourStore& store, const Points& points) { collect_points(store, points, 0); }


struct OutlineCase {
  const char* name;
  Points in;
  Points out;
};

class NormaliseOutline : public testing::TestWithParam<OutlineCase> {};

TEST_P(NormaliseOutline, WalksTheOuterBoundary) {
  ContourStore store;
  collect(store, GetParam().in);
  const ConstEntry e = entry_at(std::as_const(store), 0);
  EXPECT_EQ(points_of(e), GetParam().out);
  EXPECT_EQ(store.cursor, kEntryHeaderWords + GetParam().out.size());
}

// The two rectangles that outline forming makes of the lines (0, 0)-(1000, 0)
// and (500, 500)-(500, -500) of width 100, each committed:
//   B: (-49, 49) (1049, 49) (1049, -49) (-49, -49) (-49, 49)
//   A: (451, 549) (549, 549) (549, -549) (451, -549) (451, 549)
// Merging with B collected first and A after it splices the closed A into B
// at the first crossing of an edge of A with an edge of B: A's edge
// (549, 549)-(549, -549) crosses B's first edge at (549, 49).  The joined
// entry is B up to that edge, the crossing, once around A from the crossing
// back to it, the rest of B, with the repeated corner (451, 549) written once.
const Points kJoinedRectangles{{-49, 49},  {549, 49},  {549, -549}, {451, -549},
                               {451, 549}, {549, 549}, {549, 49},   {1049, 49},
                               {1049, -49}, {-49, -49}, {-49, 49}};
const Points kCross{{-49, 49},   {451, 49},   {451, 549},  {549, 549},  {549, 49},
                    {1049, 49},  {1049, -49}, {549, -49},  {549, -549}, {451, -549},
                    {451, -49},  {-49, -49},  {-49, 49}};

// The outline that outline forming writes for the ring of width 100 whose
// centre line, committed, is (0, 0) (0, 1000) (1000, 1000) (1000, 0) (0, 0):
// the corners behind the start, the mitres of the inner side, the corners
// beyond the end, the mitres of the outer side, the first point again.  Its
// inner and outer squares are joined along the seam at the start, which the
// walk crosses twice.  It keeps the outer square, passing each end of the
// seam twice (a crossing node and the point it lies on).  This holds only
// with the next cleared on the node written in a round, not on the twin the
// walk switched to in it: clearing the twin's carries the walk once more
// past the start and leaves the outline open at (-49, 49).
const Points kRingOutline{{-49, -49}, {49, -49},   {49, 951},    {951, 951},
                          {951, 49},  {-49, 49},   {-49, -49},   {1049, -49},
                          {1049, 1049}, {-49, 1049}, {-49, -49}};
const Points kRingBoundary{{-49, -49},  {-49, 49},  {-49, 49}, {-49, 1049}, {1049, 1049},
                           {1049, -49}, {49, -49},  {49, -49}, {-49, -49}};

const OutlineCase kOutlineCases[] = {
    // No crossings and no repeated points: the same points in the same
    // order, from the last point (after the first) at the smallest x.
    {"CleanEntryRestartsAtItsLastSmallestX",
     {{300, 0}, {0, 0}, {0, 300}, {150, 450}, {300, 300}, {300, 0}},
     {{0, 300}, {150, 450}, {300, 300}, {300, 0}, {0, 0}, {0, 300}}},
    {"TwoEqualPointsStayTwo", {{7, 7}, {7, 7}}, {{7, 7}, {7, 7}}},
    {"FigureEightKeepsTheLoopThroughTheStart",
     {{0, 0}, {100, 100}, {100, 0}, {0, 100}, {0, 0}},
     {{0, 0}, {50, 50}, {0, 100}, {0, 0}}},
    // One of the sums of two y in the turn at the crossing lies above 32767:
    // wrapped in 16 bits it would send the walk round both loops.
    {"FigureEightAcrossY16384TurnsTheSameWay",
     {{0, 15500}, {1000, 16500}, {1000, 15500}, {0, 16500}, {0, 15500}},
     {{0, 15500}, {500, 16000}, {0, 16500}, {0, 15500}}},
    // Two squares meeting at the corner (100, 100), traced as one entry: the
    // corner is reached twice without a crossing and its nodes are paired.
    // The triangle test there would take the other pass through it and drop
    // the second square; judged by where the walk came from, the branch into
    // the second square turns further left, so both squares are kept.
    {"RepeatedPointsArePairedAndTheWalkKeepsBothPasses",
     {{0, 0}, {0, 100}, {100, 100}, {100, 200}, {200, 200}, {200, 100}, {100, 100}, {100, 0},
      {0, 0}},
     {{0, 0}, {0, 100}, {100, 100}, {100, 200}, {200, 200}, {200, 100}, {100, 100}, {100, 0},
      {0, 0}}},
    {"JoinedRectanglesBecomeTheCross", kJoinedRectangles, kCross},
    {"RingKeepsItsOuterBoundary", kRingOutline, kRingBoundary},
};

INSTANTIATE_TEST_SUITE_P(Normalise, NormaliseOutline, testing::ValuesIn(kOutlineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Twice the signed area, positive for clockwise with y up.
int64_t clockwise_area(const Points& p) {
  int64_t s = 0;
  for (size_t i = 0; i + 1 < p.size(); ++i)
    s += int64_t{p[i + 1].x - p[i].x} * (int64_t{p[i + 1].y} + p[i].y);
  return s;
}

TEST(NormaliseCross, IsClosedClockwiseAndKeepsWidthAndBounds) {
  ContourStore store;
  collect(store, {{0, 0}, {1, 1}});  // an entry before it: the outline is not at 0
  const size_t at = store.cursor;
  collect(store, kJoinedRectangles);
  const ConstEntry e = entry_at(std::as_const(store), at);
  const Points out = points_of(e);
  ASSERT_EQ(out, kCross);
  EXPECT_EQ(e.count(), 13);
  EXPECT_EQ(clockwise_area(out), 2 * (1098 * 98 + 2 * 98 * 500));
  EXPECT_EQ(e.width(), 0);
  EXPECT_EQ(e.x_min(), -49);
  EXPECT_EQ(e.x_max(), 1049);
  EXPECT_EQ(e.y_min(), -549);
  EXPECT_EQ(e.y_max(), 549);
  EXPECT_EQ(store.cursor, at + kEntryHeaderWords + 13);
}

// Normalised in place: an entry written at the cursor without the commit's
// orientation, so the walk meets a crossing whose branches it must choose.
TEST(NormaliseInPlace, SetsCountAndCursorAndLeavesTheHeader) {
  ContourStore store;
  const Points in{{0, 0}, {100, 100}, {100, 0}, {0, 100}, {0, 0}};
  make_room(store, kEntryHeaderWords + in.size());
  Entry e = entry_at(store, 0);
  e.set_count(static_cast<int32_t>(in.size()));
  e.y[0] = 9;
  e.x[1] = 0;
  e.x[2] = 100;
  e.y[1] = 0;
  e.y[2] = 100;
  for (size_t i = 0; i < in.size(); ++i) {
    e.xs()[i] = in[i].x;
    e.ys()[i] = in[i].y;
  }
  normalise_outline(store, 0);
  const ConstEntry out = entry_at(std::as_const(store), 0);
  EXPECT_EQ(points_of(out), (Points{{0, 0}, {50, 50}, {0, 100}, {0, 0}}));
  EXPECT_EQ(out.width(), 9);
  EXPECT_EQ(out.x_max(), 100);
  EXPECT_EQ(store.cursor, kEntryHeaderWords + 4);
}

// A figure-eight of 3000 units with its two upright sides drawn point by
// point: 6003 points and one crossing need 6005 nodes.  The walk keeps the
// loop through the start with every point of its left side.
TEST(NormaliseNodeTable, GrowsPastFiveThousandNodesAndStartsAfreshEachTime) {
  constexpr int16_t kSide = 3000;
  Points in{{0, 0}, {kSide, kSide}};
  for (int16_t y = kSide - 1; y >= 1; --y) in.push_back({kSide, y});
  in.push_back({kSide, 0});
  in.push_back({0, kSide});
  for (int16_t y = kSide - 1; y >= 1; --y) in.push_back({0, y});
  in.push_back({0, 0});
  ASSERT_GT(in.size(), 5000u);

  Points expected{{0, 0}, {kSide / 2, kSide / 2}, {0, kSide}};
  for (int16_t y = kSide - 1; y >= 1; --y) expected.push_back({0, y});
  expected.push_back({0, 0});

  ContourStore store;
  collect(store, in);
  EXPECT_GE(store.nodes.size(), in.size() + 2);
  EXPECT_EQ(points_of(entry_at(std::as_const(store), 0)), expected);

  // The next entry takes its nodes from the first again: nothing of the
  // large one leaks into it.
  const size_t at = store.cursor;
  collect(store, {{0, 0}, {100, 100}, {100, 0}, {0, 100}, {0, 0}});
  EXPECT_EQ(points_of(entry_at(std::as_const(store), at)),
            (Points{{0, 0}, {50, 50}, {0, 100}, {0, 0}}));
}

}  // namespace
}  // namespace mox
