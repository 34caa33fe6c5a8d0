// self_crossing.h - whether a closed track's centre line meets itself.
//
// A closed line of non-zero width is the centre line of a track, not an
// outline.  Reduced to one loop when it is committed, as an outline is, a
// centre line that crosses or touches itself (a figure-eight) would lose
// the track of its other loops; such a line is kept whole for outline
// forming, whose outline then covers everything the track paints.
#pragma once

#include "contour/contour_store.h"

namespace mox {

// True when the closed entry's centre line meets itself: a point repeated
// away from its neighbours (equal points one after another count once), or
// two edges that are not neighbours crossing or touching, by the engine's
// own crossing test.  A line that only runs out and back (p, q, p) does not
// meet itself here.
bool centre_line_meets_itself(ConstEntry e);

}  // namespace mox
