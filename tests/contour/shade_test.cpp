// shade_test.cpp - shading of one colour's outlines: the angle under which
// an edge is seen, the nesting of two entries, nested entries hidden in
// store order, compaction with thinning, the statistics, the progress
// counter and the rows of the statistics table.
#include "contour/shade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/point.h"
#include "contour/contour_store.h"
#include "support/contour_entries.h"
#include "support/run_harness.h"

namespace mox {

inline void PrintTo(const ContourStatistics& s, std::ostream* os) {
  *os << s.contours << " contours, " << s.points << " points, area " << s.area;
}

namespace {

using test::collect_points;
using test::Points;
using test::points_of;


ContourStore store_of(const std::vector<Points>& entries) {
  ContourStore store;
  for (const Points& p : entries) test::write_entry(store, p);
  return store;
}

// The entries from the start of the store to the cursor, each of which
// must be visible.
std::vector<Points> entries_of(const ContourStore& store) {
  std::vector<Points> out;
  for (size_t at = 0; at < store.cursor;) {
    const ConstEntry e = entry_at(store, at);
    EXPECT_GT(e.count(), 0) << "entry at word " << at;
    if (e.count() <= 0) break;
    out.push_back(points_of(e));
    at += e.words();
  }
  return out;
}

// Squares running clockwise with y up, first point at the lower left.
Points square(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
}

// --- subtended_angle ---------------------------------------------------------

struct AngleCase {
  const char* name;
  Point p, from, to;
  int16_t angle;
};

class SubtendedAngle : public testing::TestWithParam<AngleCase> {};

TEST_P(SubtendedAngle, IsSignedByTheWayRoundTheTriangleRuns) {
  const AngleCase& c = GetParam();
  EXPECT_EQ(subtended_angle(c.p.x, c.p.y, c.from.x, c.from.y, c.to.x, c.to.y), c.angle);
}

const AngleCase kAngleCases[] = {
    {"ClockwiseIsPositive", {0, 0}, {0, 10}, {10, 0}, 90},
    {"CounterClockwiseIsNegative", {0, 0}, {10, 0}, {0, 10}, -90},
    // The directions 354 and 6 degrees lie 12 degrees apart, not 348.
    {"AcrossDirectionZeroTakesTheShortWay", {0, 0}, {10, -1}, {10, 1}, -12},
    {"AcrossDirectionZeroClockwise", {0, 0}, {10, 1}, {10, -1}, 12},
    {"PointOnTheSegmentCountsCounterClockwise", {0, 0}, {-10, 0}, {10, 0}, -180},
    {"PointInLineBeyondTheSegmentSeesNothing", {0, 0}, {10, 0}, {20, 0}, 0},
    // Sums of two y here reach past 32767: the sign is still the triangle's.
    {"AboveY16383KeepsItsSign", {100, 16300}, {0, 16000}, {200, 16485}, -170},
};

INSTANTIATE_TEST_SUITE_P(Shade, SubtendedAngle, testing::ValuesIn(kAngleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- nesting_test --------------------------------------------------------------

struct NestingCase {
  const char* name;
  Points a, b;
  int result;
};

class NestingTest : public testing::TestWithParam<NestingCase> {};

TEST_P(NestingTest, LooksAtTheFirstPointOfEach) {
  const NestingCase& c = GetParam();
  const ContourStore store = store_of({c.a, c.b});
  const ConstEntry a = entry_at(store, 0);
  const ConstEntry b = entry_at(store, a.words());
  EXPECT_EQ(nesting_test(a, b), c.result);
}

const NestingCase kNestingCases[] = {
    {"AInsideB", square(40, 40, 60, 60), square(0, 0, 100, 100), -1},
    {"BInsideA", square(0, 0, 100, 100), square(40, 40, 60, 60), 1},
    {"ApartIsNeither", square(0, 0, 100, 100), square(200, 0, 300, 100), 0},
    // Only the first point is looked at: this line runs out of the square.
    {"OpenAStartingInsideB", {{50, 50}, {500, 500}}, square(0, 0, 100, 100), -1},
    // An open entry encloses nothing, however it bends round the point.
    {"OpenBRoundAIsNotAround",
     square(40, 40, 60, 60),
     {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {1, 0}},
     0},
};

INSTANTIATE_TEST_SUITE_P(Shade, NestingTest, testing::ValuesIn(kNestingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole degrees of an outline of many points add up short of 360 at
// these two points well inside the board's outer outline (336 and 356): the
// exact winding settles them, so the small outlines there are hidden.
TEST(PointInside, LongOutlineHoldsPointsItsWholeDegreesFallShortAt) {
  std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "fixtures" /
                   "long_outline.txt");
  std::string comment;
  std::getline(in, comment);
  Points outline;
  int x = 0, y = 0;
  while (in >> x >> y) outline.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
  ASSERT_GT(outline.size(), 900u);
  const ContourStore store = store_of({outline});
  const ConstEntry e = entry_at(store, 0);
  EXPECT_TRUE(point_inside(e, 7988, 512));
  EXPECT_TRUE(point_inside(e, 2973, 10001));
  EXPECT_FALSE(point_inside(e, 100, 100));
  EXPECT_FALSE(point_inside(e, outline[5].x, outline[5].y));  // on the outline
}

// --- shade_outlines: hiding and compaction --------------------------------------
//
// The entries are written in the order given, exactly as given; what stays
// is compared in store order.

struct ShadeCase {
  const char* name;
  std::vector<Points> in;
  std::vector<Points> out;
};

class ShadeOutlines : public testing::TestWithParam<ShadeCase> {};

TEST_P(ShadeOutlines, HidesNestedEntriesAndCompactsTheRest) {
  ContourStore store = store_of(GetParam().in);
  test::CapturedConsole console;
  shade_outlines(store, console.console());
  EXPECT_EQ(entries_of(store), GetParam().out);
}

const ShadeCase kShadeCases[] = {
    {"NestedSquaresKeepTheOuter",
     {square(0, 0, 100, 100), square(25, 25, 75, 75)},
     {square(0, 0, 100, 100)}},
    {"NestedSquaresKeepTheOuterWhenTheInnerComesFirst",
     {square(25, 25, 75, 75), square(0, 0, 100, 100)},
     {square(0, 0, 100, 100)}},
    {"ThreeNestedSquaresKeepTheOutermost",
     {square(10, 10, 90, 90), square(0, 0, 100, 100), square(40, 40, 60, 60)},
     {square(0, 0, 100, 100)}},
    {"OpenEntryStartingInsideIsHiddenWhereverItGoes",
     {{{50, 50}, {500, 50}, {500, 500}}, square(0, 0, 100, 100)},
     {square(0, 0, 100, 100)}},
    {"OpenEntryAfterTheSquareStartingInsideIsHidden",
     {square(0, 0, 100, 100), {{50, 50}, {500, 50}, {500, 500}}},
     {square(0, 0, 100, 100)}},
    {"OpenEntryStartingOutsideStaysThoughItEndsInside",
     {{{150, 50}, {50, 50}}, square(0, 0, 100, 100)},
     {{{150, 50}, {50, 50}}, square(0, 0, 100, 100)}},
    {"OverlappingSquaresNeitherHoldingTheOthersFirstPointBothStay",
     {square(0, 0, 100, 100), square(50, -50, 150, 50)},
     {square(0, 0, 100, 100), square(50, -50, 150, 50)}},
    // The first square starts inside the second and is hidden; it is then
    // compared no further, so the third, inside the first only, stays.
    {"EntryHiddenAsAComparesNoFurther",
     {square(20, 20, 200, 200), square(0, 0, 50, 50), square(100, 100, 150, 150)},
     {square(0, 0, 50, 50), square(100, 100, 150, 150)}},
    // Moved down over the hidden entry and thinned on the way.
    {"EntryAfterAHiddenOneMovesDownThinned",
     {square(25, 25, 75, 75), {{0, 0}, {0, 100}, {50, 100}, {100, 100}, {100, 0}, {0, 0}}},
     {square(0, 0, 100, 100)}},
    // The outline reaches above y = 16383, where sums of two y pass 32767.
    {"NestedSquaresAcrossY16384KeepTheOuter",
     {square(0, 16000, 1000, 17000), square(400, 16400, 600, 16600)},
     {square(0, 16000, 1000, 17000)}},
};

INSTANTIATE_TEST_SUITE_P(Shade, ShadeOutlines, testing::ValuesIn(kShadeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- shade_outlines: thinning of one entry --------------------------------------

struct ThinCase {
  const char* name;
  Points in;
  Points out;
};

class ShadeThinning : public testing::TestWithParam<ThinCase> {};

TEST_P(ShadeThinning, DropsPointsThatDoNotTurnAndKeepsTheHeader) {
  ContourStore store;
  test::write_entry(store, GetParam().in, 7);
  const ConstEntry before = entry_at(std::as_const(store), 0);
  const int16_t bounds[] = {before.x_min(), before.x_max(), before.y_min(), before.y_max()};
  test::CapturedConsole console;
  shade_outlines(store, console.console());
  const ConstEntry e = entry_at(std::as_const(store), 0);
  EXPECT_EQ(points_of(e), GetParam().out);
  EXPECT_EQ(e.width(), 7);
  EXPECT_EQ((std::vector<int16_t>{e.x_min(), e.x_max(), e.y_min(), e.y_max()}),
            (std::vector<int16_t>(std::begin(bounds), std::end(bounds))));
  EXPECT_EQ(store.cursor, kEntryHeaderWords + GetParam().out.size());
}

const ThinCase kThinCases[] = {
    {"CollinearMiddlePointIsDropped",
     {{0, 0}, {10, 0}, {20, 0}, {30, 5}},
     {{0, 0}, {20, 0}, {30, 5}}},
    {"TurningPointsStay",
     {{0, 0}, {10, 0}, {10, 10}, {0, 20}},
     {{0, 0}, {10, 0}, {10, 10}, {0, 20}}},
    // Each step is (19, -1); measured from the first point, (38, -2) would
    // show another whole degree, but directions are those of the steps.
    {"EvenStepsAlongALineAllGo", {{0, 0}, {19, -1}, {38, -2}, {57, -3}}, {{0, 0}, {57, -3}}},
    {"FirstAndLastOfAClosedEntryStayOnAStraightEdge",
     {{0, 50}, {0, 100}, {50, 100}, {100, 100}, {100, 0}, {0, 0}, {0, 50}},
     {{0, 50}, {0, 100}, {100, 100}, {100, 0}, {0, 0}, {0, 50}}},
    {"TwoPointEntryStays", {{0, 0}, {10, 10}}, {{0, 0}, {10, 10}}},
};

INSTANTIATE_TEST_SUITE_P(Shade, ShadeThinning, testing::ValuesIn(kThinCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- shade_outlines: statistics --------------------------------------------------

struct StatisticsCase {
  const char* name;
  std::vector<Points> in;
  ContourStatistics statistics;
};

class ShadeStatistics : public testing::TestWithParam<StatisticsCase> {};

TEST_P(ShadeStatistics, CountsAndMeasuresWhatStays) {
  ContourStore store = store_of(GetParam().in);
  test::CapturedConsole console;
  EXPECT_EQ(shade_outlines(store, console.console()), GetParam().statistics);
}

const StatisticsCase kStatisticsCases[] = {
    {"Square200", {square(0, 0, 200, 200)}, {1, 4, 40000}},
    {"HiddenAndThinnedPointsAreNotCounted",
     {square(25, 25, 75, 75), {{0, 0}, {0, 100}, {50, 100}, {100, 100}, {100, 0}, {0, 0}}},
     {1, 4, 10000}},
    {"OpenEntryCountsEveryPointAndNoArea",
     {square(0, 0, 200, 200), {{300, 0}, {300, 100}, {400, 100}}},
     {2, 7, 40000}},
    // Terms 3, 9 and 0 halve to 1, 4 and 0: 5, where the triangle holds 6.
    {"EachTermHalvesTruncating", {{{0, 0}, {1, 3}, {4, 0}, {0, 0}}}, {1, 3, 5}},
    // Terms 0, -1 and -1 halve toward zero, to nothing.
    {"NegativeTermsHalveTowardZero", {{{0, 0}, {2, 0}, {1, 1}, {0, 0}}}, {1, 3, 0}},
    // Sides of 60000 units, an area past 2^31.
    {"SquareWiderThanTheSignedSpan",
     {square(-30000, -30000, 30000, 30000)},
     {1, 4, int64_t{3600000000}}},
    // The triangle of EachTermHalvesTruncating raised past y = 16383: its
    // terms are formed wide and halve as they did below.
    {"TermsAboveY16383HalveAsBelow", {{{0, 20000}, {1, 20003}, {4, 20000}, {0, 20000}}}, {1, 3, 5}},
};

INSTANTIATE_TEST_SUITE_P(Shade, ShadeStatistics, testing::ValuesIn(kStatisticsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- shade_outlines: progress ------------------------------------------------

struct ProgressCase {
  const char* name;
  std::vector<Points> in;
  std::string err;
};

class ShadeProgress : public testing::TestWithParam<ProgressCase> {};

TEST_P(ShadeProgress, CountsTheEntriesComparedInFiveColumns) {
  ContourStore store = store_of(GetParam().in);
  test::CapturedConsole console;
  shade_outlines(store, console.console());
  EXPECT_EQ(console.err(), GetParam().err);
  EXPECT_EQ(console.out(), "");
}

const ProgressCase kProgressCases[] = {
    {"EveryVisibleEntry",
     {square(0, 0, 10, 10), square(20, 0, 30, 10), square(40, 0, 50, 10)},
     "\b\b\b\b\b    1\b\b\b\b\b    2\b\b\b\b\b    3"},
    {"HiddenAsBIsNotCompared", {square(0, 0, 100, 100), square(25, 25, 75, 75)}, "\b\b\b\b\b    1"},
    {"HiddenAsAWasCompared",
     {square(25, 25, 75, 75), square(0, 0, 100, 100)},
     "\b\b\b\b\b    1\b\b\b\b\b    2"},
};

INSTANTIATE_TEST_SUITE_P(Shade, ShadeProgress, testing::ValuesIn(kProgressCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each square holds the first point of the one before it, so every entry
// is compared (and then hidden) in turn: the counter passes 32767.
TEST(ShadeProgressCounter, CountsOnPast32767) {
  ContourStore store;
  for (int32_t k = 0; k < 32768; ++k) {
    const auto low = static_cast<int16_t>(-k);
    test::write_entry(store,
              square(low, low, static_cast<int16_t>(low + 10), static_cast<int16_t>(low + 10)));
  }
  test::CapturedConsole console;
  const ContourStatistics s = shade_outlines(store, console.console());
  EXPECT_EQ(s.contours, 1);
  const std::string err = console.err();
  const std::string tail = "\b\b\b\b\b32767\b\b\b\b\b32768";
  ASSERT_GE(err.size(), tail.size());
  EXPECT_EQ(err.substr(err.size() - tail.size()), tail);
}

// --- print_statistics ----------------------------------------------------------

const char* const kHeader =
    "\r   CONTOURS STATISTICS:   \n"
    "\r Color  Contours  Points      Square:      (grid 25 mkm)    (grid 5 mkm)\n";

TEST(ShadeRow, Square200CollectedGivesItsRow) {
  ContourStore store;
  collect_points(store, square(0, 0, 200, 200), 0);
  test::CapturedConsole console;
  const ContourStatistics s = shade_outlines(store, console.console());
  test::CapturedConsole rows;
  bool header_shown = true;
  print_statistics(rows.console(), 1, s, header_shown);
  EXPECT_EQ(rows.err(),
            "\r   1        1        4         40000         0.250sq.sm      0.010sq.sm\n");
  EXPECT_EQ(rows.out(), "");
}

TEST(ShadeRow, HeaderStandsOnceBeforeTheFirstRow) {
  test::CapturedConsole console;
  bool header_shown = false;
  print_statistics(console.console(), 1, {1, 4, 40000}, header_shown);
  EXPECT_TRUE(header_shown);
  print_statistics(console.console(), 2, {3, 12, 120000}, header_shown);
  EXPECT_TRUE(header_shown);
  EXPECT_EQ(console.err(),
            std::string(kHeader) +
                "\r   1        1        4         40000         0.250sq.sm      0.010sq.sm\n"
                "\r   2        3       12        120000         0.750sq.sm      0.030sq.sm\n");
}

TEST(ShadeRow, AreaPast32BitsAndWideColumnsPrintWhole) {
  test::CapturedConsole console;
  bool header_shown = true;
  print_statistics(console.console(), 200, {40000, 123456, int64_t{3600000000}}, header_shown);
  EXPECT_EQ(console.err(),
            "\r  200    40000    123456    3600000000     22500.000sq.sm    900.000sq.sm\n");
}

}  // namespace

}  // namespace mox
