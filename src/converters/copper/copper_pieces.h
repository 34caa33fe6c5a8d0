// copper_pieces.h - the pieces a shape paints, ready to be merged.
//
// Pieces are merged by the non-zero rule, so every piece runs
// counter-clockwise (positive area) and a hole inside a piece runs
// clockwise: a piece then adds one to the winding where it paints and
// nothing elsewhere, whatever else overlaps it.
#pragma once

#include "converters/copper/copper_units.h"

namespace mox {

// Adds a simple convex or star-shaped piece, turned counter-clockwise if it
// runs the other way; a piece of no area is left out.
void add_piece(CopperPaths& out, CopperPath piece);

// Adds a piece with holes: `outer` counter-clockwise, each hole clockwise.
void add_piece_with_hole(CopperPaths& out, CopperPath outer, CopperPath hole);

// Adds the area a polygon encloses as drawn (by the non-zero rule, as a
// picture fills it), closed from its last vertex to its first, as clean
// pieces: a polygon that crosses itself paints each lobe once.
void add_polygon(CopperPaths& out, const CopperPath& polygon);

}  // namespace mox
