// arc_band.h - the area a wide arc or circle paints, as a true arc.
//
// An arc kadr becomes a line of the arc's width: its band runs between the
// radii r - w/2 and r + w/2 and ends square, half the width beyond each end
// along the arc's tangent.  A full turn is a ring with no ends.  Angles are
// radians, counter-clockwise from +x.
#pragma once

#include "converters/copper/copper_units.h"

namespace mox {

// Adds the band of the arc about (cx, cy), radius r, from `start` over
// `sweep` (0 < sweep; a whole number of turns draws the ring), of `width`.
void add_arc_band(CopperPaths& out, double cx, double cy, double r, double start, double sweep,
                  double width, double tolerance);

// Adds the disc of radius r (a round void, a round flash).
void add_disc(CopperPaths& out, double cx, double cy, double r, double tolerance);

}  // namespace mox
