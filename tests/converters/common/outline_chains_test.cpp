// outline_chains_test.cpp - outline runs joined into outlines, closed where
// they come back to their start.
#include "converters/common/outline_chains.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>


namespace mox {
namespace {

// A clockwise (y up) square outline with a point every `step` units.
Outline square(int16_t x0, int16_t y0, int16_t size, int16_t step, bool clockwise = true) {
  Outline o;
  for (int16_t d = 0; d < size; d = static_cast<int16_t>(d + step))
    o.push_back({x0, static_cast<int16_t>(y0 + d)});
  for (int16_t d = 0; d < size; d = static_cast<int16_t>(d + step))
    o.push_back({static_cast<int16_t>(x0 + d), static_cast<int16_t>(y0 + size)});
  for (int16_t d = 0; d < size; d = static_cast<int16_t>(d + step))
    o.push_back({static_cast<int16_t>(x0 + size), static_cast<int16_t>(y0 + size - d)});
  for (int16_t d = 0; d < size; d = static_cast<int16_t>(d + step))
    o.push_back({static_cast<int16_t>(x0 + size - d), y0});
  o.push_back(o.front());
  if (!clockwise) std::reverse(o.begin(), o.end());
  return o;
}

// The runs the contour engine writes of an outline: points 100k to 100k + 100.
std::vector<std::vector<Point>> runs_of(const Outline& o) {
  std::vector<std::vector<Point>> runs;
  for (size_t first = 0; first + 1 < o.size(); first += 100) {
    const size_t last = std::min(first + 100, o.size() - 1);
    runs.emplace_back(o.begin() + static_cast<long>(first), o.begin() + static_cast<long>(last) + 1);
  }
  return runs;
}

TEST(OutlineChains, RunsJoinInAnyOrderIntoTheOutline) {
  const Outline big = square(0, 0, 1000, 4);  // 1001 points: 10 runs
  const std::vector<std::vector<Point>> runs = runs_of(big);
  ASSERT_EQ(runs.size(), 10u);
  ASSERT_EQ(runs[0].size(), kOutlineRunPoints);
  // In order, and scrambled as a pen-travel sort may leave them.
  for (const std::vector<size_t>& order :
       {std::vector<size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
        std::vector<size_t>{3, 0, 9, 1, 5, 2, 8, 4, 7, 6}}) {
    OutlineChainer chainer;
    for (size_t i : order) chainer.add_run(runs[i]);
    const std::vector<Outline> closed = chainer.take_closed();
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].size(), big.size());
    EXPECT_EQ(closed[0].front(), closed[0].back());
    EXPECT_EQ(twice_signed_area(closed[0]), twice_signed_area(big));
    EXPECT_TRUE(chainer.take_open().empty());
  }
}

TEST(OutlineChains, ShortRunsEndTheirChainAndUnclosedChainsStayOpen) {
  OutlineChainer chainer;
  // A closed line of five points is an outline by itself.
  chainer.add_run({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}});
  // Two short lines that meet end to end: the first ends its chain (fewer
  // than 101 points), so they are two lines, not one loop.
  chainer.add_run({{100, 0}, {100, 50}, {150, 50}});
  chainer.add_run({{150, 50}, {150, 0}, {100, 0}});
  // A full run that nothing continues stays open.
  std::vector<Point> full;
  for (int16_t i = 0; i < 101; ++i) full.push_back({static_cast<int16_t>(500 + i), 7});
  chainer.add_run(full);
  EXPECT_EQ(chainer.take_closed().size(), 1u);
  const std::vector<Outline> open = chainer.take_open();
  ASSERT_EQ(open.size(), 3u);
  EXPECT_EQ(open[0].size(), 3u);
  EXPECT_EQ(open[2].size(), 101u);
}

// A walk that passes its start and goes on is closed there; what follows
// is a chain of its own, which closes again at the start or stays a line.
TEST(OutlineChains, AChainIsClosedWhereItPassesItsStart) {
  const Point a{0, 0}, b{0, 10}, c{10, 10}, d{10, 0}, e{-10, 0}, f{-10, -10};
  const struct Case {
    const char* name;
    std::vector<std::vector<Point>> runs;
    size_t closed, open;
  } cases[] = {
      {"closed", {{a, b, c, d, a}}, 1, 0},
      {"passes its start and ends there again", {{a, b, c, a, e, f, a}}, 2, 0},
      {"passes its start and ends away", {{a, b, c, d, a, e, f}}, 1, 1},
      {"ends away", {{a, b, c, d}}, 0, 1},
      {"out and back", {{a, b, a}}, 1, 0},
  };
  for (const Case& k : cases) {
    OutlineChainer chainer;
    for (const auto& run : k.runs) chainer.add_run(run);
    const std::vector<Outline> closed = chainer.take_closed();
    EXPECT_EQ(closed.size(), k.closed) << k.name;
    for (const Outline& o : closed) EXPECT_EQ(o.front(), o.back()) << k.name;
    EXPECT_EQ(chainer.take_open().size(), k.open) << k.name;
  }
  // The same across runs of 101 points: the start is passed inside the
  // second run, and the rest goes on into the third.
  const Outline big = square(0, 0, 990, 10);  // 397 points
  Outline walk(big.begin(), big.end());
  for (int16_t i = 1; i <= 150; ++i) walk.push_back({static_cast<int16_t>(-i), 0});
  walk.push_back({-150, -20});
  std::vector<std::vector<Point>> runs;
  for (size_t first = 0; first + 1 < walk.size(); first += 100)
    runs.emplace_back(walk.begin() + static_cast<long>(first),
                      walk.begin() + static_cast<long>(std::min(first + 100, walk.size() - 1)) + 1);
  OutlineChainer chainer;
  for (size_t i = runs.size(); i-- > 0;) chainer.add_run(runs[i]);  // any order
  const std::vector<Outline> closed = chainer.take_closed();
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0], big);
  const std::vector<Outline> open = chainer.take_open();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].front(), big.front());
  EXPECT_EQ(open[0].back(), (Point{-150, -20}));
}

}  // namespace
}  // namespace mox
