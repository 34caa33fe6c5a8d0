// hatch_test.cpp - hatching: the square hatched with its retry at the
// corner and its attempt counter, falling lines, the attribute word, nested
// squares, open entries as boundaries, the hatch colour, the extreme steps,
// lines moved on unit by unit, a board whose lines start far to the left of
// its edges, and drawings at the edges of the coordinate range.
#include "contour/hatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/point.h"
#include "contour/contour_engine.h"
#include "contour/contour_store.h"
#include "support/contour_entries.h"
#include "support/run_harness.h"

namespace mox {

namespace {

using test::Points;
using test::write_entry;


// More strokes than any drawing of these tests has.
constexpr size_t kMostStrokes = 10000;

// One hatch LINE kadr as the sink saw it.
struct Stroke {
  Point from;
  Point to;
  uint16_t attribute = 0;
  friend bool operator==(const Stroke&, const Stroke&) = default;
};

void PrintTo(const Stroke& s, std::ostream* os) {
  *os << '(' << s.from.x << ", " << s.from.y << ")-(" << s.to.x << ", " << s.to.y << ") attribute "
      << s.attribute;
}

// What hatching hands on: the colours switched to and the LINE kadrs.  A
// hatching that goes round again ends the test instead of running on.
class Recorder : public ContourSink {
 public:
  std::vector<int> colours;
  std::vector<Stroke> strokes;

