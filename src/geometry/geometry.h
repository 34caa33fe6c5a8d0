// geometry.h - integer trigonometry of arcs and circles, and pen distances.
//
// Arcs and circles are approximated by polylines with whole-degree angles,
// counted counter-clockwise from the positive x axis with y up (angle 0 at
// (+r, 0), angle 90 at (0, +r)).  Everything is integer arithmetic over one
// table of sines, so every run draws the same points on every host.  The
// arc and circle handlers, the contour engine, the pen-travel sort and the
// polygon step check all measure with these helpers.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/point.h"
#include "base/word16.h"

namespace mox {

// sin(i degrees) x 10000 for i = 0..90.  Rounded sines except at 3, 47, 55
// and 83 degrees (525, 7313, 8191, 9926), which are kept as plots have
// always been drawn with them.
extern const std::array<int16_t, 91> SineTable;

struct VectorAngle {
  int32_t angle;   // 0..360, or 89/91/269/271 for a steep short vector
  int16_t length;  // integer square root (see vector_angle)
  bool length_cut = false;  // the root exceeded 32767 and length holds 32767
};

// Angle of the vector (dx, dy) and its length as the integer square root
// estimates it: the Newton estimate before the last one, so (3, 4) has
// length 5 but (100, 0) has length 101 and the zero vector length 2.  A
// vector longer than 32767 units reports length 32767; its angle is still
// measured with the full estimate.
VectorAngle vector_angle(int16_t dx, int16_t dy);

// Offset of the point at angle a (any whole degree) on the circle of
// radius r about the origin: each component rounded to whole units, then
// lowered by 1, before the quadrant is applied.
Point circle_offset(int16_t r, int32_t a);

// circle_offset for an angle already in 0..359, inline: the arc polyline
// keeps its angle in that range and asks for one offset per point.
inline Point circle_offset_in_turn(int16_t r, int32_t deg) {
  const int32_t q = deg / 90;
  const int32_t m = deg - 90 * q;
  int32_t c = (int32_t{r} * SineTable[static_cast<size_t>(90 - m)] + 5000) / 10000 - 1;
  int32_t s = (int32_t{r} * SineTable[static_cast<size_t>(m)] + 5000) / 10000 - 1;
  if (q % 2 == 1) {
    const int32_t t = c;
    c = -s;
    s = t;
  }
  if (q >= 2) {
    c = -c;
    s = -s;
  }
  return {wrap16(c), wrap16(s)};
}

// Angular step in degrees (5, 10, 15 or 30) for an arc of radius r drawn
// at the run scale scale_num / scale_den.
int32_t arc_step(int16_t r, uint16_t scale_num, uint16_t scale_den);

// Appends the points of the arc of radius r about centre, counter-clockwise
// from angle a to angle b inclusive, x then y for each point.  An end not
// beyond the start is taken one turn further, so equal angles draw a full
// circle whose last point repeats its first.  The last step is shortened so
// the arc ends exactly at b.
void arc_points(std::vector<int16_t>& out, Point centre, int16_t r, int32_t a,
                int32_t b, uint16_t scale_num, uint16_t scale_den);

// The walk of arc_points: put(x, y) for each point, the offset of each
// from offset(turn), the angle brought into 0..359.  The angles run in 64
// bits: the end may be raised by a turn and the last step may overshoot
// before it is cut back, and neither may wrap, so the loop ends for any
// pair of angles.
template <class Offset, class Put>
void walk_arc(Point centre, int32_t a, int32_t b, int64_t step, Offset&& offset, Put&& put) {
  int64_t at = a;
  int64_t end = b;
  if (end <= at) end += 360;
  int64_t turn = at % 360;  // the angle brought into 0..359, kept in step with at
  if (turn < 0) turn += 360;
  for (;;) {
    if (at > end) {
      // The end may lie many turns before the start (an end far below
      // it is raised by one turn only): bring it into the turn afresh.
      at = end;
      turn = at % 360;
      if (turn < 0) turn += 360;
    }
    const Point o = offset(static_cast<int32_t>(turn));
    put(static_cast<int16_t>(static_cast<uint16_t>(centre.x + o.x)),
        static_cast<int16_t>(static_cast<uint16_t>(centre.y + o.y)));
    if (at >= end) break;
    at += step;
    turn += step;
    if (turn >= 360) turn -= 360;
  }
}

// The number of points walk_arc puts for these angles and step.
inline int64_t arc_point_count(int32_t a, int32_t b, int64_t step) {
  int64_t end = b;
  if (end <= a) end += 360;
  return end > a ? (end - a + step - 1) / step + 1 : 1;
}

// The same points handed to put(x, y) one by one, so a caller builds its
// kadr in place.
template <class Put>
void for_each_arc_point(Point centre, int16_t r, int32_t a, int32_t b, uint16_t scale_num,
                        uint16_t scale_den, Put&& put) {
  walk_arc(centre, a, b, arc_step(r, scale_num, scale_den),
           [r](int32_t turn) { return circle_offset_in_turn(r, turn); }, put);
}

// circle_offset of every whole degree for the radii a plot draws again and
// again (pads, vias, arcs of one size): a point of an arc is then two loads
// instead of two products.  A radius gets its table the second time it is
// asked for, so a plot of ever new radii pays nothing for it.
class CircleOffsets {
 public:
  // offsets[d] is the y offset at degree d and offsets[d + 90] the x
  // offset, for d in 0..359.
  static constexpr int kDegrees = 450;
  using Table = int16_t[kDegrees];
  static void make_table(int16_t r, Table& offsets);

  // The table of radius r, or null (then circle_offset_in_turn gives them).
  const int16_t* find(int16_t r) {
    Slot& slot = slots_[slot_of(r)];
    if (slot.filled && slot.r == r) return slot.offsets;
    return second_sight(slot, r);
  }

 private:
  struct Slot {
    bool filled = false;
    bool seen = false;  // `seen_r` asked for once
    int16_t r = 0;
    int16_t seen_r = 0;
    Table offsets;
  };
  static constexpr size_t kSlots = 32;
  static size_t slot_of(int16_t r) {
    return (static_cast<uint16_t>(r) * 40503u >> 11) % kSlots;
  }
  const int16_t* second_sight(Slot& slot, int16_t r);

  Slot slots_[kSlots];
};

// |dx| + |dy| in 16 bits, as the pen-travel sort compares distances:
// |-32768| is 32768 and the sum wraps modulo 65536; callers compare the
// result unsigned.
inline uint16_t manhattan(int16_t dx, int16_t dy) {
  const auto mx = static_cast<uint32_t>(dx < 0 ? -int32_t{dx} : int32_t{dx});
  const auto my = static_cast<uint32_t>(dy < 0 ? -int32_t{dy} : int32_t{dy});
  return static_cast<uint16_t>(mx + my);
}

// manhattan(x2 - x1, y2 - y1) of the four consecutive words x1, y1, x2, y2,
// the differences wrapping in 16 bits.
uint16_t segment_manhattan(const int16_t* xy);

// Length |dx| + |dy| of the edge from a to b, formed in 32 bits without
// wrap-around, so a 40000-unit edge measures 40000 (the polygon step check).
int32_t true_manhattan(Point a, Point b);

}  // namespace mox
