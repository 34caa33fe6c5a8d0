// join_search_test.cpp - the vertex and crossing searches of a closed join
// give the joint of the walks over every pair they replace (A's vertices
// or edges in the outer loop, B's in the inner, the box test first), on
// random pairs of lines: short and long, on small grids where they share
// many vertices and run along one another, far apart, one inside the
// other, and over the whole 16-bit range.
#include "contour/join_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "contour/intersect.h"
#include "support/random_drawings.h"

namespace mox::test {
namespace {

struct Line {
  std::vector<int16_t> x, y;
  PointRun run() const { return {x.data(), y.data(), static_cast<int32_t>(x.size())}; }
};

// --- The pairwise walks ------------------------------------------------------

std::optional<Joint> pairwise_vertex(PointRun a, PointRun b) {
  for (int32_t i = 0; i + 1 < a.n; ++i) {
    for (int32_t j = 0; j + 1 < b.n; ++j) {
      if (a.x[i] == b.x[j] && a.y[i] == b.y[j]) return Joint{{a.x[i], a.y[i]}, i, j};
    }
  }
  return std::nullopt;
}

std::optional<Joint> pairwise_crossing(PointRun a, PointRun b) {
  for (int32_t i = 0; i + 1 < a.n; ++i) {
    const int16_t x_lo = std::min(a.x[i], a.x[i + 1]), x_hi = std::max(a.x[i], a.x[i + 1]);
    const int16_t y_lo = std::min(a.y[i], a.y[i + 1]), y_hi = std::max(a.y[i], a.y[i + 1]);
    for (int32_t j = 0; j + 1 < b.n; ++j) {
      if ((b.x[j] > x_hi && b.x[j + 1] > x_hi) || (b.x[j] < x_lo && b.x[j + 1] < x_lo) ||
          (b.y[j] > y_hi && b.y[j + 1] > y_hi) || (b.y[j] < y_lo && b.y[j + 1] < y_lo)) {
        continue;
      }
      int16_t x = 0, y = 0;
      if (intersect_segments(a.x[i], a.x[i + 1], a.y[i], a.y[i + 1], b.x[j], b.x[j + 1], b.y[j],
                             b.y[j + 1], x, y)) {
        return Joint{{x, y}, i, j};
      }
    }
  }
  return std::nullopt;
}

std::string text(const std::optional<Joint>& j) {
  if (!j) return "none";
  return std::to_string(j->i) + "/" + std::to_string(j->j) + " at " + std::to_string(j->at.x) +
         "," + std::to_string(j->at.y);
}

void expect_as_pairwise(const Line& a, const Line& b, const std::string& what,
                        JoinSearch& scratch) {
  ASSERT_EQ(text(first_shared_vertex(a.run(), b.run(), scratch)),
            text(pairwise_vertex(a.run(), b.run())))
      << what << ", vertex";
  ASSERT_EQ(text(first_crossing(a.run(), b.run(), scratch)),
            text(pairwise_crossing(a.run(), b.run())))
      << what << ", crossing";
}

// A closed line of `points` points round (cx, cy), its radius wavering by
// up to `waver`, or (side > 0) points at random on a grid of `side` units.
Line random_line(DrawingRandom& r, int points, int cx, int cy, int radius, int waver, int side) {
  Line line;
  for (int k = 0; k < points; ++k) {
    int x = 0, y = 0;
    if (side > 0) {
      x = cx + r.below(side);
      y = cy + r.below(side);
    } else {
      const double a = 2 * 3.14159265358979 * k / points;
      const double rr = radius + (waver > 0 ? r.below(waver) : 0);
      x = cx + static_cast<int>(std::lround(rr * std::cos(a)));
      y = cy + static_cast<int>(std::lround(rr * std::sin(a)));
    }
    line.x.push_back(static_cast<int16_t>(std::clamp(x, -32768, 32767)));
    line.y.push_back(static_cast<int16_t>(std::clamp(y, -32768, 32767)));
  }
  line.x.push_back(line.x.front());
  line.y.push_back(line.y.front());
  return line;
}

TEST(JoinSearch, RandomPairsJoinWhereThePairwiseWalksJoin) {
  JoinSearch scratch;  // kept from pair to pair, as merging keeps it
  for (uint32_t seed = 0; seed < 1500; ++seed) {
    DrawingRandom r(seed);
    const int kind = r.below(5);
    Line a, b;
    const int na = 2 + r.below(seed % 10 == 0 ? 3000 : 60);
    const int nb = 2 + r.below(seed % 7 == 0 ? 3000 : 60);
    if (kind == 0) {  // points on a small grid: shared vertices, edges along edges
      const int side = 2 + r.below(20);
      a = random_line(r, na, 0, 0, 0, 0, side);
      b = random_line(r, nb, r.below(side), r.below(side), 0, 0, side);
    } else if (kind == 1) {  // wavering rings that cross now and then, or nest
      a = random_line(r, na, 1000, 1000, 200 + r.below(800), r.below(60), 0);
      b = random_line(r, nb, 1000 + r.below(400), 1000, 200 + r.below(800), r.below(60), 0);
    } else if (kind == 2) {  // a small track against a large outline
      b = random_line(r, nb + 2000, 0, 0, 10000, r.below(40), 0);
      a = random_line(r, na, 10000 - r.below(100), r.below(200), 0, 0, 100 + r.below(200));
    } else if (kind == 3) {  // far apart, or boxes that only touch
      a = random_line(r, na, 0, 0, 0, 0, 100);
      b = random_line(r, nb, 99 + r.below(2) * 1000, 0, 0, 0, 100);
    } else {  // the whole 16-bit range
      for (Line* l : {&a, &b}) {
        const int n = l == &a ? na : nb;
        for (int k = 0; k < n; ++k) {
          const auto c = [&] {
            const int w = r.below(8);
            if (w == 0) return int16_t{-32768};
            if (w == 1) return int16_t{32767};
            return static_cast<int16_t>(static_cast<int32_t>(r.next() & 0xFFFF) - 32768);
          };
          l->x.push_back(c());
          l->y.push_back(c());
        }
        l->x.push_back(l->x.front());
        l->y.push_back(l->y.front());
      }
    }
    const std::string what = "pair " + std::to_string(seed);
    expect_as_pairwise(a, b, what, scratch);
    expect_as_pairwise(b, a, what + " (turned round)", scratch);
  }
}

TEST(JoinSearch, ManyVerticesAtOnePlaceAndLongEdgesJoinWhereThePairwiseWalksJoin) {
  JoinSearch scratch;
  // Spokes out of one point: every vertex of B at the centre is one place,
  // and long edges across the grid laid out for the short ones.
  Line fan, star;
  for (int k = 0; k < 500; ++k) {
    const double t = 2 * 3.14159265358979 * k / 500;
    fan.x.push_back(static_cast<int16_t>(std::lround(20000 * std::cos(t))));
    fan.y.push_back(static_cast<int16_t>(std::lround(20000 * std::sin(t))));
    fan.x.push_back(0);
    fan.y.push_back(0);
    star.x.push_back(static_cast<int16_t>(std::lround(300 * std::cos(t + 0.003))));
    star.y.push_back(static_cast<int16_t>(std::lround(300 * std::sin(t + 0.003))));
  }
  fan.x.push_back(fan.x.front());
  fan.y.push_back(fan.y.front());
  star.x.push_back(star.x.front());
  star.y.push_back(star.y.front());
  expect_as_pairwise(star, fan, "star in fan", scratch);
  expect_as_pairwise(fan, star, "fan in star", scratch);
  Line centre{{5, 0, 5}, {5, 0, 5}};
  expect_as_pairwise(centre, fan, "centre", scratch);
}

}  // namespace
}  // namespace mox::test
