// hatch_line.h - one hatch line: the box of all entries it is laid out
// over, the spacing of the lines, the line from c to d, the part of it that
// can meet a segment, and its crossing with one segment of the store.
// Hatching sweeps the lines over the store's segments with these; the
// tests walk every segment with them for every line, to compare.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "base/point.h"
#include "base/word16.h"
#include "contour/contour_store.h"
#include "contour/intersect.h"

namespace mox::hatching {

// The box of all entries starts from these, so it always reaches them.
constexpr int32_t kBoxStartMin = 30000;
constexpr int32_t kBoxStartMax = -30000;

// How far a hatch line reaches beyond the box at each end, in y.
constexpr int32_t kOverreach = 10;

// The 16-bit range of plot coordinates.
constexpr int32_t kLowest = -32768;
constexpr int32_t kHighest = 32767;

// The box of all entries, from their header bounds.
struct Box {
  int32_t x_min = kBoxStartMin;
  int32_t x_max = kBoxStartMax;
  int32_t y_min = kBoxStartMin;
  int32_t y_max = kBoxStartMax;
};

inline Box overall_box(const ContourStore& store) {
  Box box;
  for (size_t at = 0; at < store.cursor;) {
    const ConstEntry e = entry_at(store, at);
    box.x_min = std::min<int32_t>(box.x_min, e.x_min());
    box.x_max = std::max<int32_t>(box.x_max, e.x_max());
    box.y_min = std::min<int32_t>(box.y_min, e.y_min());
    box.y_max = std::max<int32_t>(box.y_max, e.y_max());
    at += e.words();
  }
  return box;
}

// The step between neighbouring lines in x: |step| x 142 / 100, rounded,
// in 32 bits so that no step overflows (|-32768| gives 46531).
inline int32_t line_spacing(int16_t step) {
  return div_trunc(std::abs(int32_t{step}) * 142 + 50, 100);
}

// One hatch line from x = c to x = d, rising (slope +1) or falling (-1):
// y = slope * x + offset.  All in 32 bits: near the edges of the range its
// ends lie beyond 16 bits.
struct HatchLine {
  int32_t c;
  int32_t d;
  int32_t slope;
  int32_t offset;

  int32_t y_at(int32_t x) const { return slope * x + offset; }
};

// The line from c to d: rising from below the box to above it, falling
// from above to below, reaching 10 units beyond the box at each end.
inline HatchLine hatch_line(int32_t c, int32_t d, const Box& box, bool rising) {
  if (rising) return {c, d, 1, box.y_min - kOverreach - c};
  return {c, d, -1, box.y_max + kOverreach + c};
}

// The part of a hatch line, from x = from to x = to, that can cross a
// segment or entry within the given bounds: the line within the bounds
// widened by one unit and within the 16-bit range.  Every crossing of the
// whole line with the segment lies there: a crossing is rounded in x and
// in y apart, so it may stand one unit off the line's own point in the
// other coordinate, never more.  Its ends are whole points, the line being
// at 45 degrees through whole points, so the part is exactly the line.  A
// part of one point has no direction and crosses nothing; the whole line
// could meet a vertex there only where a falling line touches the range in
// its corner (32767, 32767) alone, and beyond that nothing is drawn.
struct Stretch {
  int32_t from;
  int32_t to;
  bool empty() const { return from >= to; }
};

inline Stretch stretch_near(const HatchLine& line, int32_t x_lo, int32_t x_hi, int32_t y_lo,
                     int32_t y_hi) {
  const int32_t band_lo = std::max(y_lo - 1, kLowest);
  const int32_t band_hi = std::min(y_hi + 1, kHighest);
  int32_t from = std::max({line.c, x_lo - 1, kLowest});
  int32_t to = std::min({line.d, x_hi + 1, kHighest});
  if (line.slope > 0) {
    from = std::max(from, band_lo - line.offset);
    to = std::min(to, band_hi - line.offset);
  } else {
    from = std::max(from, line.offset - band_hi);
    to = std::min(to, line.offset - band_lo);
  }
  return {from, to};
}

// A point of a stretch as a plot word: stretches lie within the 16-bit
// range, so nothing is cut off.
inline int16_t word(int32_t v) { return static_cast<int16_t>(v); }

// The crossing of the hatch line with the store segment p-q, appended when
// there is one.  The line is handed over as its stretch near the segment,
// so no 16-bit difference in the crossing wraps however far the line's own
// ends lie.  The crossing negates the first x of the hatch segment and the
// first y of the store segment in 16 bits, where -32768 stays -32768: so
// the stretch is given from its right end, and a store segment that begins
// on the lowest row is turned round.  Two lines cross at the same point
// whichever end each is given from.
inline void add_crossing(const HatchLine& line, Point p, Point q, std::vector<Point>& crossings) {
  const Stretch s = stretch_near(line, std::min(p.x, q.x), std::max(p.x, q.x), std::min(p.y, q.y),
                                 std::max(p.y, q.y));
  if (s.empty()) return;
  if (p.y == kLowest) std::swap(p, q);
  int16_t x = 0;
  int16_t y = 0;
  if (intersect_segments(p.x, q.x, p.y, q.y, word(s.to), word(s.from), word(line.y_at(s.to)),
                         word(line.y_at(s.from)), x, y)) {
    crossings.push_back({x, y});
  }
}

}  // namespace mox::hatching
