// common/outline_geometry.h - the closed outlines a converter fills: their signed
// area, their box, and whether a point or another outline lies inside.
#pragma once

#include <cstdint>
#include <vector>

#include "base/point.h"

namespace mox {

// A closed outline: its last point is its first again.
using Outline = std::vector<Point>;

// Twice the signed area of a closed outline: positive counter-clockwise,
// negative clockwise (y up).
int64_t twice_signed_area(const Outline& outline);

struct OutlineBox {
  int32_t xmin, ymin, xmax, ymax;
  bool holds(const OutlineBox& b) const {
    return xmin <= b.xmin && ymin <= b.ymin && b.xmax <= xmax && b.ymax <= ymax;
  }
};
OutlineBox box_of(const Outline& outline);

// Where a point lies against a closed outline.
enum class Side { Outside, Inside, OnEdge };
Side point_side(Point p, const Outline& outline);

// Whether `inner` lies inside `outer`: decided by the first of its
// vertices and edge midpoints that is not on the other's boundary (none:
// the same outline, not inside).
bool contains(const Outline& outer, const Outline& inner);

}  // namespace mox