  void write_line(const int16_t* x, const int16_t* y, int32_t count, uint16_t attribute) override {
    ASSERT_EQ(count, 2) << "a hatch kadr is one segment";
    if (strokes.size() == kMostStrokes) throw std::runtime_error("the drawing is hatched again");
    strokes.push_back({{x[0], y[0]}, {x[1], y[1]}, attribute});
  }
  void write_colour(uint8_t colour) override { colours.push_back(colour); }
  void write_text(Point, uint16_t, uint16_t, std::string_view) override {
    ADD_FAILURE() << "hatching writes no text";
  }
};

struct Hatched {
  std::vector<int> colours;
  std::vector<Stroke> strokes;
  std::string console;
};

Hatched hatch(const std::vector<Points>& entries, HatchSettings settings) {
  ContourStore store;
  for (const Points& points : entries) write_entry(store, points);
  test::CapturedConsole console;
  Recorder sink;
  std::vector<Point> crossings;
  hatch_contours(store, settings, console.console(), sink, crossings);
  return {sink.colours, sink.strokes, console.err()};
}

// The points, or the strokes, moved by (dx, dy).
Points moved(const Points& points, int16_t dx, int16_t dy) {
  Points out;
  for (const Point& p : points) {
    out.push_back({static_cast<int16_t>(p.x + dx), static_cast<int16_t>(p.y + dy)});
  }
  return out;
}

std::vector<Stroke> moved(const std::vector<Stroke>& strokes, int16_t dx, int16_t dy) {
  std::vector<Stroke> out;
  for (const Stroke& s : strokes) {
    out.push_back({moved({s.from}, dx, dy)[0], moved({s.to}, dx, dy)[0], s.attribute});
  }
  return out;
}

std::vector<Stroke> with_attribute(std::vector<Stroke> strokes, uint16_t attribute) {
  for (Stroke& s : strokes) s.attribute = attribute;
  return strokes;
}

constexpr HatchSettings kRising{30, 0, false};
constexpr HatchSettings kFalling{-30, 0, false};

// The square from (0, 0) to (100, 100), clockwise with y up.
const Points kSquare{{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}};

// The square's rising lines: the first, from c = -110 through the corner
// (0, 100), is moved one unit; then from c = -109, -66, -23, 20 and 63, the
// lines y = x + 99, + 56, + 13, - 30 and - 73.
const std::vector<Stroke> kSquareRising{{{0, 99}, {1, 100}},
                                        {{0, 56}, {44, 100}},
                                        {{0, 13}, {87, 100}},
                                        {{30, 0}, {100, 70}},
                                        {{73, 0}, {100, 27}}};

// The square's falling lines: the first, through the corner (0, 0), is
// moved one unit; then x + y = 1, 44, 87, 130, 173, each from left to right.
const std::vector<Stroke> kSquareFalling{{{0, 1}, {1, 0}},
                                         {{0, 44}, {44, 0}},
                                         {{0, 87}, {87, 0}},
                                         {{30, 100}, {100, 30}},
                                         {{73, 100}, {100, 73}}};

// A triangle with its apex at (50, 0); the edge from the apex is the last.
// Falling lines x + y = 0 and 43 pass below the apex; 86, 129 and 172 cross
// it, the right edge at thirds of a unit, rounded.
const Points kTriangle{{0, 100}, {100, 100}, {50, 0}, {0, 100}};
const std::vector<Stroke> kTriangleFalling{
    {{14, 72}, {62, 24}}, {{29, 100}, {76, 53}}, {{72, 100}, {91, 81}}};

// A triangle pointing left, its apex at (0, 50); the edge to the apex is
// the first.  Rising lines y = x + 100 and + 57 pass beside the apex; + 14,
// - 29 and - 72 cross it, the lower edge at thirds of a unit, rounded.
const Points kLeftTriangle{{100, 0}, {0, 50}, {100, 100}, {100, 0}};
const std::vector<Stroke> kLeftTriangleRising{
    {{24, 38}, {72, 86}}, {{53, 24}, {100, 71}}, {{81, 9}, {100, 28}}};

TEST(HatchContours, SquareIsRetriedAtItsCornerAndCountsItsAttempts) {
  const Hatched h = hatch({kSquare}, kRising);
  EXPECT_EQ(h.colours, std::vector<int>{2});
  EXPECT_EQ(h.strokes, kSquareRising);
  EXPECT_EQ(h.console,
            "\r  Hatching     "
            "\b\b\b\b   1\b\b\b\b   2\b\b\b\b   3\b\b\b\b   4\b\b\b\b   5\b\b\b\b   6"
            "\r               \r");
}

// --- What is drawn, and in which colour -------------------------------------

struct HatchCase {
  const char* name;
  std::vector<Points> entries;
  HatchSettings settings;
  std::vector<int> colours;
  std::vector<Stroke> strokes;
};

class HatchDrawing : public testing::TestWithParam<HatchCase> {};

TEST_P(HatchDrawing, DrawsTheseStrokes) {
  const HatchCase& c = GetParam();
  const Hatched h = hatch(c.entries, c.settings);
  EXPECT_EQ(h.colours, c.colours);
  EXPECT_EQ(h.strokes, c.strokes);
}

const HatchCase kHatchCases[] = {
    {"FallingLinesForANegativeStep", {kSquare}, kFalling, {2}, kSquareFalling},
    {"AttributeWordOfTheStrokes", {kSquare}, {30, 1, false}, {2}, with_attribute(kSquareRising, 1)},
    {"DatabaseHatchColour", {kSquare}, {30, 0, true}, {17}, kSquareRising},
    // y = x + 13 and y = x - 30 pass the inner square: outer to inner on
    // both sides; the other lines pass beside it.
    {"NestedSquaresTwoStrokesAcrossTheInner",
     {kSquare, {{30, 30}, {30, 70}, {70, 70}, {70, 30}, {30, 30}}},
     kRising,
     {2},
     {{{0, 99}, {1, 100}},
      {{0, 56}, {44, 100}},
      {{0, 13}, {30, 43}},
      {{57, 70}, {87, 100}},
      {{30, 0}, {60, 30}},
      {{70, 40}, {100, 70}},
      {{73, 0}, {100, 27}}}},
    {"OpenEntriesAreBoundaries",
     {{{0, 0}, {0, 100}, {100, 100}}, {{100, 100}, {100, 0}, {0, 0}}},
     kRising,
     {2},
     kSquareRising},
    {"TriangleFalling", {kTriangle}, kFalling, {2}, kTriangleFalling},
    {"TriangleRising", {kLeftTriangle}, kRising, {2}, kLeftTriangleRising},
    // Lines 142/100 of the step apart: after the first stroke the next line
    // lies beyond the square, also for the step whose magnitude has no
    // 16-bit sign.
    {"LargestRisingStep", {kSquare}, {32767, 0, false}, {2}, {kSquareRising[0]}},
    {"LargestFallingStep", {kSquare}, {-32768, 0, false}, {2}, {kSquareFalling[0]}},
    {"StepZeroHatchesNothing", {kSquare}, {0, 0, false}, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(HatchContours, HatchDrawing, testing::ValuesIn(kHatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Lines that cannot be paired ---------------------------------------------
//
// An open upright line alone gives every hatch line across it one crossing:
// each is moved on by one unit until a line passes its end, and the attempt
// counter counts every try, past 32767 as well.

struct RetryCase {
  const char* name;
  Points line;
  const char* last_attempts;  // the console's last two counters and its end
};

class HatchRetries : public testing::TestWithParam<RetryCase> {};

TEST_P(HatchRetries, MovesEachLineOnUntilItPasses) {
  const RetryCase& c = GetParam();
  const Hatched h = hatch({c.line}, kRising);
  EXPECT_TRUE(h.strokes.empty());
  const std::string end = std::string(c.last_attempts) + "\r               \r";
  ASSERT_GE(h.console.size(), end.size());
  EXPECT_EQ(h.console.substr(h.console.size() - end.size()), end);
}

const RetryCase kRetryCases[] = {
    // The first line meets it at its top; each try a unit lower, until the
    // 102nd passes below its foot.
    {"ShortLine", {{50, 0}, {50, 100}}, "\b\b\b\b 101\b\b\b\b 102"},
    // 32767 tries meet it; the 32768th passes below.
    {"LineOf32766Units", {{0, -16383}, {0, 16383}}, "\b\b\b\b32767\b\b\b\b32768"},
};

INSTANTIATE_TEST_SUITE_P(HatchContours, HatchRetries, testing::ValuesIn(kRetryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A board whose lines start far to the left of its edges -----------------
//
// A board of 20000 x 30000 with a slanted slot whose lower edge runs from
// (19000, 27000) to (1000, 18000).  The line y = x + 14992 starts at
// x = -15002, more than 32767 units left of that edge's first point: its
// crossings are found all the same, and no line but the first (through the
// corner (0, 30000)) is retried.
TEST(HatchContours, BoardWhoseLinesStartFarFromItsEdges) {
  const Points board{{0, 0}, {0, 30000}, {20000, 30000}, {20000, 0}, {0, 0}};
  const Points slot{{1000, 19000}, {19000, 28000}, {19000, 27000}, {1000, 18000}, {1000, 19000}};
  const Hatched h = hatch({board, slot}, kRising);

  const std::vector<Stroke> across_the_slot{{{0, 14992}, {5016, 20008}},
                                            {{7016, 22008}, {15008, 30000}}};
  EXPECT_NE(std::search(h.strokes.begin(), h.strokes.end(), across_the_slot.begin(),
                        across_the_slot.end()),
            h.strokes.end());
  // 1163 lines from y = x + 29999 to y = x - 19987, and the first retry.
  const std::string end = "\b\b\b\b1164\r               \r";
  EXPECT_EQ(h.console.substr(h.console.size() - end.size()), end);
}

// --- Drawings at the edges of the coordinate range --------------------------
//
// Lines whose ends lie beyond the 16-bit range cross the outlines where the
// whole line would.  A rising hatch is laid out from the box's corner
// (x_min, y_max), a falling one from (x_min, y_min): where the box takes
// the square's own corner, the strokes are those of the square at the
// origin, moved with it.

struct EdgeCase {
  const char* name;
  std::vector<Points> entries;
  HatchSettings settings;
  std::vector<Stroke> strokes;
};

class HatchAtTheEdges : public testing::TestWithParam<EdgeCase> {};

TEST_P(HatchAtTheEdges, CrossesTheOutlinesOnceEach) {
  const EdgeCase& c = GetParam();
  EXPECT_EQ(hatch(c.entries, c.settings).strokes, c.strokes);
}

const EdgeCase kEdgeCases[] = {
    {"TopRising", {moved(kSquare, 0, 32667)}, kRising, moved(kSquareRising, 0, 32667)},
    {"TopLeftRising",
     {moved(kSquare, -32767, 32667)},
     kRising,
     moved(kSquareRising, -32767, 32667)},
    {"BottomFalling", {moved(kSquare, 0, -32767)}, kFalling, moved(kSquareFalling, 0, -32767)},
    {"BottomLeftFalling",
     {moved(kSquare, -32767, -32767)},
     kFalling,
     moved(kSquareFalling, -32767, -32767)},
    // The lines near the apex start left of x = -32767, the last column a
    // crossing can lie on.
    {"TriangleOnTheLeftColumnRising",
     {moved(kLeftTriangle, -32767, 0)},
     kRising,
     moved(kLeftTriangleRising, -32767, 0)},
    // The edge from the apex begins on the lowest row, y = -32768.
    {"TriangleOnTheLowestRowFalling",
     {moved(kTriangle, 0, -32768)},
     kFalling,
     moved(kTriangleFalling, 0, -32768)},
    // The box reaches the square's other corner only, y_max = 32767 or
    // y_min = -32767, and down to -30000 or up to 30000 on the other side.
    {"TopFalling",
     {moved(kSquare, 0, 32667)},
     kFalling,
     {{{0, 32709}, {42, 32667}},
      {{0, 32752}, {85, 32667}},
      {{28, 32767}, {100, 32695}},
      {{71, 32767}, {100, 32738}}}},
    {"BottomRising",
     {moved(kSquare, 0, -32767)},
     kRising,
     {{{0, -32709}, {42, -32667}},
      {{0, -32752}, {85, -32667}},
      {{28, -32767}, {100, -32695}},
      {{71, -32767}, {100, -32738}}}},
    // The box runs from x = 30000; the last lines end beyond x = 32767 and
    // the hatching ends there, once over the square.
    {"RightRising",
     {moved(kSquare, 32667, 0)},
     kRising,
     {{{32667, 58}, {32709, 100}},
      {{32667, 15}, {32752, 100}},
      {{32695, 0}, {32767, 72}},
      {{32738, 0}, {32767, 29}}}},
    {"RightFalling",
     {moved(kSquare, 32667, 0)},
     kFalling,
     {{{32667, 42}, {32709, 0}},
      {{32667, 85}, {32752, 0}},
      {{32695, 100}, {32767, 28}},
      {{32738, 100}, {32767, 71}}}},
};

INSTANTIATE_TEST_SUITE_P(HatchContours, HatchAtTheEdges, testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mox
