// merge.h - line merging: entries of equal width that meet end to end, or
// that share a vertex or a crossing with a closed entry, are joined into one.
//
// Lines that meet at an end become one line, with the shared point once.  A
// closed entry is spliced into the other entry at the joint: that entry up
// to the joint, once around the loop and back to the joint, then the rest
// of it.  Between outlines (width 0) a join is closed, and its commit keeps
// the outer boundary of their union.
#pragma once

#include <cstddef>

#include "contour/contour_store.h"
#include "platform/console.h"

namespace mox {

// Runs passes over the store until a pass joins nothing.  A pass takes each
// raised entry R in turn and joins it with the first later raised entry S
// of equal width and overlapping box that join_entries accepts; the joined
// entry waits for the next pass.  An entry that joins nothing is copied
// down unchanged.  Progress goes to the console's error stream: the number
// of entries visited in the pass, in 5 columns stepped back over, after each
// join, and a blank and a backspace after each entry copied alone.  Ends
// with every count positive.
void merge_entries(ContourStore& store, Console& console);

// Joins the raised entries at `s` and `r` (S after R, both not consumed, of
// equal width).  On success the joined entry has been written at the cursor
// and committed, the counts of S and R are negated (consumed) and true is
// returned.  Two open entries join at a shared end; a closed one joins the
// other at its first shared vertex, else at its first crossing.  On failure
// neither entry is changed and the cursor stays.  Joins of any size are
// made.
bool join_entries(ContourStore& store, size_t s, size_t r);

}  // namespace mox
