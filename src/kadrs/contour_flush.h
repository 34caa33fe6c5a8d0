// contour_flush.h - the contour engine of a run, and its lines handed back
// to the LINE handler.
#pragma once

namespace mox {

struct Run;

// Builds the run's contour engine from its options; the engine's lines
// reach the LINE handler as generated kadrs.
void start_contour_engine(Run& run);

// Turns the lines collected for the colour just ended into outlines and
// writes them (the LINE kadrs emitted are written, not collected).
void flush_contours(Run& run);

}  // namespace mox
