// geometry_test.cpp - integer trigonometry of arcs and circles, and pen distances.
#include "geometry/geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

namespace mox {
namespace {

std::vector<Point> as_points(const std::vector<int16_t>& words) {
  std::vector<Point> points;
  for (size_t i = 0; i + 1 < words.size(); i += 2)
    points.push_back({words[i], words[i + 1]});
  return points;
}

std::vector<Point> arc(Point centre, int16_t r, int32_t a, int32_t b,
                       uint16_t num = 1, uint16_t den = 1) {
  std::vector<int16_t> words;
  arc_points(words, centre, r, a, b, num, den);
  return as_points(words);
}

// --- SineTable -------------------------------------------------------------

TEST(GeometrySineTable, RoundedSinesExceptTheFourKeptEntries) {
  const struct { int degree; int16_t value; } kept[] = {
      {3, 525}, {47, 7313}, {55, 8191}, {83, 9926}};
  for (const auto& k : kept) EXPECT_EQ(SineTable[k.degree], k.value) << k.degree;

  const double pi = std::acos(-1.0);
  for (int i = 0; i <= 90; ++i) {
    if (i == 3 || i == 47 || i == 55 || i == 83) continue;
    const long rounded = std::lround(std::sin(i * pi / 180.0) * 10000.0);
    EXPECT_EQ(SineTable[i], rounded) << i;
  }
}

TEST(GeometrySineTable, StrictlyRisingSoTheSearchFindsOneDegree) {
  for (int i = 1; i <= 90; ++i) EXPECT_LT(SineTable[i - 1], SineTable[i]) << i;
}

// --- vector_angle ----------------------------------------------------------

struct AngleCase {
  int16_t dx, dy;
  int32_t angle;
  int16_t length;
};

class GeometryVectorAngle : public ::testing::TestWithParam<AngleCase> {};

// A case is named by its vector: dx3_dy4, dxm5_dym5.
std::string vector_name(const ::testing::TestParamInfo<AngleCase>& info) {
  auto word = [](int16_t v) { return (v < 0 ? "m" : "") + std::to_string(std::abs(int32_t{v})); };
  return "dx" + word(info.param.dx) + "_dy" + word(info.param.dy);
}

TEST_P(GeometryVectorAngle, AngleAndLength) {
  const AngleCase& c = GetParam();
  const VectorAngle v = vector_angle(c.dx, c.dy);
  EXPECT_EQ(v.angle, c.angle);
  EXPECT_EQ(v.length, c.length);
}

INSTANTIATE_TEST_SUITE_P(
    GeometryWorkedExamples, GeometryVectorAngle,
    ::testing::Values(
        AngleCase{3, 4, 54, 5},         // Newton settles on the exact root
        AngleCase{100, 0, 0, 101},      // the estimate before the last one
        AngleCase{0, 100, 90, 101},     // vertical: no search, length still taken
        AngleCase{0, -100, 270, 101},
        AngleCase{-5, -5, 219, 8},
        AngleCase{1, 100, 82, 101},
        AngleCase{1, 3, 91, 2}),        // length below |dy|: no sine reaches
    vector_name);

INSTANTIATE_TEST_SUITE_P(
    GeometryQuadrants, GeometryVectorAngle,
    ::testing::Values(
        AngleCase{-3, 4, 126, 5}, AngleCase{3, -4, 306, 5},
        AngleCase{-3, -4, 234, 5},
        // the steep short vector of each quadrant
        AngleCase{-1, 3, 89, 2}, AngleCase{1, -3, 269, 2},
        AngleCase{-1, -3, 271, 2},
        // the zero vector: vertical by the dx = 0 rule, length 2
        AngleCase{0, 0, 90, 2}, AngleCase{-7, 0, 180, 8}),
    vector_name);

// Lengths past 32767 are reported as 32767, but the angle is measured with
// the true estimate (46339 for the diagonal), so it stays right.
INSTANTIATE_TEST_SUITE_P(
    GeometryLongVectors, GeometryVectorAngle,
    ::testing::Values(
        AngleCase{23170, 23170, 45, 32767},     // the longest that fits
        AngleCase{32767, 32767, 45, 32767},
        AngleCase{-32768, -32768, 225, 32767},  // dx² + dy² = 2^31
        AngleCase{-32768, 32767, 135, 32767},
        AngleCase{30000, -20000, 326, 32767},
        AngleCase{-32768, 0, 180, 32767},
        AngleCase{0, -32768, 270, 32767}),
    vector_name);

// vector_angle undoes circle_offset to within a degree in every quadrant
// wherever the sine is not too flat to tell neighbouring degrees apart.
TEST(GeometryVectorAngleRoundTrip, RecoversCircleAngleAwayFromVertical) {
  for (int16_t r : {int16_t{1000}, int16_t{10000}, int16_t{30000}}) {
    for (int32_t a = 0; a < 360; ++a) {
      if (a % 180 > 60 && a % 180 < 120) continue;
      const Point p = circle_offset(r, a);
      const int32_t back = vector_angle(p.x, p.y).angle;
      const int32_t off = ((back - a) % 360 + 540) % 360 - 180;
      EXPECT_LE(std::abs(off), 1) << "r=" << r << " a=" << a << " back=" << back;
    }
  }
}

// --- circle_offset ---------------------------------------------------------

TEST(GeometryCircleOffset, RoundsThenLowersEachComponentBeforeTheQuadrant) {
  const struct { int16_t r; int32_t a; Point p; } cases[] = {
      {101, 0, {100, -1}},
      {101, 90, {1, 100}},
      {101, 180, {-100, 1}},
      {101, 270, {-1, -100}},
      {100, 15, {96, 25}},
      {100, 105, {-25, 96}},
      {100, 195, {-96, -25}},
      {100, 285, {25, -96}},
      {0, 0, {-1, -1}},  // a zero radius lands one unit off the centre
      {0, 90, {1, -1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(circle_offset(c.r, c.a), c.p) << "r=" << c.r << " a=" << c.a;
}

TEST(GeometryCircleOffset, AnyWholeDegreeIsTakenModulo360) {
  for (int32_t a : {0, 37, 90, 215, 359}) {
    const Point p = circle_offset(500, a);
    for (int32_t turns : {-3, -1, 1, 2, 100})
      EXPECT_EQ(circle_offset(500, a + 360 * turns), p) << a << " " << turns;
  }
  EXPECT_EQ(circle_offset(500, -90), circle_offset(500, 270));
}

TEST(GeometryCircleOffset, ExtremeRadiiKeepTheLow16Bits) {
  EXPECT_EQ(circle_offset(32767, 0), (Point{32766, -1}));
  // At 180 degrees the x component -32768 is negated: 32768 wraps back.
  EXPECT_EQ(circle_offset(-32768, 0), (Point{-32768, -1}));
  EXPECT_EQ(circle_offset(-32768, 180), (Point{-32768, 1}));
}

// The offset as the first quadrant's components turned by quarter turns, one
// at a time ((x, y) -> (-y, x)), for radii across the whole range and every
// degree: the arc polyline takes the inline form and must not move a point.
TEST(GeometryCircleOffset, QuarterTurnsOfTheFirstQuadrantForEveryRadiusAndDegree) {
  auto component = [](int32_t r, int32_t sine) {
    return static_cast<int32_t>(std::trunc((r * sine + 5000) / 10000.0)) - 1;
  };
  std::vector<int32_t> radii = {-32768, -32767, -10001, -1, 0, 1, 9, 10, 100, 10000, 32766, 32767};
  for (int32_t r = -32768; r <= 32767; r += 97) radii.push_back(r);
  for (int32_t r : radii) {
    for (int32_t deg = 0; deg < 360; ++deg) {
      const int32_t m = deg % 90;
      int32_t x = component(r, SineTable[static_cast<size_t>(90 - m)]);
      int32_t y = component(r, SineTable[static_cast<size_t>(m)]);
      for (int32_t q = 0; q < deg / 90; ++q) {
        const int32_t t = x;
        x = -y;
        y = t;
      }
      const Point want{static_cast<int16_t>(static_cast<uint16_t>(x)),
                       static_cast<int16_t>(static_cast<uint16_t>(y))};
      ASSERT_EQ(circle_offset_in_turn(static_cast<int16_t>(r), deg), want) << r << " " << deg;
      ASSERT_EQ(circle_offset(static_cast<int16_t>(r), deg - 720), want) << r << " " << deg;
    }
  }
}

// The table of a radius holds exactly the offsets of every degree, for every
// radius; a radius gets it the second time it is asked for.
TEST(GeometryCircleOffsets, TableOfEveryRadiusIsTheOffsetOfEveryDegree) {
  CircleOffsets::Table table;
  for (int32_t r = -32768; r <= 32767; ++r) {
    CircleOffsets::make_table(static_cast<int16_t>(r), table);
    for (int32_t deg = 0; deg < 360; ++deg) {
      const Point want = circle_offset_in_turn(static_cast<int16_t>(r), deg);
      if (table[deg + 90] != want.x || table[deg] != want.y)
        FAIL() << "r " << r << " degree " << deg;
    }
  }
  CircleOffsets circles;
  EXPECT_EQ(circles.find(250), nullptr);
  const int16_t* offsets = circles.find(250);
  ASSERT_NE(offsets, nullptr);
  EXPECT_EQ((Point{offsets[90], offsets[0]}), circle_offset(250, 0));
  EXPECT_EQ(circles.find(250), offsets);
}

// --- arc_step --------------------------------------------------------------

TEST(GeometryArcStep, StepPerRadiusAtScaleOne) {
  const struct { int16_t r; int32_t step; } cases[] = {
      {0, 30},    {10, 30},   {11, 15},    {100, 15},  {101, 10},
      {1000, 10}, {1001, 5},  {10000, 5},  {10001, 10}, {32767, 10},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(arc_step(c.r, 1, 1), c.step) << c.r;
    EXPECT_EQ(arc_step(c.r, 10, 10), c.step) << c.r;
  }
}

TEST(GeometryArcStep, ScaledRadiusIsUnsigned16BitWithLow16BitsKept) {
  EXPECT_EQ(arc_step(50, 25, 10), 10);   // -S2.5: v = 125
  EXPECT_EQ(arc_step(4, 25, 10), 30);    // v = 10
  EXPECT_EQ(arc_step(5, 25, 10), 15);    // v = 12.5 truncated to 12
  EXPECT_EQ(arc_step(-1, 1, 1), 10);     // the radius read as 65535
  // 35268 x 2 = 70536 has low 16 bits 5000: a fine step, not "above 10000".
  EXPECT_EQ(arc_step(static_cast<int16_t>(35268), 2, 1), 5);
  // 65535 x 65535 = 0xFFFE0001: v = 1.
  EXPECT_EQ(arc_step(-1, 65535, 1), 30);
}

TEST(GeometryArcStep, ZeroDenominatorReadAsOne) {
  EXPECT_EQ(arc_step(100, 1, 0), 15);
  EXPECT_EQ(arc_step(50, 25, 0), 5);  // v = 1250
}

// --- arc_points ------------------------------------------------------------

TEST(GeometryArcPoints, QuarterOfRadius100AtFifteenDegrees) {
  const std::vector<Point> expected = {{99, -1}, {96, 25}, {86, 49}, {70, 70},
                                       {49, 86}, {25, 96}, {1, 99}};
  EXPECT_EQ(arc({0, 0}, 100, 0, 90), expected);
}

TEST(GeometryArcPoints, FullCirclePointCountsPerStep) {
  const struct { int16_t r; size_t points; } cases[] = {
      {10, 13}, {100, 25}, {1000, 37}, {1001, 73}, {10001, 37}};
  for (const auto& c : cases) {
    const std::vector<Point> points = arc({0, 0}, c.r, 0, 360);
    ASSERT_EQ(points.size(), c.points) << c.r;
    EXPECT_EQ(points.front(), points.back()) << c.r;
  }
}

// The arc as it was first drawn, each angle brought into 0..359 afresh:
// the oracle for the points built in step with the angle.
std::vector<int16_t> arc_points_by_reduction(Point centre, int16_t r, int32_t a, int32_t b,
                                             uint16_t num, uint16_t den) {
  std::vector<int16_t> out;
  int64_t at = a;
  int64_t end = b;
  if (end <= at) end += 360;
  const int64_t step = arc_step(r, num, den);
  for (;;) {
    if (at > end) at = end;
    const int64_t m = at % 360;
    const Point o = circle_offset(r, static_cast<int32_t>(m < 0 ? m + 360 : m));
    out.push_back(static_cast<int16_t>(static_cast<uint16_t>(centre.x + o.x)));
    out.push_back(static_cast<int16_t>(static_cast<uint16_t>(centre.y + o.y)));
    if (at >= end) break;
    at += step;
  }
  return out;
}

TEST(GeometryArcPoints, SameAsReducingEveryAngle) {
  std::mt19937 rng(2606u);
  for (int round = 0; round < 20000; ++round) {
    // Angles anywhere in 32 bits (the ends of the range too), arcs from a
    // degree to a few turns, and ends before their starts.
    int64_t a = static_cast<int32_t>(rng());
    if (round % 7 == 0) a = round % 2 ? INT32_MAX - static_cast<int64_t>(rng() % 1000)
                                      : INT32_MIN + static_cast<int64_t>(rng() % 1000);
    if (round % 5 == 0) a = static_cast<int64_t>(rng() % 1441) - 720;
    const int64_t b64 = std::clamp<int64_t>(a + static_cast<int64_t>(rng() % 1800) - 720,
                                            INT32_MIN, INT32_MAX);
    // Some ends many turns before the start (an end beyond it by many turns
    // would be an arc of millions of points).
    const auto b = round % 11 == 0
                       ? static_cast<int32_t>(std::max<int64_t>(a - static_cast<int64_t>(rng()),
                                                                INT32_MIN))
                       : static_cast<int32_t>(b64);
    const auto r = static_cast<int16_t>(rng());
    const Point centre{static_cast<int16_t>(rng()), static_cast<int16_t>(rng())};
    const auto num = static_cast<uint16_t>(1 + rng() % 4), den = static_cast<uint16_t>(rng() % 4);
    std::vector<int16_t> got;
    arc_points(got, centre, r, static_cast<int32_t>(a), b, num, den);
    ASSERT_EQ(got, arc_points_by_reduction(centre, r, static_cast<int32_t>(a), b, num, den))
        << "a " << a << " b " << b << " r " << r;
  }
}

// An end far below the start is raised by one turn only, so the arc is a
// single point at the end; that end must be brought into the turn afresh
// (found by fuzzing plt2svg: an ARC kadr of start 2000 and end 0).
TEST(GeometryArcPoints, EndManyTurnsBeforeTheStartIsOnePointAtTheEnd) {
  for (const auto& [a, b] : std::vector<std::pair<int32_t, int32_t>>{
           {2000, 0}, {32767, -32768}, {INT32_MAX, INT32_MIN}, {1000, -5000}}) {
    std::vector<int16_t> got;
    arc_points(got, {0, 0}, 100, a, b, 1, 1);
    EXPECT_EQ(got, arc_points_by_reduction({0, 0}, 100, a, b, 1, 1)) << a << " " << b;
  }
}

TEST(GeometryArcPoints, EndNotBeyondStartIsTakenOneTurnFurther) {
  const std::vector<Point> full = arc({0, 0}, 100, 0, 360);
  EXPECT_EQ(arc({0, 0}, 100, 0, 0), full);       // equal angles: full circle
  EXPECT_EQ(arc({0, 0}, 100, 90, 0), arc({0, 0}, 100, 90, 360));
}

TEST(GeometryArcPoints, LastStepIsShortenedToEndExactlyAtTheEndAngle) {
  // 0..100 at 15 degrees: 0, 15, ..., 90, then 100 instead of 105.
  const std::vector<Point> points = arc({0, 0}, 100, 0, 100);
  ASSERT_EQ(points.size(), 8u);
  EXPECT_EQ(points.back(), circle_offset(100, 100));
  EXPECT_EQ(points[6], circle_offset(100, 90));
}

TEST(GeometryArcPoints, AppendsBehindExistingWordsAndOffsetsByTheCentre) {
  std::vector<int16_t> words = {static_cast<int16_t>(0x80A8), 0};
  arc_points(words, {1000, -2000}, 100, 0, 90, 1, 1);
  ASSERT_EQ(words.size(), 2u + 14u);
  EXPECT_EQ(words[0], static_cast<int16_t>(0x80A8));
  EXPECT_EQ(words[2], 1099);
  EXPECT_EQ(words[3], -2001);
  EXPECT_EQ(words[14], 1001);
  EXPECT_EQ(words[15], -1901);
}

TEST(GeometryArcPoints, CoordinatesWrapIn16Bits) {
  const std::vector<Point> points = arc({32767, 0}, 100, 0, 0);
  EXPECT_EQ(points.front(), (Point{static_cast<int16_t>(32767 + 99 - 65536), -1}));
}

TEST(GeometryArcPoints, ScaleDecidesTheStep) {
  EXPECT_EQ(arc({0, 0}, 50, 0, 90, 1, 1).size(), 7u);    // 15 degrees
  EXPECT_EQ(arc({0, 0}, 50, 0, 90, 25, 10).size(), 10u); // 10 degrees
}

TEST(GeometryArcPoints, AnglesNearThe16BitLimitStillEnd) {
  EXPECT_EQ(arc({0, 0}, 100, 32700, 32767).size(), 6u);  // 67 degrees at 15
  EXPECT_EQ(arc({0, 0}, 100, 32767, 32767).size(), 25u);
  EXPECT_EQ(arc({0, 0}, 100, INT32_MAX - 10, INT32_MAX).size(), 2u);
}

// The three-point arc from (100, 0) to (0, 100) about the origin: the start
// gives radius 101 and angle 0, the end angle 90, and 10-degree steps.
TEST(GeometryArcPoints, ThreePointArcFromItsVectors) {
  const VectorAngle start = vector_angle(100, 0);
  const VectorAngle end = vector_angle(0, 100);
  ASSERT_EQ(start.angle, 0);
  ASSERT_EQ(start.length, 101);
  ASSERT_EQ(end.angle, 90);
  const std::vector<Point> points =
      arc({0, 0}, start.length, start.angle, end.angle);
  ASSERT_EQ(points.size(), 10u);
  EXPECT_EQ(points.front(), (Point{100, -1}));
  EXPECT_EQ(points.back(), (Point{1, 100}));
  for (size_t i = 0; i < points.size(); ++i)
    EXPECT_EQ(points[i], circle_offset(101, static_cast<int32_t>(10 * i))) << i;
}

// --- distances -------------------------------------------------------------

TEST(GeometryManhattan, SixteenBitSumComparedUnsigned) {
  const struct { int16_t dx, dy; uint16_t d; } cases[] = {
      {3, 4, 7},
      {-3, -4, 7},
      {0, 0, 0},
      {-32768, 0, 32768},       // the magnitude of -32768
      {-32768, 1, 32769},
      {30000, -30000, 60000},   // above 32767, still ordered unsigned
      {32767, -32768, 65535},
      {-32768, -32768, 0},      // 65536 wraps
  };
  for (const auto& c : cases)
    EXPECT_EQ(manhattan(c.dx, c.dy), c.d) << c.dx << "," << c.dy;
}

TEST(GeometryManhattan, SegmentDifferencesWrapIn16Bits) {
  const struct { int16_t xy[4]; uint16_t d; } cases[] = {
      {{0, 0, 3, 1}, 4},
      {{3, 1, 10, 10}, 16},
      {{10, 10, 0, 0}, 20},
      // 20000 - (-20000) = 40000 wraps to -25536
      {{-20000, 0, 20000, 0}, 25536},
      {{0, -32768, 0, 0}, 32768},
  };
  for (const auto& c : cases) EXPECT_EQ(segment_manhattan(c.xy), c.d);
}

TEST(GeometryTrueManhattan, FormedWithoutWrap) {
  EXPECT_EQ(true_manhattan({-20000, 0}, {20000, 0}), 40000);
  EXPECT_EQ(true_manhattan({20000, 0}, {-20000, 0}), 40000);
  EXPECT_EQ(true_manhattan({0, 0}, {3, 1}), 4);
  EXPECT_EQ(true_manhattan({-32768, -32768}, {32767, 32767}), 131070);
}

}  // namespace
}  // namespace mox
