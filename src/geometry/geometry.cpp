// geometry.cpp - integer trigonometry of arcs and circles, and pen distances.
//
// Products and sums are formed in 32 bits (wider only where a value of the
// 16-bit range could otherwise overflow), divisions truncate toward zero,
// and coordinates and offsets keep their low 16 bits.
#include "geometry/geometry.h"

#include <algorithm>
#include <cstdlib>

#include "base/word16.h"

namespace mox {

const std::array<int16_t, 91> SineTable = {
    0,    175,  349,  525,  698,  872,  1045, 1219, 1392, 1564,   //  0- 9
    1736, 1908, 2079, 2250, 2419, 2588, 2756, 2924, 3090, 3256,   // 10-19
    3420, 3584, 3746, 3907, 4067, 4226, 4384, 4540, 4695, 4848,   // 20-29
    5000, 5150, 5299, 5446, 5592, 5736, 5878, 6018, 6157, 6293,   // 30-39
    6428, 6561, 6691, 6820, 6947, 7071, 7193, 7313, 7431, 7547,   // 40-49
    7660, 7771, 7880, 7986, 8090, 8191, 8290, 8387, 8480, 8572,   // 50-59
    8660, 8746, 8829, 8910, 8988, 9063, 9135, 9205, 9272, 9336,   // 60-69
    9397, 9455, 9511, 9563, 9613, 9659, 9703, 9744, 9781, 9816,   // 70-79
    9848, 9877, 9903, 9926, 9945, 9962, 9976, 9986, 9994, 9998,   // 80-89
    10000};

// --- vector_angle ----------------------------------------------------------

namespace {

// dx² + dy² reaches 2^31 for (-32768, -32768), one past the signed 32-bit
// range, so the sum of squares is held unsigned.
uint32_t squared_length(int16_t dx, int16_t dy) {
  const uint32_t x = static_cast<uint32_t>(std::abs(int32_t{dx}));
  const uint32_t y = static_cast<uint32_t>(std::abs(int32_t{dy}));
  return x * x + y * y;
}

// Newton's integer square root from c / 200 + 2, stopping when two
// estimates differ by at most 1 and keeping the earlier of the two: arcs
// have always been drawn with that radius, one unit long for (100, 0).
uint32_t newton_length(uint32_t c) {
  uint32_t e = c / 200 + 2;
  while (e != 0) {
    const uint32_t d = (c / e + e) / 2;
    if (std::llabs(int64_t{d} - int64_t{e}) <= 1) break;
    e = d;
  }
  return e;
}

// First whole degree whose tabulated sine reaches g, or 91 when the length
// came out shorter than |dy| and no sine does.
int32_t first_degree_reaching(int64_t g) {
  const auto it = std::lower_bound(SineTable.begin(), SineTable.end(), g,
                                   [](int16_t s, int64_t v) { return s < v; });
  return static_cast<int32_t>(it - SineTable.begin());
}

// Places the first-quadrant index i in the quadrant of (dx, dy).
int32_t quadrant_angle(int32_t i, int16_t dx, int16_t dy) {
  if (dx >= 0) return dy >= 0 ? i : 360 - i;
  return dy >= 0 ? 180 - i : 180 + i;
}

// Lengths beyond the 16-bit range have no word to go in; the nearest one
// that has is reported.
int16_t saturated_length(uint32_t l) {
  return static_cast<int16_t>(std::min<uint32_t>(l, 32767));
}

}  // namespace

VectorAngle vector_angle(int16_t dx, int16_t dy) {
  const uint32_t l = newton_length(squared_length(dx, dy));
  const int16_t length = saturated_length(l);
  const bool cut = l > 32767;
  if (dx == 0) return {quadrant_angle(90, dx, dy), length, cut};
  if (l == 0) return {0, length, cut};
  const int64_t g = std::llabs(int64_t{dy} * 10000 / int64_t{l});
  return {quadrant_angle(first_degree_reaching(g), dx, dy), length, cut};
}

// --- circle_offset ---------------------------------------------------------

namespace {

// Any whole degree brought into 0..359.
int32_t reduce_degrees(int64_t a) {
  const int64_t m = a % 360;
  return static_cast<int32_t>(m < 0 ? m + 360 : m);
}

}  // namespace

Point circle_offset(int16_t r, int32_t a) {
  return circle_offset_in_turn(r, reduce_degrees(a));
}

// --- arc_step and arc_points -----------------------------------------------

namespace {

// Radius in plotter units at the run scale: unsigned 16-bit operands, a
// 32-bit product and quotient, the low 16 bits kept.  The scale denominator
// is never 0 (the window sets it); 0 is read as 1 only so that a broken
// caller cannot divide by zero.
uint16_t scaled_radius(int16_t r, uint16_t num, uint16_t den) {
  const uint32_t product = uint32_t{static_cast<uint16_t>(r)} * num;
  return uwrap16(product / (den == 0 ? 1u : uint32_t{den}));
}

}  // namespace

int32_t arc_step(int16_t r, uint16_t scale_num, uint16_t scale_den) {
  const uint16_t v = scaled_radius(r, scale_num, scale_den);
  if (v <= 10) return 30;
  if (v <= 100) return 15;
  if (v <= 1000) return 10;
  if (v <= 10000) return 5;
  return 10;  // very large arcs stay at 10 degrees, not finer
}

void arc_points(std::vector<int16_t>& out, Point centre, int16_t r, int32_t a,
                int32_t b, uint16_t scale_num, uint16_t scale_den) {
  for_each_arc_point(centre, r, a, b, scale_num, scale_den, [&out](int16_t x, int16_t y) {
    out.push_back(x);
    out.push_back(y);
  });
}

// --- the tables of CircleOffsets ------------------------------------------

// The components as circle_offset_in_turn forms them: the rounded product
// of each degree 0..90, lowered by 1, then turned a quarter at a time
// ((x, y) -> (-y, x)), the low 16 bits kept.  The y offset of degree
// d + 90 is the x offset of degree d.
void CircleOffsets::make_table(int16_t r, Table& offsets) {
  int32_t lowered[91];
  for (size_t m = 0; m <= 90; ++m) lowered[m] = (int32_t{r} * SineTable[m] + 5000) / 10000 - 1;
  for (int32_t d = 0; d < kDegrees; ++d) {
    const int32_t q = (d / 90) % 4;
    const int32_t m = d % 90;
    int32_t y = 0;
    switch (q) {
      case 0: y = lowered[m]; break;
      case 1: y = lowered[90 - m]; break;
      case 2: y = -lowered[m]; break;
      default: y = -lowered[90 - m]; break;
    }
    offsets[d] = wrap16(y);
  }
}

const int16_t* CircleOffsets::second_sight(Slot& slot, int16_t r) {
  if (!slot.seen || slot.seen_r != r) {
    slot.seen = true;
    slot.seen_r = r;
    return nullptr;
  }
  make_table(r, slot.offsets);
  slot.filled = true;
  slot.r = r;
  return slot.offsets;
}

// --- distances -------------------------------------------------------------


uint16_t segment_manhattan(const int16_t* xy) {
  return manhattan(sub16(xy[2], xy[0]), sub16(xy[3], xy[1]));
}

int32_t true_manhattan(Point a, Point b) {
  return std::abs(int32_t{b.x} - a.x) + std::abs(int32_t{b.y} - a.y);
}

}  // namespace mox
