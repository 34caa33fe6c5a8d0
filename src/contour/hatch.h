// hatch.h - hatching: the outlines left in the store filled with parallel
// hatch lines at 45 degrees, drawn in a colour of their own.
//
// Each hatch line runs across the box of all entries; its crossings with
// every segment of every entry are sorted along it and paired (the
// even-odd rule), and each pair becomes one LINE kadr.  A line whose
// crossings cannot be paired cleanly (an odd number of them, or two at one
// point where it passes through a vertex) is moved one unit sideways and
// tried again; the move stays for the lines after it.
#pragma once

#include <cstdint>
#include <vector>

#include "base/point.h"
#include "contour/contour_store.h"
#include "platform/console.h"

namespace mox {

class ContourSink;

struct HatchSettings {
  int16_t step;        // -Z[-]<step>: > 0 rising lines, < 0 falling lines, 0 no hatching
  uint16_t attribute;  // attribute word of the hatch LINE kadrs: 1 with -Z<step>x, else 0
  bool pcb_output;     // -F: hatch on colour 17, the database's hatch layer; else colour 2
};

// Hatches the entries of the store, which are read only.  Prints
// "\r  Hatching     ", the attempt number of each hatch line ("\b\b\b\b%4d",
// counting on past 32767) and "\r               \r" on the console's error
// stream; switches the pen to the hatch colour through the sink, then
// writes each pair of crossings as a LINE kadr of 2 points with the
// settings' attribute word.  The lines are 142/100 of |step| apart in x,
// about |step| units apart across.  Their positions are 32-bit values:
// near x = 32767 the lines run out instead of wrapping round to the left,
// and a line whose end lies beyond the 16-bit range still meets the
// outlines where the whole line would.  `crossings` is the caller's
// scratch for the crossings of one line: it grows as a line needs and
// keeps its room from line to line and call to call.  A step of 0 hatches
// nothing and prints nothing.
void hatch_contours(const ContourStore& store, const HatchSettings& settings, Console& console,
                    ContourSink& sink, std::vector<Point>& crossings);

}  // namespace mox
