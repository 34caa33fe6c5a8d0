// common/outline_geometry.h - the closed outlines a converter fills, and
// their signed area.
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

}  // namespace mox
