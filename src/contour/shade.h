// shade.h - shading of one colour's outlines (-K): every entry whose first
// point lies inside a closed entry of the store is hidden, the rest are
// compacted with the points that do not turn the path thinned out, and the
// colour's row of the contour statistics is measured and printed.
#pragma once

#include <cstdint>

#include "contour/contour_store.h"
#include "platform/console.h"

namespace mox {

// What one colour's shaded store holds.
struct ContourStatistics {
  int32_t contours = 0;  // entries
  int32_t points = 0;    // points, a closed entry's repeated last point not counted
  int64_t area = 0;      // enclosed area in square plot units, closed entries only

  friend bool operator==(const ContourStatistics&, const ContourStatistics&) = default;
};

// The signed angle in whole degrees (-180 .. 180) under which the segment
// (x1, y1)-(x2, y2) is seen from (px, py): positive when the triangle of the
// point and the segment runs clockwise with y up, negative otherwise (also
// when the three points lie on one line).
int16_t subtended_angle(int16_t px, int16_t py, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// True when the closed entry q winds round (px, py): the angles under which
// its edges are seen from the point, summed in 16 bits, come to a whole turn
// within 2 degrees of rounding.
bool point_inside(ConstEntry q, int16_t px, int16_t py);

// -1 when a lies inside b (b closed and a's first point inside it), else 1
// when b lies inside a (a closed and b's first point inside it), else 0.
int nesting_test(ConstEntry a, ConstEntry b);

// Shades the committed entries of the store in place: hides nested entries
// (the number of each entry compared so far goes to the console's error
// stream, in 5 columns stepped back over), compacts the visible ones with
// their straight-through points dropped (first and last always kept, header
// words kept), sets the cursor behind them and returns their statistics.
ContourStatistics shade_outlines(ContourStore& store, Console& console);

// Prints the statistics row of `colour` on the console's error stream,
// after the table's two header lines when `header_shown` is false (which
// it then sets, so a run shows the header once).
void print_statistics(Console& console, uint16_t colour, const ContourStatistics& s,
                      bool& header_shown);

}  // namespace mox
