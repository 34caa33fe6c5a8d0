// copper_check.h - what a contour run did to the copper of its wide lines,
// judged from the plots alone: the wide lines of the input by colour, the
// outlines of the output put back together from their LINE kadrs, whether
// each outline closes and whether every centre-line point of every wide
// line lies inside a closed outline of its colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/point.h"

namespace mox::test {

// A LINE kadr of the plot: its colour (that of the last COLOR kadr before
// it), width and points.
struct PlotLine {
  int colour = 0;
  int width = 0;
  std::vector<Point> points;
};

// The LINE kadrs of a plot, in order.
std::vector<PlotLine> plot_lines(const std::vector<uint8_t>& plot);

// The entries of a contour run's output: LINE kadrs of 101 points followed
// by one that begins with their last point are one entry.
std::vector<PlotLine> output_entries(const std::vector<uint8_t>& plot);

struct CopperReport {
  int64_t outlines = 0;        // entries of the output
  int64_t open_outlines = 0;   // of them, those whose last point is not their first
  int64_t centre_points = 0;   // vertices and segment midpoints of the wide lines
  int64_t outside = 0;         // of them, those inside no closed outline of their colour
  std::string first_fault;     // where the first fault lies, for a failure message
};

// Checks the output of a contour run (-J) over the input: every entry of
// the output closes, and every vertex and segment midpoint of every wide
// line of the input lies inside a closed entry of its colour by the
// non-zero rule, or within one unit of its boundary.
CopperReport check_copper(const std::vector<uint8_t>& input, const std::vector<uint8_t>& output);

}  // namespace mox::test
