// self_crossing.cpp - the test for a closed centre line that meets itself:
// the corners of the loop once each, a look for a corner visited twice,
// and a sweep over the edges in x for two that cross.
#include "contour/self_crossing.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "base/point.h"
#include "contour/intersect.h"

namespace mox {

namespace {

// The corners of the closed loop, each run of equal points once, and the
// closing point (equal to the first) left out; so corner k runs to corner
// k + 1 and the last back to the first.
std::vector<Point> loop_corners(ConstEntry e) {
  const int32_t n = e.points();
  std::vector<Point> corners;
  corners.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i + 1 < n; ++i) {
    const Point p{e.xs()[i], e.ys()[i]};
    if (corners.empty() || !(corners.back() == p)) corners.push_back(p);
  }
  while (corners.size() > 1 && corners.back() == corners.front()) corners.pop_back();
  return corners;
}

bool corner_visited_twice(std::vector<Point> corners) {
  auto order = [](Point a, Point b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); };
  std::sort(corners.begin(), corners.end(), order);
  return std::adjacent_find(corners.begin(), corners.end()) != corners.end();
}

// Edge k of the loop with its extent in x, for the sweep.
struct Edge {
  int16_t x_low;
  int16_t x_high;
  int32_t k;
};

// Edges k and l (k < l) follow one another round the loop of m edges.
bool neighbours(int32_t k, int32_t l, int32_t m) { return l == k + 1 || (k == 0 && l == m - 1); }

bool edges_cross(const std::vector<Point>& c, int32_t k, int32_t l) {
  const int32_t m = static_cast<int32_t>(c.size());
  const Point a = c[static_cast<size_t>(k)], b = c[static_cast<size_t>((k + 1) % m)];
  const Point p = c[static_cast<size_t>(l)], q = c[static_cast<size_t>((l + 1) % m)];
  if (std::max(a.y, b.y) < std::min(p.y, q.y) || std::max(p.y, q.y) < std::min(a.y, b.y))
    return false;
  int16_t x = 0, y = 0;
  return intersect_segments(a.x, b.x, a.y, b.y, p.x, q.x, p.y, q.y, x, y);
}

// Sorted by their left ends, an edge needs testing only against the edges
// that start before it ends.
bool two_edges_cross(const std::vector<Point>& c) {
  const int32_t m = static_cast<int32_t>(c.size());
  std::vector<Edge> edges;
  edges.reserve(c.size());
  for (int32_t k = 0; k < m; ++k) {
    const Point a = c[static_cast<size_t>(k)], b = c[static_cast<size_t>((k + 1) % m)];
    edges.push_back({std::min(a.x, b.x), std::max(a.x, b.x), k});
  }
  std::sort(edges.begin(), edges.end(),
            [](const Edge& a, const Edge& b) { return a.x_low < b.x_low; });
  for (size_t i = 0; i < edges.size(); ++i) {
    for (size_t j = i + 1; j < edges.size() && edges[j].x_low <= edges[i].x_high; ++j) {
      const int32_t k = std::min(edges[i].k, edges[j].k);
      const int32_t l = std::max(edges[i].k, edges[j].k);
      if (!neighbours(k, l, m) && edges_cross(c, k, l)) return true;
    }
  }
  return false;
}

}  // namespace

bool centre_line_meets_itself(ConstEntry e) {
  const std::vector<Point> corners = loop_corners(e);
  // Fewer than three corners: a point, or a line out and back.
  if (corners.size() < 3) return false;
  return corner_visited_twice(corners) || two_edges_cross(corners);
}

}  // namespace mox
