// contour_store_test.cpp - the store operations: collecting lines, committing
// entries (bounds, clockwise orientation in 32/64-bit sums), a pass over the
// raised entries that writes more than it reads, reversing, the box test and
// the split of an entry into LINE kadrs.
#include "contour/contour_store.h"
#include "support/contour_entries.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "base/point.h"
#include "base/word16.h"

namespace mox {

namespace {

using test::Points;
using test::collect_points;
using test::points_of;
using test::coordinate_bytes;


// The coordinate words of a LINE kadr (x, y little-endian), as collect_line
// reads them after the attribute word.
void collect(ContourStore& store, const Points& points, uint16_t attribute = 0) {
  collect_points(store, points, attribute);
}


// --- Collecting ------------------------------------------------------------

TEST(ContourStoreCollect, LinesOfFewerThanTwoPointsAreIgnored) {
  ContourStore store;
  const std::vector<uint8_t> bytes = coordinate_bytes({{5, 6}, {7, 8}});
  for (const int32_t words : {0, 1, 2, 3}) {  // 3 words: one point and a stray word
    collect_line(store, bytes.data(), words, 0x6400);
    EXPECT_EQ(store.cursor, 0u) << words << " words";
  }
}

TEST(ContourStoreCollect, AnOddWordCountDropsTheStrayWord) {
  ContourStore store;
  const std::vector<uint8_t> bytes = coordinate_bytes({{1, 2}, {3, 4}, {5, 6}});
  collect_line(store, bytes.data(), 5, 0);
  const ConstEntry e = entry_at(std::as_const(store), 0);
  EXPECT_EQ(points_of(e), (Points{{1, 2}, {3, 4}}));
  EXPECT_EQ(store.cursor, kEntryHeaderWords + 2);
}

TEST(ContourStoreCollect, TwoEqualPointsAreAClosedEntryOfTwoWithTheHighByteAsWidth) {
  ContourStore store;
  collect(store, {{10, -20}, {10, -20}}, 0xFF07);
  const ConstEntry e = entry_at(std::as_const(store), 0);
  EXPECT_EQ(e.count(), 2);
  EXPECT_EQ(e.width(), 255);
  EXPECT_TRUE(e.closed());
  EXPECT_EQ(points_of(e), (Points{{10, -20}, {10, -20}}));
  EXPECT_EQ(store.cursor, kEntryHeaderWords + 2);
}

TEST(ContourStoreCollect, EntriesFollowOneAnotherWithTheExactExtremesAsBounds) {
  ContourStore store;
  const Points first{{0, 32767}, {-32768, 0}, {32767, -32768}};
  const Points second{{-1, -1}, {1, 1}};
  collect(store, first, 0x0100);
  collect(store, second);
  const ConstEntry a = entry_at(std::as_const(store), 0);
  EXPECT_EQ(points_of(a), first);  // open: neither reversed nor restarted
  EXPECT_EQ(a.width(), 1);
  EXPECT_EQ(a.x_min(), -32768);
  EXPECT_EQ(a.x_max(), 32767);
  EXPECT_EQ(a.y_min(), -32768);
  EXPECT_EQ(a.y_max(), 32767);
  const ConstEntry b = entry_at(std::as_const(store), a.words());
  EXPECT_EQ(points_of(b), second);
  EXPECT_EQ(b.x_min(), -1);
  EXPECT_EQ(b.y_max(), 1);
  EXPECT_EQ(store.cursor, a.words() + b.words());
}

// --- Committing: orientation -----------------------------------------------
//
// A committed closed entry runs clockwise with y up and, normalised, starts
// at its last point (after the first) of the smallest x.  The sums are taken
// in 32/64 bits: the 16-bit sum of two y above 16383 wraps, and the 32-bit
// total of a board-wide outline overflows; either would reverse a clockwise
// entry.

struct CommitCase {
  const char* name;
  Points in;
  Points out;
};

class ContourStoreCommit : public testing::TestWithParam<CommitCase> {};

TEST_P(ContourStoreCommit, OrientsAndRestarts) {
  ContourStore store;
  collect(store, GetParam().in);
  const ConstEntry e = entry_at(std::as_const(store), 0);
  EXPECT_EQ(points_of(e), GetParam().out);
  EXPECT_EQ(store.cursor, kEntryHeaderWords + GetParam().out.size());
}

const CommitCase kCommitCases[] = {
    {"OpenLineKeptAsCollected",
     {{0, 0}, {100, 0}, {100, 100}, {0, 100}},
     {{0, 0}, {100, 0}, {100, 100}, {0, 100}}},
    {"ClockwiseRestartsAtLastSmallestX",
     {{500, 0}, {0, 0}, {0, 500}, {500, 500}, {500, 0}},
     {{0, 500}, {500, 500}, {500, 0}, {0, 0}, {0, 500}}},
    {"SmallestXOnlyAtTheEndsStartsAtTheLastPoint",
     {{0, 250}, {250, 500}, {500, 250}, {250, 0}, {0, 250}},
     {{0, 250}, {250, 500}, {500, 250}, {250, 0}, {0, 250}}},
    {"CounterClockwiseReversedThenRestarted",
     {{500, 0}, {500, 500}, {0, 500}, {0, 0}, {500, 0}},
     {{0, 500}, {500, 500}, {500, 0}, {0, 0}, {0, 500}}},
    {"ClockwiseAbove16383Kept",
     {{0, 16000}, {0, 17000}, {100, 17000}, {100, 16000}, {0, 16000}},
     {{0, 16000}, {0, 17000}, {100, 17000}, {100, 16000}, {0, 16000}}},
    {"CounterClockwiseAbove16383Reversed",
     {{0, 16000}, {100, 16000}, {100, 17000}, {0, 17000}, {0, 16000}},
     {{0, 16000}, {0, 17000}, {100, 17000}, {100, 16000}, {0, 16000}}},
    {"ClockwiseBoardWideKept",  // S = 2 x 32000 x 32000 > 2^31
     {{-16000, -16000}, {-16000, 16000}, {16000, 16000}, {16000, -16000}, {-16000, -16000}},
     {{-16000, -16000}, {-16000, 16000}, {16000, 16000}, {16000, -16000}, {-16000, -16000}}},
};

INSTANTIATE_TEST_SUITE_P(ContourStore, ContourStoreCommit, testing::ValuesIn(kCommitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContourStoreCommitBounds, AreThoseOfThePointsBeforeNormalisation) {
  ContourStore store;
  // A hairline figure-eight is normalised like an outline, to one loop.
  collect(store, {{0, 0}, {100, 100}, {100, 0}, {0, 100}, {0, 0}}, 0x0000);
  const ConstEntry e = entry_at(std::as_const(store), 0);
  ASSERT_EQ(points_of(e), (Points{{0, 0}, {50, 50}, {0, 100}, {0, 0}}));
  EXPECT_EQ(e.width(), 0);
  EXPECT_EQ(e.x_min(), 0);
  EXPECT_EQ(e.x_max(), 100);
  EXPECT_EQ(e.y_min(), 0);
  EXPECT_EQ(e.y_max(), 100);
}

TEST(ContourStoreCommitTrack, ACentreLineThatMeetsItselfIsOrientedAndKeptWhole) {
  // A figure-eight track of width 3: both loops wait for outline forming.
  // Its orientation sum is negative, so it is reversed, but not restarted.
  ContourStore store;
  const Points eight{{0, 0}, {0, 100}, {300, 0}, {300, 300}, {0, 0}};
  collect(store, eight, 0x0300);
  const ConstEntry e = entry_at(std::as_const(store), 0);
  EXPECT_EQ(points_of(e), (Points{{0, 0}, {300, 300}, {300, 0}, {0, 100}, {0, 0}}));
  EXPECT_EQ(store.cursor, kEntryHeaderWords + eight.size());
  // A simple ring of width 3 is restarted like any closed entry.
  ContourStore ring;
  collect(ring, {{500, 0}, {0, 0}, {0, 500}, {500, 500}, {500, 0}}, 0x0300);
  EXPECT_EQ(points_of(entry_at(std::as_const(ring), 0)),
            (Points{{0, 500}, {500, 500}, {500, 0}, {0, 0}, {0, 500}}));
}

// --- A pass over the raised entries ----------------------------------------

// Open lines of i + 2 points each, all different.
std::vector<Points> some_lines(int count) {
  std::vector<Points> lines;
  for (int i = 0; i < count; ++i) {
    Points line;
    for (int j = 0; j < i + 2; ++j)
      line.push_back({static_cast<int16_t>(10 * i + j), static_cast<int16_t>(-j)});
    lines.push_back(line);
  }
  return lines;
}

// Writes, for the raised entry at `at`, a new entry of each point twice:
// more words than it read, as outline forming writes.
void write_doubled(ContourStore& store, size_t at) {
  const Points in = points_of(raised_entry_at(std::as_const(store), at));
  const size_t out = store.cursor;
  make_room(store, out + kEntryHeaderWords + 2 * in.size());
  Entry e = entry_at(store, out);
  e.set_count(static_cast<int32_t>(2 * in.size()));
  e.y[0] = 0;
  for (size_t i = 0; i < in.size(); ++i)
    for (size_t k = 0; k < 2; ++k) {
      e.xs()[2 * i + k] = in[i].x;
      e.ys()[2 * i + k] = in[i].y;
    }
  commit_entry(store, out);
}

TEST(ContourStorePass, WritesMoreThanItReadsWithoutTouchingTheRaisedEntries) {
  ContourStore store;
  const std::vector<Points> lines = some_lines(40);
  for (const Points& line : lines) collect(store, line);

  const size_t end = raise_entries(store);
  EXPECT_EQ(store.cursor, 0u);
  size_t at = 0;
  for (const Points& line : lines) {
    ASSERT_LT(at, end);
    ASSERT_EQ(points_of(raised_entry_at(std::as_const(store), at)), line);
    write_doubled(store, at);
    at += raised_entry_at(std::as_const(store), at).words();
  }
  EXPECT_EQ(at, end);

  // A second pass copies the results down word for word: a copy is not
  // committed again, so a header it carries is kept as it is.
  const std::vector<int16_t> xs(store.x.begin(), store.x.begin() + store.cursor);
  const std::vector<int16_t> ys(store.y.begin(), store.y.begin() + store.cursor);
  const size_t second_end = raise_entries(store);
  ASSERT_EQ(second_end, xs.size());
  raised_entry_at(store, 0).x[2] = 12345;  // a bound no commit would give
  for (size_t r = 0; r < second_end; r += raised_entry_at(std::as_const(store), r).words())
    copy_raised_entry(store, r);
  ASSERT_EQ(store.cursor, xs.size());
  EXPECT_EQ(store.x[2], 12345);
  store.x[2] = xs[2];
  EXPECT_TRUE(std::equal(xs.begin(), xs.end(), store.x.begin()));
  EXPECT_TRUE(std::equal(ys.begin(), ys.end(), store.y.begin()));
}

// --- Reversing and the box test --------------------------------------------

TEST(ContourStoreReverse, ReversesThePointsAndKeepsTheHeader) {
  for (const Points& line : {Points{{1, 2}, {3, 4}, {5, 7}}, Points{{1, 2}, {3, 4}, {5, 7}, {9, 8}}}) {
    ContourStore store;
    collect(store, line, 0x0500);
    const std::vector<int16_t> header_x(store.x.begin(), store.x.begin() + 3);
    const std::vector<int16_t> header_y(store.y.begin(), store.y.begin() + 3);
    reverse_entry(entry_at(store, 0));
    const Points reversed(line.rbegin(), line.rend());
    EXPECT_EQ(points_of(entry_at(std::as_const(store), 0)), reversed);
    EXPECT_TRUE(std::equal(header_x.begin(), header_x.end(), store.x.begin()));
    EXPECT_TRUE(std::equal(header_y.begin(), header_y.end(), store.y.begin()));
  }
}

struct BoxCase {
  const char* name;
  Points a;  // two corners of each box, as an open line
  Points b;
  bool overlap;
};

class ContourStoreBoxes : public testing::TestWithParam<BoxCase> {};

TEST_P(ContourStoreBoxes, OverlapBothWaysRound) {
  ContourStore store;
  collect(store, GetParam().a);
  const size_t b_at = store.cursor;
  collect(store, GetParam().b);
  const ConstEntry a = entry_at(std::as_const(store), 0);
  const ConstEntry b = entry_at(std::as_const(store), b_at);
  EXPECT_EQ(boxes_overlap(a, b), GetParam().overlap);
  EXPECT_EQ(boxes_overlap(b, a), GetParam().overlap);
}

const BoxCase kBoxCases[] = {
    {"Apart", {{0, 0}, {10, 10}}, {{20, 20}, {30, 30}}, false},
    {"ApartInXOnly", {{0, 0}, {10, 10}}, {{11, 0}, {20, 10}}, false},
    {"ApartInYOnly", {{0, 0}, {10, 10}}, {{0, 11}, {10, 20}}, false},
    {"TouchingSides", {{0, 0}, {10, 10}}, {{10, 0}, {20, 10}}, true},
    {"TouchingCorners", {{0, 0}, {10, 10}}, {{10, 10}, {20, 20}}, true},
    {"Crossing", {{-5, 4}, {15, 6}}, {{4, -5}, {6, 15}}, true},
    {"Inside", {{0, 0}, {10, 10}}, {{4, 4}, {6, 6}}, true},
};

INSTANTIATE_TEST_SUITE_P(ContourStore, ContourStoreBoxes, testing::ValuesIn(kBoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Splitting into LINE kadrs ---------------------------------------------

struct SplitCase {
  int32_t points;
  std::vector<std::pair<int32_t, int32_t>> kadrs;  // first point, number of points
};

class ContourStoreSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(ContourStoreSplit, KadrsOfAtMost101PointsShareTheirEnds) {
  Points line;
  for (int32_t i = 0; i < GetParam().points; ++i)
    line.push_back({static_cast<int16_t>(i), static_cast<int16_t>(-3 * i)});
  ContourStore store;
  collect(store, line);
  const ConstEntry e = entry_at(std::as_const(store), 0);

  std::vector<std::pair<int32_t, int32_t>> kadrs;
  split_into_kadrs(e, [&](const int16_t* x, const int16_t* y, int32_t count) {
    const int32_t first = x[0];  // x of point i is i
    for (int32_t k = 0; k < count; ++k) {
      ASSERT_EQ(x[k], first + k);
      ASSERT_EQ(y[k], -3 * (first + k));
    }
    kadrs.emplace_back(first, count);
  });
  EXPECT_EQ(kadrs, GetParam().kadrs);
}

const SplitCase kSplitCases[] = {
    {2, {{0, 2}}},
    {100, {{0, 100}}},
    {101, {{0, 101}}},
    {102, {{0, 101}, {100, 2}}},
    {201, {{0, 101}, {100, 101}}},
    {202, {{0, 101}, {100, 101}, {200, 2}}},
};

INSTANTIATE_TEST_SUITE_P(ContourStore, ContourStoreSplit, testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::to_string(info.param.points); });

}  // namespace
}  // namespace mox
