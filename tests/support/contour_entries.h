// contour_entries.h - lines into a contour store and entries back out as
// points, for the tests of the contour passes.
#pragma once

#include <cstdint>
#include <vector>

#include "base/point.h"
#include "base/word16.h"
#include "contour/contour_store.h"

namespace mox::test {

using Points = std::vector<Point>;

// The points as the payload words of a LINE kadr: x, y little-endian.
inline std::vector<uint8_t> coordinate_bytes(const Points& points) {
  std::vector<uint8_t> bytes(4 * points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    store_s16(&bytes[4 * i], points[i].x);
    store_s16(&bytes[4 * i + 2], points[i].y);
  }
  return bytes;
}

// Collects a line of these points under the given LINE attribute word.
inline void collect_points(ContourStore& store, const Points& points, uint16_t attribute) {
  const std::vector<uint8_t> bytes = coordinate_bytes(points);
  collect_line(store, bytes.data(), static_cast<int32_t>(2 * points.size()), attribute);
}

// The points of an entry, in order.
inline Points points_of(ConstEntry e) {
  Points out;
  for (int32_t i = 0; i < e.points(); ++i) out.push_back({e.xs()[i], e.ys()[i]});
  return out;
}

}  // namespace mox::test
