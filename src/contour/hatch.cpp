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
#include "contour/hatch_line.h"
#include "contour/hatch_sweep.h"

namespace mox {

namespace {

using namespace hatching;

// The hatch colours: the database's hatch layer with -F, else colour 2.
constexpr uint8_t kHatchColour = 2;
constexpr uint8_t kDatabaseHatchColour = 17;

// Below this many crossings the exchange sort is as quick as any.
constexpr size_t kFewCrossings = 16;

// A crossing as one word that sorts by x, then by y.
uint32_t sort_key(Point p) {
  return uint32_t{static_cast<uint16_t>(static_cast<uint16_t>(p.x) ^ 0x8000u)} << 16 |
         static_cast<uint16_t>(static_cast<uint16_t>(p.y) ^ 0x8000u);
}
Point point_of_key(uint32_t key) {
  return {static_cast<int16_t>(static_cast<uint16_t>((key >> 16) ^ 0x8000u)),
          static_cast<int16_t>(static_cast<uint16_t>((key & 0xFFFFu) ^ 0x8000u))};
}

// Sorts the crossings by x, each position against every later one, a
// later one of smaller x swapped in.  False, with the sort left
// unfinished, at the first two crossings that are one point: the line
// passes through a vertex there and cannot be paired.
//
// Every pair of equal points meets in that sort (when the first of them
// is put in its place, the other is still among those it is compared
// with), so it fails exactly when two crossings are one point.  When it
// does not fail and no two crossings share an x, it leaves them sorted by
// x, as any sort does; only crossings of one x and different y are left
// in an order of its own, and those lines are sorted its way.
bool sort_along_line(std::vector<Point>& crossings, std::vector<uint32_t>& keys) {
  const size_t n = crossings.size();
  if (n > kFewCrossings) {
    keys.resize(n);
    for (size_t i = 0; i < n; ++i) keys[i] = sort_key(crossings[i]);
    std::sort(keys.begin(), keys.end());
    bool shared_x = false;
    for (size_t i = 0; i + 1 < n; ++i) {
      if (keys[i] == keys[i + 1]) return false;
      if (keys[i] >> 16 == keys[i + 1] >> 16) shared_x = true;
    }
    if (!shared_x) {
      for (size_t i = 0; i < n; ++i) crossings[i] = point_of_key(keys[i]);
      return true;
    }
  }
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
bool hatch_along(HatchSweep& sweep, const HatchLine& line, uint16_t attribute, ContourSink& sink,
                 std::vector<Point>& crossings, std::vector<uint32_t>& scratch) {
  if (sweep.surely_unpaired(line)) return false;
  sweep.collect(line, crossings);
  if (crossings.size() % 2 != 0) return false;
  if (!sort_along_line(crossings, scratch)) return false;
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
  HatchSweep sweep(store, rising);
  std::vector<uint32_t> scratch;
  int32_t attempt = 1;
  while (c < box.x_max) {
    console.message("\b\b\b\b%4d", static_cast<int>(attempt));
    const HatchLine line = hatch_line(c, d, box, rising);
    // A line that cannot be paired is moved one unit and collected again.
    const int32_t move =
        hatch_along(sweep, line, settings.attribute, sink, crossings, scratch) ? spacing : 1;
    c += move;
    d += move;
    ++attempt;
  }
  console.message("\r               \r");
}

}  // namespace mox
