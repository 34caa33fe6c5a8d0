// merge_test.cpp - line merging: open lines joined at a shared end with
// their reversals, closed entries spliced in at a vertex or a crossing,
// outlines merged into their union, repeated points dropped, the single
// point kept twice, chains over several passes, a join too long for an
// entry refused, and the progress texts on the console.
#include "contour/merge.h"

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
#include "support/run_harness.h"

namespace mox {

namespace {

using test::Points;
using test::collect_points;


// An entry as the test sees it: its points and its width.
struct Line {
  Points points;
  int16_t width = 0;
  friend bool operator==(const Line&, const Line&) = default;
};

void PrintTo(const Line& line, std::ostream* os) {
  *os << "width " << line.width << ':';
  for (const Point& p : line.points) *os << " (" << p.x << ", " << p.y << ')';
}

// Collects the line as a LINE kadr whose attribute's high byte is its width.
void collect(ContourStore& store, const Line& line) {
  collect_points(store, line.points, static_cast<uint16_t>(line.width << 8));
}

Line line_of(ConstEntry e) {
  Line line{{}, e.width()};
  for (int32_t i = 0; i < e.points(); ++i) line.points.push_back({e.xs()[i], e.ys()[i]});
  return line;
}

// The committed entries in store order; every count must be positive.
std::vector<Line> entries_of(const ContourStore& store) {
  std::vector<Line> out;
  for (size_t at = 0; at < store.cursor;) {
    const ConstEntry e = entry_at(store, at);
    EXPECT_GT(e.count(), 0) << "entry at word " << at;
    out.push_back(line_of(e));
    at += e.words();
  }
  return out;
}

std::vector<Line> merged(const std::vector<Line>& lines) {
  ContourStore store;
  for (const Line& line : lines) collect(store, line);
  test::CapturedConsole console;
  merge_entries(store, console.console());
  return entries_of(store);
}

// --- Joins through merge_entries -------------------------------------------
//
// Lines are collected in the order given (so the first is R, a later one S)
// and committed, which orients and normalises the closed ones; a closed
// result of a join runs clockwise with y up and starts at its last point
// (after the first) of the smallest x.

struct MergeCase {
  const char* name;
  std::vector<Line> in;
  std::vector<Line> out;
};

class MergeEntries : public testing::TestWithParam<MergeCase> {};

TEST_P(MergeEntries, JoinsWhatBelongsTogether) { EXPECT_EQ(merged(GetParam().in), GetParam().out); }

const Points kSquare{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};  // as committed

const MergeCase kMergeCases[] = {
    // Open with open: R is turned so that it ends where S begins.
    {"FirstMeetsFirstTurnsR",
     {{{{0, 0}, {10, 0}}, 1}, {{{0, 0}, {0, 10}}, 1}},
     {{{{10, 0}, {0, 0}, {0, 10}}, 1}}},
    {"FirstMeetsLastTurnsNothing",
     {{{{0, 0}, {10, 0}}, 1}, {{{10, 0}, {10, 10}}, 1}},
     {{{{0, 0}, {10, 0}, {10, 10}}, 1}}},
    {"LastMeetsFirstTurnsBoth",
     {{{{0, 0}, {10, 0}}, 1}, {{{0, 10}, {0, 0}}, 1}},
     {{{{10, 0}, {0, 0}, {0, 10}}, 1}}},
    {"LastMeetsLastTurnsS",
     {{{{0, 0}, {10, 0}}, 1}, {{{10, 10}, {10, 0}}, 1}},
     {{{{0, 0}, {10, 0}, {10, 10}}, 1}}},
    {"DifferentWidthsNeverJoin",
     {{{{0, 0}, {10, 0}}, 1}, {{{10, 0}, {20, 0}}, 2}},
     {{{{0, 0}, {10, 0}}, 1}, {{{10, 0}, {20, 0}}, 2}}},
    {"OpenLinesThatOnlyCrossStayApart",
     {{{{0, 0}, {10, 10}}, 1}, {{{0, 10}, {10, 0}}, 1}},
     {{{{0, 0}, {10, 10}}, 1}, {{{0, 10}, {10, 0}}, 1}}},
    {"LineMeetingTwoOthersJoinsOneAPass",
     {{{{10, 0}, {20, 0}}, 1}, {{{20, 0}, {30, 0}}, 1}, {{{0, 0}, {10, 0}}, 1}},
     {{{{30, 0}, {20, 0}, {10, 0}, {0, 0}}, 1}}},
    {"RepeatedPointsAreDropped",
     {{{{0, 0}, {10, 0}, {10, 0}}, 1}, {{{10, 0}, {20, 0}, {20, 0}, {30, 0}}, 1}},
     {{{{0, 0}, {10, 0}, {20, 0}, {30, 0}}, 1}}},

    // Two pieces that close a loop: the first test that holds decides the
    // turning, and the closed result is committed.
    {"LoopOfFirstAndLastSharedTakesFirstRule",  // already clockwise
     {{{{0, 0}, {10, 0}, {10, 10}}, 0}, {{{0, 0}, {0, 10}, {10, 10}}, 0}},
     {{{{0, 10}, {10, 10}, {10, 0}, {0, 0}, {0, 10}}, 0}}},
    {"LoopCounterClockwiseIsTurnedClockwise",
     {{{{0, 0}, {10, 0}, {10, 10}}, 3}, {{{10, 10}, {0, 10}, {0, 0}}, 3}},
     {{{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, 3}}},
    {"EqualTwoPointLinesCloseThroughTheSmallerX",
     {{{{0, 0}, {10, 5}}, 1}, {{{0, 0}, {10, 5}}, 1}},
     {{{{0, 0}, {10, 5}, {0, 0}}, 1}}},

    // A closed entry spliced into an open one: the result stays open.
    {"OpenLineSharingAVertexTakesTheLoopThere",  // S closed
     {{{{-10, -10}, {0, 0}, {-10, 10}}, 0}, {kSquare, 0}},
     {{{{-10, -10}, {0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}, {-10, 10}}, 0}}},
    {"OpenLineEndingOnAVertexJoinsAtItsFirstCrossing",  // B's last is not searched
     {{{{5, 15}, {5, 5}, {10, 0}}, 0}, {kSquare, 0}},
     {{{{5, 15}, {5, 10}, {10, 10}, {10, 0}, {0, 0}, {0, 10}, {5, 10}, {5, 5}, {10, 0}}, 0}}},
    {"OpenLineCrossingAClosedOneTakesTheLoopThere",  // R closed
     {{kSquare, 0}, {{{-10, 5}, {20, 5}}, 0}},
     {{{{-10, 5}, {0, 5}, {0, 10}, {10, 10}, {10, 0}, {0, 0}, {0, 5}, {20, 5}}, 0}}},

    // Outlines with outlines.
    {"OverlappingOutlinesBecomeTheirUnion",
     {{{{-49, 49}, {1049, 49}, {1049, -49}, {-49, -49}, {-49, 49}}, 0},
      {{{451, 549}, {549, 549}, {549, -549}, {451, -549}, {451, 549}}, 0}},
     {{{{-49, 49},
        {451, 49},
        {451, 549},
        {549, 549},
        {549, 49},
        {1049, 49},
        {1049, -49},
        {549, -49},
        {549, -549},
        {451, -549},
        {451, -49},
        {-49, -49},
        {-49, 49}},
       0}}},
    {"DisjointOutlinesStayApart",  // boxes overlap, the triangles do not touch
     {{{{0, 0}, {0, 100}, {100, 0}, {0, 0}}, 0},
      {{{60, 100}, {100, 100}, {100, 60}, {60, 100}}, 0}},
     {{{{0, 0}, {0, 100}, {100, 0}, {0, 0}}, 0},
      {{{60, 100}, {100, 100}, {100, 60}, {60, 100}}, 0}}},
    {"OutlineInsideAnotherStaysApart",
     {{{{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}}, 0},
      {{{25, 25}, {25, 75}, {75, 75}, {75, 25}, {25, 25}}, 0}},
     {{{{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}}, 0},
      {{{25, 25}, {25, 75}, {75, 75}, {75, 25}, {25, 25}}, 0}}},
    {"TwoSinglePointsAtOnePlaceKeepThePointTwice",
     {{{{5, 5}, {5, 5}}, 0}, {{{5, 5}, {5, 5}}, 0}},
     {{{{5, 5}, {5, 5}}, 0}}},

    // Chains: a line that meets the result of a join waits for the next
    // pass; here pass 1 joins 1 with 3 and 2 with 4, pass 2 the two results.
    {"ChainOfFourJoinsOverTwoPasses",  // 2 meets 3 too, but 3 is consumed by then
     {{{{0, 0}, {10, 0}}, 1},
      {{{20, 0}, {30, 0}}, 1},
      {{{10, 0}, {20, 0}}, 1},
      {{{30, 0}, {40, 0}}, 1}},
     {{{{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}, 1}}},
    {"ChainInOrderJoinsOverThreePasses",  // each pass joins every second link
     {{{{0, 0}, {10, 0}}, 1},
      {{{10, 0}, {20, 0}}, 1},
      {{{20, 0}, {30, 0}}, 1},
      {{{30, 0}, {40, 0}}, 1},
      {{{40, 0}, {50, 0}}, 1}},
     {{{{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}}, 1}}},
};

INSTANTIATE_TEST_SUITE_P(Merge, MergeEntries, testing::ValuesIn(kMergeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- join_entries on raised entries ----------------------------------------

TEST(MergeJoinEntries, FailureChangesNothingAndSuccessConsumesBoth) {
  ContourStore store;
  collect(store, {{{0, 0}, {10, 0}}, 1});
  collect(store, {{{10, 10}, {20, 10}}, 1});
  collect(store, {{{20, 10}, {10, 0}}, 1});
  const size_t end = raise_entries(store);
  const std::vector<int16_t> raised_x(store.raised_x.begin(), store.raised_x.begin() + end);
  const std::vector<int16_t> raised_y(store.raised_y.begin(), store.raised_y.begin() + end);
  const size_t second = kEntryHeaderWords + 2;
  const size_t third = 2 * second;

  EXPECT_FALSE(join_entries(store, second, 0));
  EXPECT_EQ(store.cursor, 0u);
  EXPECT_EQ(std::vector<int16_t>(store.raised_x.begin(), store.raised_x.begin() + end), raised_x);
  EXPECT_EQ(std::vector<int16_t>(store.raised_y.begin(), store.raised_y.begin() + end), raised_y);

  ASSERT_TRUE(join_entries(store, third, 0));  // S's last meets R's last: S turned
  EXPECT_EQ(raised_entry_at(std::as_const(store), 0).count(), -2);
  EXPECT_EQ(raised_entry_at(std::as_const(store), second).count(), 2);
  EXPECT_EQ(raised_entry_at(std::as_const(store), third).count(), -2);
  EXPECT_EQ(entries_of(store), (std::vector<Line>{{{{0, 0}, {10, 0}, {20, 10}}, 1}}));
}

// --- Length of a joined entry ----------------------------------------------

// 16383 points, the most a LINE kadr brings, from `from` by `step` each.
Line long_line(Point from, Point step) {
  Line line;
  for (int32_t i = 0; i < 16383; ++i) {
    line.points.push_back({static_cast<int16_t>(from.x + i * step.x),
                           static_cast<int16_t>(from.y + i * step.y)});
  }
  return line;
}

// An entry's count is the store's own: three lines of 16383 points join
// into one of 49147, far past a 16-bit count.
TEST(MergeLongChain, JoinsPastTheSixteenBitCount) {
  const Line first = long_line({0, 0}, {1, 0});
  const Line second = long_line({16382, 0}, {0, 1});
  // Runs back to the end of the first two: it is turned to join them.
  const Line third = long_line({0, 16382}, {1, 0});
  Line all = first;
  all.points.insert(all.points.end(), second.points.begin() + 1, second.points.end());
  for (auto p = third.points.rbegin() + 1; p != third.points.rend(); ++p) all.points.push_back(*p);

  const std::vector<Line> out = merged({first, second, third});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].points.size(), 49147u);
  EXPECT_TRUE(out[0] == all);
}

// --- Console ---------------------------------------------------------------

TEST(MergeConsole, PrintsTheVisitedCountAfterEachJoinAndABlankForEachEntryAlone) {
  ContourStore store;
  collect(store, {{{0, 0}, {10, 0}}, 1});       // alone
  collect(store, {{{100, 0}, {110, 0}}, 1});    // alone
  collect(store, {{{200, 0}, {210, 0}}, 1});    // joins the next: visited 3
  collect(store, {{{210, 0}, {220, 0}}, 1});    // consumed, visited 4
  test::CapturedConsole console;
  merge_entries(store, console.console());
  // Pass 1: two alone, the join, the consumed entry silent; pass 2: three alone.
  EXPECT_EQ(console.err(), " \b \b\b\b\b\b\b    3 \b \b \b");
  EXPECT_EQ(console.out(), "");
  EXPECT_EQ(entries_of(store).size(), 3u);
}

}  // namespace
}  // namespace mox
