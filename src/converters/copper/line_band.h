// line_band.h - the area a wide line paints: its band along the centre
// line, square ends half the width beyond the end points, mitred corners.
//
// The shapes are those a picture strokes with square caps and mitre joins
// at a mitre limit of 10 (a corner sharper than about 11.5 degrees is
// bevelled), exactly, in plot units with no rounding to whole units or
// whole degrees.  A line that turns straight back gets a square end beyond
// the turn, as the outline rules give it, so a track drawn there and back
// paints what the track drawn once paints.  A line that comes back to its
// first point round at least three distinct points is a ring: joined there,
// not capped.
#pragma once

#include <vector>

#include "base/point.h"
#include "converters/copper/copper_units.h"

namespace mox {

// The longest mitre, in widths, before a corner is bevelled.
constexpr double kMitreLimit = 10;

// True when the line comes back to its first point round at least three
// distinct points (a ring); a line out and back, or a dot, is not one.
bool line_is_ring(const std::vector<Point>& points);

// Adds the pieces of the band of a line of `width` plot units through
// `points` (at least one).  A line whose points all coincide paints a
// square of the width, sides along the axes.
void add_line_band(CopperPaths& out, const std::vector<Point>& points, double width);

}  // namespace mox
