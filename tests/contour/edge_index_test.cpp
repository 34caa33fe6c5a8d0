// edge_index_test.cpp - normalisation's crossing search through the edge
// index and its pairing of equal nodes by place give, node for node, the
// table of the pairwise loops: on random drawings of wide tracks (their
// centre lines and their outlines laid end to end), lines on a small grid
// that touch, cross and run along one another, thousands of lines through
// one point, a closed line of 20000 points, zigzags of thousands of
// crossings, and lines over the whole 16-bit range.
#include "contour/edge_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "base/point.h"
#include "contour/contour_store.h"
#include "contour/form_outlines.h"
#include "support/copper_check.h"
#include "support/pairwise_normalise.h"
#include "support/pass.h"
#include "support/random_drawings.h"

namespace mox::test {
namespace {

using Line = std::vector<Point>;

// The node list of normalisation's first step over a closed line.
std::vector<OutlineNode> list_of(const Line& line) {
  std::vector<OutlineNode> nodes(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    nodes[i] = {line[i].x, line[i].y, i + 1 < line.size() ? static_cast<int32_t>(i + 1) : -1, -1};
  }
  return nodes;
}

Line closed(Line line) {
  if (!line.empty()) line.push_back(line.front());
  return line;
}

// The first node where the tables differ, or "" when they agree.
std::string difference(const std::vector<OutlineNode>& a, const std::vector<OutlineNode>& b,
                       size_t used) {
  for (size_t i = 0; i < used; ++i) {
    if (std::memcmp(&a[i], &b[i], sizeof(OutlineNode)) != 0) {
      std::ostringstream s;
      s << "node " << i << ": (" << a[i].x << "," << a[i].y << ") next " << a[i].next << " twin "
        << a[i].twin << ", pairwise (" << b[i].x << "," << b[i].y << ") next " << b[i].next
        << " twin " << b[i].twin;
      return s.str();
    }
  }
  return "";
}

// Crossings and pairs through the index and through the pairwise loops,
// the one index kept from line to line as normalisation keeps it.
void expect_as_pairwise(const Line& line, const std::string& what, EdgeIndex& index) {
  std::vector<OutlineNode> fast = list_of(line), slow = fast;
  const size_t used = split_at_crossings(fast, line.size(), index);
  ASSERT_EQ(used, pairwise_crossings(slow, line.size())) << what;
  ASSERT_EQ(difference(fast, slow, used), "") << what << ", after the crossings";
  if (used == 0) return;
  pair_equal_nodes(fast, fast[0].next, index);
  pairwise_pairs(slow, slow[0].next);
  ASSERT_EQ(difference(fast, slow, used), "") << what << ", after the pairs";
}

// The points of the LINE kadrs of a drawing in its text form, one after
// another.
Line centre_lines(const std::string& drawing) {
  Line points;
  std::istringstream lines(drawing);
  std::string word;
  while (lines >> word) {
    int x = 0, y = 0;
    char comma = 0;
    std::istringstream w(word);
    if (w >> x >> comma >> y && comma == ',') {
      points.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
    }
  }
  return points;
}

TEST(EdgeIndex, RandomDrawingsCrossAndPairAsThePairwiseLoops) {
  EdgeIndex index;
  for (uint32_t seed = 0; seed < 400; ++seed) {
    const std::string drawing = random_drawing(seed, seed % 4 == 0 ? 12 : 0);
    const std::string what = "drawing " + std::to_string(seed) + "\n" + drawing;
    // The centre lines end to end: tracks that touch, cross, fold back,
    // share end points and turn straight back.
    expect_as_pairwise(closed(centre_lines(drawing)), what + " (centre lines)", index);
    // The outlines formed of them, each and end to end: edges that run
    // along one another, many nodes at one place.
    if (seed % 8 != 0) continue;
    const Pass p = run_pass(drawing, {"-J"});
    Line all;
    for (const PlotLine& outline : output_entries(p.output)) {
      expect_as_pairwise(outline.points, what + " (an outline)", index);
      all.insert(all.end(), outline.points.begin(), outline.points.end());
    }
    expect_as_pairwise(closed(all), what + " (outlines)", index);
  }
}

TEST(EdgeIndex, LinesOnASmallGridCrossAndPairAsThePairwiseLoops) {
  // Points on a grid of a few units: edges that cross at their end points,
  // run along one another both ways, repeat points and have no length.
  EdgeIndex index;
  for (uint32_t seed = 0; seed < 300; ++seed) {
    DrawingRandom r(seed);
    const int side = 2 + r.below(12), points = 4 + r.below(seed < 280 ? 60 : 600);
    Line line;
    for (int i = 0; i < points; ++i) {
      line.push_back({static_cast<int16_t>(r.below(side)), static_cast<int16_t>(r.below(side))});
    }
    expect_as_pairwise(closed(line), "grid line " + std::to_string(seed), index);
  }
}

TEST(EdgeIndex, LinesThroughOnePointCrossAndPairAsThePairwiseLoops) {
  EdgeIndex index;
  // 2000 spokes out of one point and back, in thin triangles round it that
  // each overlap the next: 1000 nodes at one place, and spokes that cross
  // their neighbours' near it.
  Line fan;
  for (int i = 0; i < 1000; ++i) {
    for (const double turn : {0.0, 1.4}) {
      const double a = 2 * 3.14159265358979 * (i + turn) / 1000;
      fan.push_back({static_cast<int16_t>(std::lround(20000 * std::cos(a))),
                     static_cast<int16_t>(std::lround(20000 * std::sin(a)))});
    }
    fan.push_back({0, 0});
  }
  expect_as_pairwise(closed(fan), "fan", index);
  // Chords through one point, each crossing every other there.
  Line chords;
  for (int i = 0; i < 70; ++i) {
    const double a = 3.14159265358979 * i / 70;
    const auto x = static_cast<int16_t>(std::lround(900 * std::cos(a)));
    const auto y = static_cast<int16_t>(std::lround(900 * std::sin(a)));
    chords.push_back({x, y});
    chords.push_back({static_cast<int16_t>(-x), static_cast<int16_t>(-y)});
  }
  expect_as_pairwise(closed(chords), "chords", index);
}

TEST(EdgeIndex, LongLinesCrossAndPairAsThePairwiseLoops) {
  EdgeIndex index;
  // A closed line of 20000 points round a circle, wavering so that it
  // crosses itself now and then.
  Line ring;
  DrawingRandom r(11);
  for (int i = 0; i < 19999; ++i) {
    const double a = 2 * 3.14159265358979 * i / 19999;
    const double radius = 12000 + r.below(40);
    ring.push_back({static_cast<int16_t>(std::lround(15000 + radius * std::cos(a))),
                    static_cast<int16_t>(std::lround(15000 + radius * std::sin(a)))});
  }
  expect_as_pairwise(closed(ring), "ring", index);
  // A zigzag between two rows whose edges cross about half the others.
  Line zigzag;
  for (int i = 0; i < 160; ++i) {
    zigzag.push_back({static_cast<int16_t>(((i % 2 == 0 ? 37 : 91) * i) % 1000),
                      static_cast<int16_t>(i % 2 == 0 ? 0 : 1000)});
  }
  expect_as_pairwise(closed(zigzag), "zigzag", index);
}

// The centre line of an arc drawn `turns` times round, a point every
// `step` degrees from `start`: its turns lie on one another point for point.
Line arc_turns(int cx, int cy, int radius, int start, int step, int turns) {
  Line line;
  for (int a = start; a <= start + 360 * turns; a += step) {
    const double t = a * 3.14159265358979 / 180;
    line.push_back({static_cast<int16_t>(std::lround(cx + radius * std::cos(t))),
                    static_cast<int16_t>(std::lround(cy + radius * std::sin(t)))});
  }
  return line;
}

TEST(EdgeIndex, ArcsOfManyTurnsCrossAndPairAsThePairwiseLoops) {
  // The outlines of arcs that run round many times: each edge lies on its
  // copies of every turn, edges of neighbouring copies share ends, and the
  // turns of two such arcs cross one another at a few crowded places.
  EdgeIndex index;
  struct Case {
    int cx, cy, radius, start, step, turns, width;
  };
  const Case cases[] = {{0, 0, 400, 0, 5, 6, 10},  {60, 0, 400, 3, 5, 6, 10},
                        {0, 40, 250, 0, 7, 5, 30}, {30, 30, 400, 0, 5, 6, 0},
                        {-50, 10, 380, 11, 13, 12, 4}};
  Line two;
  for (const Case& c : cases) {
    const std::string what = "arc of " + std::to_string(c.turns) + " turns at " +
                             std::to_string(c.cx) + "," + std::to_string(c.cy);
    const Line centre = arc_turns(c.cx, c.cy, c.radius, c.start, c.step, c.turns);
    const Line outline =
        c.width == 0 ? closed(centre) : line_outline(centre, static_cast<int16_t>(c.width));
    expect_as_pairwise(outline, what, index);
    // Each with the one before, end to end.
    Line pair = two;
    pair.insert(pair.end(), outline.begin(), outline.end());
    expect_as_pairwise(closed(pair), what + ", with the arc before it", index);
    two = outline;
  }
}

TEST(EdgeIndex, LinesOverTheWholeSixteenBitRangeCrossAndPairAsThePairwiseLoops) {
  // Differences that wrap, crossings that the rounding division refuses,
  // points at both ends of the range.
  EdgeIndex index;
  for (uint32_t seed = 0; seed < 200; ++seed) {
    DrawingRandom r(seed + 1000);
    Line line;
    const int points = 3 + r.below(80);
    for (int i = 0; i < points; ++i) {
      const auto coordinate = [&] {
        const int k = r.below(8);
        if (k == 0) return int16_t{-32768};
        if (k == 1) return int16_t{32767};
        return static_cast<int16_t>(static_cast<int32_t>(r.next() & 0xFFFF) - 32768);
      };
      line.push_back({coordinate(), coordinate()});
    }
    expect_as_pairwise(closed(line), "wide line " + std::to_string(seed), index);
  }
}

}  // namespace
}  // namespace mox::test
