// common/outline_geometry.cpp - area, box and inside tests of closed outlines.
#include "converters/common/outline_geometry.h"

#include <algorithm>
#include <utility>

namespace mox {

namespace {

// The side of a point in doubled coordinates, so that the midpoints of
// edges are whole too.
Side side_of_doubled(int64_t px, int64_t py, const Outline& o) {
  bool inside = false;
  for (size_t i = 0; i + 1 < o.size(); ++i) {
    const int64_t ax = 2 * int64_t{o[i].x}, ay = 2 * int64_t{o[i].y};
    const int64_t bx = 2 * int64_t{o[i + 1].x}, by = 2 * int64_t{o[i + 1].y};
    const int64_t cross = (bx - ax) * (py - ay) - (px - ax) * (by - ay);
    if (cross == 0 && std::min(ax, bx) <= px && px <= std::max(ax, bx) && std::min(ay, by) <= py &&
        py <= std::max(ay, by))
      return Side::OnEdge;
    // The edge crosses the level of the point to its right.
    if ((ay > py) != (by > py) && (by > ay ? cross > 0 : cross < 0)) inside = !inside;
  }
  return inside ? Side::Inside : Side::Outside;
}

}  // namespace

int64_t twice_signed_area(const Outline& o) {
  int64_t sum = 0;
  for (size_t i = 0; i + 1 < o.size(); ++i)
    sum += int64_t{o[i].x} * o[i + 1].y - int64_t{o[i + 1].x} * o[i].y;
  return sum;
}

OutlineBox box_of(const Outline& o) {
  OutlineBox b{o[0].x, o[0].y, o[0].x, o[0].y};
  for (Point p : o) {
    b.xmin = std::min<int32_t>(b.xmin, p.x);
    b.ymin = std::min<int32_t>(b.ymin, p.y);
    b.xmax = std::max<int32_t>(b.xmax, p.x);
    b.ymax = std::max<int32_t>(b.ymax, p.y);
  }
  return b;
}

Side point_side(Point p, const Outline& o) { return side_of_doubled(2 * int64_t{p.x}, 2 * int64_t{p.y}, o); }

bool contains(const Outline& outer, const Outline& inner) {
  for (size_t i = 0; i + 1 < inner.size(); ++i) {
    const Point a = inner[i], b = inner[i + 1];
    for (const auto& [x, y] : {std::pair<int64_t, int64_t>{2 * int64_t{a.x}, 2 * int64_t{a.y}},
                               std::pair<int64_t, int64_t>{int64_t{a.x} + b.x, int64_t{a.y} + b.y}}) {
      const Side s = side_of_doubled(x, y, outer);
      if (s != Side::OnEdge) return s == Side::Inside;
    }
  }
  return false;
}

}  // namespace mox
