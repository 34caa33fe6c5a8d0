// form_outlines.h - outline forming: every line of non-zero width in the
// store becomes the closed outline of the band it paints.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/point.h"
#include "contour/contour_store.h"

namespace mox {

// The outline of one line of n >= 2 points and width w > 0, not yet
// committed: the two square-end corners behind the first point, the mitre
// points of the inner vertices on the right side, the two corners beyond the
// last point, the mitre points of the left side in reverse, and the first
// point again (2n + 1 points when no vertex is skipped).  A vertex where the
// line turns straight back (its mitre is skipped, the two directions 180 or
// 181 degrees apart) gets instead, on each side, the two corners of a square
// end at that vertex, so the band still reaches round it; every other vertex
// is exactly its mitre.  At most 4n - 3 points.
std::vector<Point> line_outline(std::span<const Point> points, int16_t width);

// The pass: raises the entries; copies each of width 0 unchanged and
// replaces each other one by its outline (width 0, closed), committed so
// that it is oriented and reduced to its outer boundary.
void form_outlines(ContourStore& store);

}  // namespace mox
