// copper/outline_fill.h - the area closed outlines enclose by the non-zero
// rule, as islands with their holes.
//
// The outlines of one colour are filled together: a point is copper where
// they wind round it a non-zero number of times, clockwise and counter-
// clockwise turns cancelling.  The contour engine turns every outline
// clockwise and a hole the other way, so a hole comes out clear and an
// island in it copper again; outlines that cross one another or themselves
// are filled as a picture fills them, not as the boundary of a region.
#pragma once

#include <vector>

#include "converters/common/outline_geometry.h"
#include "converters/copper/copper_units.h"

namespace mox {

// One island: its outer boundary (counter-clockwise) and the holes directly
// inside it (clockwise), in ticks.
struct FilledIsland {
  CopperPath outer;
  CopperPaths holes;
};

// The islands of the outlines, each after the hole it lies in, so drawing
// them in order (an island dark, then its holes clear) paints the area.
std::vector<FilledIsland> fill_outlines(const std::vector<Outline>& outlines);

// Whether an outline encloses nothing by itself (a line drawn out and back).
bool encloses_nothing(const Outline& outline);

}  // namespace mox
