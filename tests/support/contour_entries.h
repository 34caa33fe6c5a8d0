// contour_entries.h - lines into a contour store and entries back out as
// points, for the tests of the contour passes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

#include "base/point.h"
#include "base/word16.h"
#include "contour/contour_store.h"

namespace mox {

// Points in failure messages as (x, y).
inline void PrintTo(const Point& p, std::ostream* os) { *os << '(' << p.x << ", " << p.y << ')'; }

}  // namespace mox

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

// Writes the points at the cursor as an entry of exactly this shape (not
// oriented, not normalised), with the bounds of its points.
inline void write_entry(ContourStore& store, const Points& points, int16_t width = 0) {
  const size_t at = store.cursor;
  make_room(store, at + kEntryHeaderWords + points.size());
  Entry e = entry_at(store, at);
  e.set_count(static_cast<int32_t>(points.size()));
  e.y[0] = width;
  e.x[1] = e.x[2] = points[0].x;
  e.y[1] = e.y[2] = points[0].y;
  for (size_t i = 0; i < points.size(); ++i) {
    e.xs()[i] = points[i].x;
    e.ys()[i] = points[i].y;
    e.x[1] = std::min(e.x[1], points[i].x);
    e.x[2] = std::max(e.x[2], points[i].x);
    e.y[1] = std::min(e.y[1], points[i].y);
    e.y[2] = std::max(e.y[2], points[i].y);
  }
  store.cursor = at + e.words();
}

// The points of an entry, in order.
inline Points points_of(ConstEntry e) {
  Points out;
  for (int32_t i = 0; i < e.points(); ++i) out.push_back({e.xs()[i], e.ys()[i]});
  return out;
}

}  // namespace mox::test
