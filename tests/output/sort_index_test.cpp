// sort_index_test.cpp - the grid search of the pen-travel sort against the
// scan it replaces, on queues full of ties and across the 16-bit wrap.
#include "output/sort_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/word16.h"
#include "geometry/geometry.h"

namespace mox::test {
namespace {

// One queued kadr: entry point, exit point.  Arrival order is the order of
// the list.
struct Queued {
  Point entry;
  Point exit;
};

std::vector<SortNode> nodes_of(const std::vector<Queued>& queue) {
  std::vector<SortNode> nodes;
  for (size_t i = 0; i < queue.size(); ++i)
    nodes.push_back(SortNode{queue[i].entry, static_cast<uint32_t>(i)});
  return nodes;
}

// The rule as first written, one loop that stops at a node on the pen: the
// oracle for nearest_by_scan and, through it, for the index.
size_t first_nearest(const std::vector<SortNode>& nodes, Point pen) {
  size_t best = nodes.size();
  uint16_t best_distance = 0xFFFF;
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (is_written(nodes[i])) continue;
    const uint16_t d =
        manhattan(sub16(nodes[i].entry.x, pen.x), sub16(nodes[i].entry.y, pen.y));
    if (best == nodes.size() || d < best_distance) {
      best = i;
      best_distance = d;
    }
    if (d == 0) break;
  }
  return best;
}

// Arrival numbers in the order the scan writes the queue, from `pen`; every
// choice of the scan checked against the first loop.
std::vector<uint32_t> scan_order(const std::vector<Queued>& queue, Point pen) {
  std::vector<SortNode> nodes = nodes_of(queue);
  std::vector<uint32_t> order;
  for (size_t left = nodes.size(); left > 0; --left) {
    const size_t chosen = first_nearest(nodes, pen);
    EXPECT_EQ(nearest_by_scan(nodes, pen), chosen);
    SortNode& node = nodes[chosen];
    order.push_back(node.at);
    pen = queue[node.at].exit;
    node.at = kWritten;
  }
  return order;
}

// The same through the index.
std::vector<uint32_t> index_order(const std::vector<Queued>& queue, Point pen) {
  std::vector<SortNode> nodes = nodes_of(queue);
  SortIndex index;
  index.build(nodes);
  std::vector<uint32_t> order;
  while (index.waiting() > 0) {
    const SortNode node = index.take_nearest(pen);
    order.push_back(node.at);
    pen = queue[node.at].exit;
  }
  return order;
}

// Queues whose choices the rules fix by hand, on both sides of the point
// where the wrapped distance parts from the true one.
struct HandCase {
  const char* name;
  Point pen;
  std::vector<Point> entries;  // each kadr ends where it starts
  std::vector<uint32_t> order;
};

class SortIndexByHand : public ::testing::TestWithParam<HandCase> {};

TEST_P(SortIndexByHand, GivesTheRulesOrder) {
  const HandCase& c = GetParam();
  std::vector<Queued> queue;
  for (Point p : c.entries) queue.push_back(Queued{p, p});
  EXPECT_EQ(scan_order(queue, c.pen), c.order);
  EXPECT_EQ(index_order(queue, c.pen), c.order);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortIndexByHand,
    ::testing::Values(
        HandCase{"OnePoint", {5, 5}, {{-300, 12}}, {0}},
        HandCase{"NearestFirst", {0, 0}, {{100, 0}, {10, 0}, {50, 0}}, {1, 2, 0}},
        HandCase{"TiesInArrivalOrder", {0, 0}, {{0, 7}, {7, 0}, {-7, 0}, {0, -7}}, {0, 1, 2, 3}},
        // 32767 and 32766 away: no difference wraps, the true order.
        HandCase{"SpanOf32767", {-16384, 0}, {{16383, 0}, {-16384, 32766}}, {1, 0}},
        // 32768 away measures 32768 (the magnitude of -32768).
        HandCase{"SpanOf32768", {0, 0}, {{30000, 3000}, {-32768, 0}}, {1, 0}},
        // 32769 away in x wraps to 32767, nearer than the 32768 in y.
        HandCase{"SpanOf32769Wraps", {-16385, 0}, {{-16385, -32768}, {16384, 0}}, {1, 0}},
        HandCase{"ShorterRoundTheWrap", {32000, 0}, {{0, 0}, {-32000, 0}}, {1, 0}},
        // Half the range away on both axes the sum wraps to 0: first.
        HandCase{"HalfRangeOnBothAxes", {0, 0}, {{100, 0}, {-32768, -32768}}, {1, 0}},
        HandCase{"HalfRangeBeforeThePensPoint", {10, 10}, {{-32758, -32758}, {10, 10}}, {0, 1}},
        HandCase{"ThePensPointBeforeHalfRange", {10, 10}, {{10, 10}, {-32758, -32758}}, {0, 1}},
        HandCase{"LargestSumStaysLargest", {0, 0}, {{-32768, -32767}, {32767, 32767}}, {1, 0}}),
    [](const ::testing::TestParamInfo<HandCase>& info) { return std::string(info.param.name); });

// Random queues of one kind of layout.
struct Layout {
  const char* name;
  Point (*point)(std::mt19937&);
  uint32_t max_nodes;
};

int16_t any16(std::mt19937& rng) { return static_cast<int16_t>(rng() & 0xFFFF); }
int16_t pick(std::mt19937& rng, std::initializer_list<int16_t> values) {
  return values.begin()[rng() % values.size()];
}

const Layout kLayouts[] = {
    {"CoarseGrid",
     [](std::mt19937& rng) {
       return Point{static_cast<int16_t>(1000 * (rng() % 6)),
                    static_cast<int16_t>(1000 * (rng() % 6))};
     },
     300},
    {"FewPoints",
     [](std::mt19937& rng) {
       static constexpr Point kPoints[] = {{0, 0}, {3, 4}, {-7, 0}, {0, 7}, {-32768, 32767}};
       return kPoints[rng() % 5];
     },
     300},
    {"Board",
     [](std::mt19937& rng) {
       return Point{static_cast<int16_t>(rng() % 30001), static_cast<int16_t>(rng() % 30001)};
     },
     600},
    {"FullRange", [](std::mt19937& rng) { return Point{any16(rng), any16(rng)}; }, 400},
    {"AcrossTheWrap",
     [](std::mt19937& rng) {
       auto edge = [&] {
         const auto d = static_cast<int16_t>(rng() % 300);
         return rng() % 2 ? static_cast<int16_t>(32767 - d) : static_cast<int16_t>(-32768 + d);
       };
       return Point{edge(), edge()};
     },
     300},
    {"ApartAcrossTheMiddle",
     [](std::mt19937& rng) {
       // The widest empty stretch lies between the two groups, so the grid
       // is laid out round the wrap, while the pens between them see no
       // difference wrap.
       auto side = [&] {
         const auto d = static_cast<int16_t>(rng() % 500);
         return rng() % 2 ? static_cast<int16_t>(20000 + d) : static_cast<int16_t>(-20000 - d);
       };
       return Point{side(), side()};
     },
     400},
    {"AcrossTheWrapInX",
     [](std::mt19937& rng) {
       const auto d = static_cast<int16_t>(rng() % 200);
       return Point{rng() % 2 ? static_cast<int16_t>(32767 - d) : static_cast<int16_t>(-32768 + d),
                    static_cast<int16_t>(rng() % 300)};
     },
     300},
    {"DenseAcrossTheWrapInY",
     [](std::mt19937& rng) {
       // Enough kadrs for cells of several units round the wrap.
       const auto d = static_cast<int16_t>(rng() % 60);
       return Point{static_cast<int16_t>(32700 + rng() % 68),
                    rng() % 2 ? static_cast<int16_t>(32767 - d) : static_cast<int16_t>(-32768 + d)};
     },
     1000},
    {"HalfRangeApart",
     [](std::mt19937& rng) {
       const auto x = static_cast<int16_t>(10 * (rng() % 4)), y = static_cast<int16_t>(10 * (rng() % 4));
       return rng() % 2 ? Point{x, y}
                        : Point{static_cast<int16_t>(x - 32768), static_cast<int16_t>(y - 32768)};
     },
     300},
    {"BoundarySpans",
     [](std::mt19937& rng) {
       return Point{pick(rng, {-16385, -16384, 0, 16383, 16384, 16385}),
                    pick(rng, {-16385, -16384, 0, 16383, 16384, 16385})};
     },
     300},
    {"MostlyBoard",
     [](std::mt19937& rng) {
       // A board and a few points far off it: from some pens no distance
       // wraps, from others some do, so the search changes its way by pen.
       if (rng() % 20)
         return Point{static_cast<int16_t>(rng() % 20001), static_cast<int16_t>(rng() % 20001)};
       return Point{static_cast<int16_t>(-25000 - rng() % 7000), static_cast<int16_t>(-25000 - rng() % 7000)};
     },
     600},
    {"Clustered",
     [](std::mt19937& rng) {
       // Most points in a tiny corner, a few spread far out.
       if (rng() % 8)
         return Point{static_cast<int16_t>(rng() % 20), static_cast<int16_t>(rng() % 20)};
       return Point{static_cast<int16_t>(rng() % 30001), static_cast<int16_t>(-(rng() % 30001))};
     },
     500},
};

class SortIndexAgainstScan : public ::testing::TestWithParam<Layout> {};

TEST_P(SortIndexAgainstScan, ChoosesAsTheScanDoes) {
  const Layout& layout = GetParam();
  std::mt19937 rng(20240611u + layout.max_nodes);
  for (int round = 0; round < 200; ++round) {
    // Small queues (one point included) as often as large ones.
    const uint32_t n = round % 5 == 0 ? 1 + rng() % 4 : 1 + rng() % layout.max_nodes;
    std::vector<Queued> queue;
    for (uint32_t i = 0; i < n; ++i) {
      const Point entry = layout.point(rng);
      Queued q{entry, entry};
      switch (rng() % 3) {
        case 0: break;                                                // a flash
        case 1: q.exit = layout.point(rng); break;                    // a line
        case 2: if (i > 0) q.exit = queue[rng() % i].entry; break;    // ends on a queued point
      }
      queue.push_back(q);
    }
    // The pen from the origin, from a point of the layout, on a queued point,
    // or just below and left of every queued point (round the wrap from the
    // far side of the queue).
    Point pen{0, 0};
    if (round % 4 == 1) pen = layout.point(rng);
    if (round % 4 == 2) pen = queue[rng() % n].entry;
    if (round % 4 == 3) {
      pen = queue[0].entry;
      for (const Queued& q : queue) pen = Point{std::min(pen.x, q.entry.x), std::min(pen.y, q.entry.y)};
      pen = Point{static_cast<int16_t>(pen.x - 1 - rng() % 40), static_cast<int16_t>(pen.y - 1 - rng() % 40)};
    }
    ASSERT_EQ(index_order(queue, pen), scan_order(queue, pen))
        << layout.name << " round " << round << ", " << n << " kadrs";
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SortIndexAgainstScan, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                           return std::string(info.param.name);
                         });

// Dense clusters whose kadrs each end a little up and right of where they
// start, as short lines do: the pen keeps landing in the patch it has
// emptied, so most choices lie beyond the near rings and are found through
// the squares of cells, round the wrap as well as away from it.
struct Cluster {
  const char* name;
  Point low;         // the cluster's low corner
  int32_t side;      // units square
  uint32_t kadrs;
  uint32_t repeats;  // kadrs on each point drawn
};

class SortIndexDenseCluster : public ::testing::TestWithParam<Cluster> {};

TEST_P(SortIndexDenseCluster, ChoosesAsTheScanDoes) {
  const Cluster& c = GetParam();
  std::mt19937 rng(777u + c.kadrs);
  auto at = [](int16_t low, uint32_t d) { return wrap16(int32_t{low} + static_cast<int32_t>(d)); };
  for (int round = 0; round < 3; ++round) {
    std::vector<Queued> queue;
    while (queue.size() < c.kadrs) {
      const uint32_t dx = rng() % static_cast<uint32_t>(c.side), dy = rng() % static_cast<uint32_t>(c.side);
      const Point entry{at(c.low.x, dx), at(c.low.y, dy)};
      for (uint32_t i = 0; i < c.repeats && queue.size() < c.kadrs; ++i) {
        // Lines and flashes a few units long; one in eight ends where it starts.
        const Point exit = rng() % 8 == 0 ? entry : Point{at(entry.x, 40), at(entry.y, rng() % 2 ? 25 : 0)};
        queue.push_back(Queued{entry, exit});
      }
    }
    const Point pen = round == 0 ? Point{0, 0} : round == 1 ? queue[rng() % queue.size()].entry
                                                            : Point{at(c.low.x, 100000), c.low.y};
    ASSERT_EQ(index_order(queue, pen), scan_order(queue, pen)) << c.name << " round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Clusters, SortIndexDenseCluster,
    ::testing::Values(Cluster{"AtTheOrigin", {-40, -40}, 80, 6000, 1},
                      Cluster{"AcrossTheWrap", {32727, 32727}, 80, 6000, 1},
                      Cluster{"AcrossTheWrapInY", {1000, 32740}, 60, 4000, 1},
                      Cluster{"ManyKadrsOnEachPoint", {32700, -20}, 40, 5000, 20}),
    [](const ::testing::TestParamInfo<Cluster>& info) { return std::string(info.param.name); });

TEST(SortIndex, AnEmptyQueueHasNothingWaiting) {
  std::vector<SortNode> nodes;
  SortIndex index;
  index.build(nodes);
  EXPECT_EQ(index.waiting(), 0u);
}

TEST(SortIndex, ManyKadrsOnOnePointLeaveInArrivalOrder) {
  // Thousands of ties in one cell: each is taken once, earliest first, while
  // a second point waits a unit away.
  std::vector<Queued> queue;
  for (int i = 0; i < 3000; ++i) queue.push_back(Queued{{7, 7}, {i % 2 ? int16_t{8} : int16_t{7}, 7}});
  queue.push_back(Queued{{8, 7}, {8, 7}});
  EXPECT_EQ(index_order(queue, {7, 7}), scan_order(queue, {7, 7}));
}

}  // namespace
}  // namespace mox::test
