// normalise.h - outline normalisation: a closed entry whose edges cross or
// touch one another becomes the single closed outline of its outer boundary.
#pragma once

#include <cstddef>

#include "contour/contour_store.h"

namespace mox {

// Normalises the closed, clockwise (y up) entry at `at`, the last entry of
// the store: its points are split at every crossing, the equal points are
// paired, and the outline is walked from the last point (after the first)
// of the smallest x, taking the branch that turns further left at every
// crossing or repeated point.  The walk's points and their number replace
// the entry's; the cursor is set past them.  The width and the bounds stay
// as they were.  The node table and the written buffers grow as needed.
// A walk that ends away from where it began leaves the entry as it was
// committed (oriented, its points as they came) and returns false.
bool normalise_outline(ContourStore& store, size_t at);

}  // namespace mox
