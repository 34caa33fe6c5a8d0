// form_outlines_test.cpp - outline forming: lines of width 0 pass unchanged;
// the outlines of straight lines, bends, rings, zero-length segments and the
// widest lines point for point; mitres skipped or long at turns of 179 to
// 181 degrees; and tracks that turn straight back or cross themselves,
// checked against the area their band paints.
#include "contour/form_outlines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/point.h"
#include "base/word16.h"
#include "contour/contour_store.h"
#include "contour/merge.h"
#include "support/run_harness.h"
#include "support/contour_entries.h"
#include "geometry/geometry.h"

namespace mox {

namespace {

using test::Points;
using test::collect_points;
using test::points_of;


// Collects the points as a LINE kadr of the given width, which commits
// (and, for a closed line, orients and normalises) it; a closed track that
// meets itself is kept whole.
void collect(ContourStore& store, const Points& points, uint8_t width) {
  collect_points(store, points, static_cast<uint16_t>(width << 8));
}

// The entries at 0 .. cursor of the written buffers.
std::vector<ConstEntry> entries(const ContourStore& store) {
  std::vector<ConstEntry> out;
  for (size_t at = 0; at < store.cursor; at += out.back().words())
    out.push_back(entry_at(store, at));
  return out;
}

// The single outline formed from one line.
Points formed(ContourStore& store) {
  form_outlines(store);
  const auto es = entries(std::as_const(store));
  EXPECT_EQ(es.size(), 1u);
  if (es.empty()) return {};
  EXPECT_EQ(es[0].width(), 0);
  EXPECT_TRUE(es[0].closed());
  return points_of(es[0]);
}

TEST(FormOutlinesPass, CopiesLinesOfWidthZeroAndOutlinesTheRest) {
  ContourStore store;
  collect(store, {{5, 5}, {60, 7}, {80, -9}}, 0);
  collect(store, {{0, 0}, {1000, 0}}, 100);
  collect(store, {{-3, 4}, {8, 9}}, 0);
  form_outlines(store);
  const auto es = entries(std::as_const(store));
  ASSERT_EQ(es.size(), 3u);
  EXPECT_EQ(points_of(es[0]), (Points{{5, 5}, {60, 7}, {80, -9}}));
  EXPECT_EQ(es[0].width(), 0);
  EXPECT_EQ(es[0].x_max(), 80);
  EXPECT_EQ(es[0].y_min(), -9);
  EXPECT_EQ(points_of(es[1]), (Points{{-49, 49}, {1049, 49}, {1049, -49}, {-49, -49}, {-49, 49}}));
  EXPECT_EQ(es[1].width(), 0);
  EXPECT_EQ(es[1].x_min(), -49);
  EXPECT_EQ(es[1].y_max(), 49);
  EXPECT_EQ(points_of(es[2]), (Points{{-3, 4}, {8, 9}}));
}

// --- outlines point for point ------------------------------------------------

struct ExactCase {
  const char* name;
  Points line;
  uint8_t width;
  Points outline;  // after the commit
};

class FormOutlinesExact : public testing::TestWithParam<ExactCase> {};

TEST_P(FormOutlinesExact, CommitsTheRulesOutline) {
  ContourStore store;
  collect(store, GetParam().line, GetParam().width);
  EXPECT_EQ(formed(store), GetParam().outline);
}

const ExactCase kExactCases[] = {
    // 98 across, 49 beyond each end, with the rounding of the circle offsets.
    {"StraightLine",
     {{0, 0}, {1000, 0}},
     100,
     {{-49, 49}, {1049, 49}, {1049, -49}, {-49, -49}, {-49, 49}}},
    {"LBendMitresBothSides",
     {{0, 0}, {1000, 0}, {1000, 1000}},
     100,
     {{-49, 49}, {951, 49}, {951, 1049}, {1049, 1049}, {1049, -49}, {-49, -49}, {-49, 49}}},
    // The corners are 181 / sqrt 2, rounded and lowered by 1, from the ends.
    {"WidestLineSquareEnds",
     {{0, 0}, {1000, 0}},
     255,
     {{-127, 127}, {1127, 127}, {1127, -127}, {-127, -127}, {-127, 127}}},
    // The ring's outline (inner and outer squares joined at the start)
    // reduced to its outer boundary on commit; the hole is not kept.
    {"RingKeepsItsOuterBoundary",
     {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}},
     100,
     {{-49, -49}, {-49, 49}, {-49, 49}, {-49, 1049}, {1049, 1049}, {1049, -49}, {49, -49},
      {49, -49}, {-49, -49}}},
};

INSTANTIATE_TEST_SUITE_P(Form, FormOutlinesExact, testing::ValuesIn(kExactCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Before the commit: the corners behind the start, the right side, the
// corners beyond the end, the left side, the first corner again.
struct RawCase {
  const char* name;
  Points line;
  int16_t width;
  Points outline;
};

class FormOutlinesRaw : public testing::TestWithParam<RawCase> {};

TEST_P(FormOutlinesRaw, TracesTheBandInOrder) {
  EXPECT_EQ(line_outline(GetParam().line, GetParam().width), GetParam().outline);
}

const RawCase kRawCases[] = {
    {"StraightLineLeftCornerFirst",
     {{0, 0}, {1000, 0}},
     100,
     {{-49, 49}, {-49, -49}, {1049, -49}, {1049, 49}, {-49, 49}}},
    // The zero-length first segment points at 90 degrees: the start corners
    // face down, and the vertex is mitred as a left turn from 90 to 0.
    {"ZeroLengthSegmentTakes90Degrees",
     {{0, 0}, {0, 0}, {1000, 0}},
     100,
     {{-49, -49}, {49, -49}, {49, -49}, {1049, -49}, {1049, 49}, {-49, 49}, {-49, -49}}},
    // Width 1: h = 1, whose offsets at 45 degrees round to 1 and are
    // lowered to 0, so the corners fall on the end points.
    {"NarrowestLine", {{0, 0}, {10, 0}}, 1, {{0, 0}, {0, 0}, {10, 0}, {10, 0}, {0, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Form, FormOutlinesRaw, testing::ValuesIn(kRawCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- turns near 180 degrees ----------------------------------------------------

double fx(Point p) { return static_cast<double>(p.x); }
double fy(Point p) { return static_cast<double>(p.y); }
double distance(Point a, Point b) { return std::hypot(fx(a) - fx(b), fy(a) - fy(b)); }

// The turn at (1000, 0) of a line coming in along +x and leaving along the
// vector `back`, whose direction is 180 - t for a turn of t degrees.
struct TurnCase {
  const char* name;
  Point back;
  int32_t direction;
  size_t points;  // of the outline before the commit
};

class FormOutlinesTurn : public testing::TestWithParam<TurnCase> {};

TEST_P(FormOutlinesTurn, MitresUpTo179AndSquaresTheEndBeyond) {
  const TurnCase& c = GetParam();
  ASSERT_EQ(vector_angle(c.back.x, c.back.y).angle, c.direction);
  const Point q{1000, 0};
  const Points line{{0, 0}, q, {add16(q.x, c.back.x), add16(q.y, c.back.y)}};
  const Points out = line_outline(line, 100);
  ASSERT_EQ(out.size(), c.points);
  if (c.points == 7) {
    // Mitre points 2, 5 (right, left): about 28.6 widths from the vertex.
    EXPECT_NEAR(distance(out[2], q), 2857, 3);
    EXPECT_NEAR(distance(out[5], q), 2857, 3);
  } else {
    // No mitre: each side goes round the square end beyond the vertex (the
    // right side for the way in, the left for the way back), its corners
    // 49 beyond the vertex and 49 to either side.
    for (const size_t i : {2u, 3u, 6u, 7u}) {
      EXPECT_NEAR(out[i].x, 1049, 2) << i;
      EXPECT_NEAR(std::abs(out[i].y), 49, 2) << i;
    }
  }
}

const TurnCase kTurnCases[] = {
    {"Turn179Mitres", {-1000, 17}, 179, 7},
    {"Turn180SkipsTheMitre", {-500, 0}, 180, 9},
    {"Turn181SkipsTheMitre", {-1000, -17}, 181, 9},
};

INSTANTIATE_TEST_SUITE_P(Form, FormOutlinesTurn, testing::ValuesIn(kTurnCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the area a band paints ------------------------------------------------------

double segment_distance(Point p, Point a, Point b) {
  const double dx = fx(b) - fx(a), dy = fy(b) - fy(a);
  const double len2 = dx * dx + dy * dy;
  double t = len2 == 0 ? 0 : ((fx(p) - fx(a)) * dx + (fy(p) - fy(a)) * dy) / len2;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(fx(p) - (fx(a) + t * dx), fy(p) - (fy(a) + t * dy));
}

double line_distance(Point p, const Points& line) {
  double d = distance(p, line[0]);
  for (size_t i = 0; i + 1 < line.size(); ++i)
    d = std::min(d, segment_distance(p, line[i], line[i + 1]));
  return d;
}

// Even-odd point in polygon (the polygon given closed).
bool inside(Point p, const Points& poly) {
  bool in = false;
  for (size_t i = 0; i + 1 < poly.size(); ++i) {
    const Point a = poly[i], b = poly[i + 1];
    if ((a.y > p.y) != (b.y > p.y)) {
      const double x = fx(a) + (fy(p) - fy(a)) * (fx(b) - fx(a)) / (fy(b) - fy(a));
      if (fx(p) < x) in = !in;
    }
  }
  return in;
}

struct BandCase {
  const char* name;
  Points line;
  Points painted;  // points of the square ends and lobes that must be inside
  Points clear;    // points beyond them that must be outside
};

class FormOutlinesBand : public testing::TestWithParam<BandCase> {};

// Every point within the half width (less a margin) of the centre line lies
// inside the outline; every point more than the half width away, clear of
// the corners at the vertices and of the holes inside closed lines, outside.
TEST_P(FormOutlinesBand, OutlinesTheAreaTheBandPaints) {
  const BandCase& c = GetParam();
  constexpr int16_t kWidth = 100;
  ContourStore store;
  collect(store, c.line, kWidth);
  const Points outline = formed(store);
  ASSERT_GE(outline.size(), 4u);
  const bool closed = c.line.front() == c.line.back();
  int32_t checked_in = 0, checked_out = 0;
  for (int32_t y = -307; y <= 1307; y += 25) {
    for (int32_t x = -307; x <= 1307; x += 25) {
      const Point p{static_cast<int16_t>(x), static_cast<int16_t>(y)};
      const double d = line_distance(p, c.line);
      if (d <= kWidth / 2 - 3) {
        EXPECT_TRUE(inside(p, outline)) << x << ", " << y;
        ++checked_in;
        continue;
      }
      if (d < kWidth / 2 + 3) continue;
      const bool near_vertex = std::any_of(c.line.begin(), c.line.end(), [&](Point v) {
        return distance(p, v) < 1.5 * kWidth;
      });
      if (near_vertex || (closed && inside(p, c.line))) continue;
      EXPECT_FALSE(inside(p, outline)) << x << ", " << y;
      ++checked_out;
    }
  }
  EXPECT_GT(checked_in, 100);
  EXPECT_GT(checked_out, 100);
  for (const Point& p : c.painted) EXPECT_TRUE(inside(p, outline)) << p.x << ", " << p.y;
  for (const Point& p : c.clear) EXPECT_FALSE(inside(p, outline)) << p.x << ", " << p.y;
}

// The square end a trace drawn out to (1000, 0) and back paints there.
const Points kEndAt1000{{1045, 45}, {1045, -45}, {1010, 0}};
const Points kBeyond1000{{1055, 0}, {1045, 55}, {1045, -55}};

const BandCase kBandCases[] = {
    // Lines that turn straight back: the band of the way out and back.
    {"TraceDrawnTwice", {{0, 0}, {1000, 0}, {0, 0}}, kEndAt1000, kBeyond1000},
    {"TraceDrawnThreeTimes", {{0, 0}, {1000, 0}, {0, 0}, {1000, 0}}, kEndAt1000,
     kBeyond1000},
    // Closed and touching itself at (1000, 0): kept whole at its commit, as below.
    {"BendDrawnTwice", {{0, 0}, {1000, 0}, {1000, 1000}, {1000, 0}, {0, 0}},
     {{1045, -45}, {1045, 1045}}, {{1055, -55}, {1055, 1055}}},
    {"TraceDrawnTwiceThenOn", {{0, 0}, {1000, 0}, {0, 0}, {0, 1000}}, kEndAt1000,
     kBeyond1000},
    {"TurnBackBy180", {{0, 500}, {1000, 0}, {0, 500}, {0, 1000}}, {}, {}},
    {"TurnBackBy180ThenOn", {{0, 0}, {1000, 0}, {500, 0}, {500, 1000}}, kEndAt1000,
     kBeyond1000},
    {"TurnBackBy181", {{0, 0}, {1000, 0}, {0, -17}, {0, 800}}, {}, {}},
    {"TurnBackDownAndUp", {{500, 1000}, {500, 0}, {500, 1000}}, {{500, -45}},
     {{500, -55}}},
    // An ordinary bend keeps the rules' outline, which paints the same area.
    {"OrdinaryBend", {{0, 0}, {1000, 0}, {1000, 1000}}, {{1045, -45}}, {{1055, -55}}},
    // Closed centre lines that cross or touch themselves: both lobes.
    {"FigureEightTrack", {{0, 0}, {1000, 1000}, {1000, 0}, {0, 1000}, {0, 0}},
     {{990, 500}, {10, 500}}, {}},
    {"SquaresTouchingAtACorner",
     {{0, 0}, {0, 500}, {500, 500}, {500, 1000}, {1000, 1000}, {1000, 500}, {500, 500},
      {500, 0}, {0, 0}},
     {{990, 750}, {750, 990}, {10, 250}}, {}},
    // A simple ring, collected and committed as the rules say.
    {"SimpleRing", {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}}, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Form, FormOutlinesBand, testing::ValuesIn(kBandCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mox

namespace mox {
namespace {

// A line of 16400 points (two kadrs' worth, joined at their shared end)
// has an outline of 32801 points, more than a 16-bit count: it is one
// outline all the same, closed round the whole band.
TEST(FormOutlinesPass, ALineOfAnyLengthIsOneOutline) {
  ContourStore store;
  Points a, b;
  for (int16_t i = 0; i < 8200; ++i) a.push_back({i, 0});
  for (int16_t i = 8199; i < 16400; ++i) b.push_back({i, 0});
  collect(store, a, 10);
  collect(store, b, 10);
  test::CapturedConsole quiet;
  merge_entries(store, quiet.console());
  ASSERT_EQ(entries(std::as_const(store)).size(), 1u);
  form_outlines(store);
  const std::vector<ConstEntry> out = entries(std::as_const(store));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].count(), 32801);
  EXPECT_TRUE(out[0].closed());
  EXPECT_EQ(out[0].x_min(), -4);
  EXPECT_EQ(out[0].x_max(), 16399 + 4);
}

}  // namespace
}  // namespace mox
