// arc_points.h - true arcs and circles as chords within the chord tolerance.
//
// Every vertex lies on the arc, so each chord runs inside the circle by at
// most the tolerance.  Angles are radians, counter-clockwise from +x, y up.
#pragma once

#include <cstdint>

#include "converters/copper/copper_units.h"

namespace mox {

// Chords that carry an arc of radius r over `sweep` radians within
// `tolerance` (both in plot units): at least one, at most a bound that keeps
// a huge circle at a tiny tolerance from filling memory.
int32_t chord_count(double r, double sweep, double tolerance);

// Appends the arc about (cx, cy) from angle `start` over `sweep` (negative:
// clockwise), both ends included.
void append_arc(CopperPath& out, double cx, double cy, double r, double start, double sweep,
                double tolerance);

// The full circle, counter-clockwise (a positive area), its first point not
// repeated.
CopperPath circle_path(double cx, double cy, double r, double tolerance);

}  // namespace mox
