// hatch.cpp - hatching: the box of all entries, the hatch lines across it
// at the spacing of the step, the crossings of each line with the store's
// segments, their exchange sort along the line, and the pairs written as
// LINE kadrs; a line that cannot be paired is moved one unit and retried.
#include "contour/hatch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "base/point.h"
#include "base/word16.h"
#include "contour/contour_engine.h"
#include "contour/intersect.h"

namespace mox {

namespace {

// The hatch colours: the database's hatch layer with -F, else colour 2.
constexpr uint8_t kHatchColour = 2;
constexpr uint8_t kDatabaseHatchColour = 17;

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

Box overall_box(const ContourStore& store) {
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
int32_t line_spacing(int16_t step) {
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
HatchLine hatch_line(int32_t c, int32_t d, const Box& box, bool rising) {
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

Stretch stretch_near(const HatchLine& line, int32_t x_lo, int32_t x_hi, int32_t y_lo,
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
int16_t word(int32_t v) { return static_cast<int16_t>(v); }

// The crossing of the hatch line with the store segment p-q, appended when
// there is one.  The line is handed over as its stretch near the segment,
// so no 16-bit difference in the crossing wraps however far the line's own
// ends lie.  The crossing negates the first x of the hatch segment and the
// first y of the store segment in 16 bits, where -32768 stays -32768: so
// the stretch is given from its right end, and a store segment that begins
// on the lowest row is turned round.  Two lines cross at the same point
// whichever end each is given from.
void add_crossing(const HatchLine& line, Point p, Point q, std::vector<Point>& crossings) {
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

// The crossings of the hatch line with every segment of every entry, in
// store order.  An entry whose box the line passes by is stepped over.
void collect_crossings(const ContourStore& store, const HatchLine& line,
                       std::vector<Point>& crossings) {
  crossings.clear();
  for (size_t at = 0; at < store.cursor;) {
    const ConstEntry e = entry_at(store, at);
    at += e.words();
    if (stretch_near(line, e.x_min(), e.x_max(), e.y_min(), e.y_max()).empty()) continue;
    const int16_t* xs = e.xs();
    const int16_t* ys = e.ys();
    for (int32_t k = 0; k + 1 < e.points(); ++k) {
      add_crossing(line, {xs[k], ys[k]}, {xs[k + 1], ys[k + 1]}, crossings);
    }
  }
}

// Sorts the crossings by x, each position against every later one; points
// of equal x stay in their order.  False, with the sort left unfinished,
// at the first two crossings that are one point: the line passes through a
// vertex there and cannot be paired.
bool sort_along_line(std::vector<Point>& crossings) {
  const size_t n = crossings.size();
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      if (crossings[j] == crossings[i]) return false;
      if (crossings[j].x < crossings[i].x) std::swap(crossings[i], crossings[j]);
    }
  }
  return true;
}

// The first and second crossing, the third and fourth, and so on, each
// pair a LINE kadr: the hatch inside the outlines, by the even-odd rule.
void draw_pairs(const std::vector<Point>& crossings, uint16_t attribute, ContourSink& sink) {
  for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
    const int16_t x[2] = {crossings[i].x, crossings[i + 1].x};
    const int16_t y[2] = {crossings[i].y, crossings[i + 1].y};
    sink.write_line(x, y, 2, attribute);
  }
}

// Hatches along one line; false when its crossings cannot be paired (an
// odd number of them, or two at one point), and then nothing is drawn.
bool hatch_along(const ContourStore& store, const HatchLine& line, uint16_t attribute,
                 ContourSink& sink, std::vector<Point>& crossings) {
  collect_crossings(store, line, crossings);
  if (crossings.size() % 2 != 0) return false;
  if (!sort_along_line(crossings)) return false;
  draw_pairs(crossings, attribute, sink);
  return true;
}

}  // namespace

void hatch_contours(const ContourStore& store, const HatchSettings& settings, Console& console,
                    ContourSink& sink, std::vector<Point>& crossings) {
  if (settings.step == 0) return;  // no spacing: there is no hatching to do
  console.message("\r  Hatching     ");
  sink.write_colour(settings.pcb_output ? kDatabaseHatchColour : kHatchColour);

  const Box box = overall_box(store);
  const bool rising = settings.step > 0;
  const int32_t spacing = line_spacing(settings.step);
  // The first rising line passes through the box's corner (x_min, y_max),
  // the first falling one through (x_min, y_min).
  int32_t c = box.x_min - (box.y_max - box.y_min) - kOverreach;
  int32_t d = box.x_min + kOverreach;
  int32_t attempt = 1;
  while (c < box.x_max) {
    console.message("\b\b\b\b%4d", static_cast<int>(attempt));
    const HatchLine line = hatch_line(c, d, box, rising);
    // A line that cannot be paired is moved one unit and collected again.
    const int32_t move = hatch_along(store, line, settings.attribute, sink, crossings) ? spacing : 1;
    c += move;
    d += move;
    ++attempt;
  }
  console.message("\r               \r");
}

}  // namespace mox
