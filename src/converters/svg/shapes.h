// svg/shapes.h - the SVG markup of the shapes a plot draws.
//
// Coordinates are written as whole plot units with y negated, so the
// picture has y pointing up as the plot does; strokes and fills take the
// colour of their group (currentColor).  A void is black, for the mask its
// colour is drawn through, after a dashed edge that shows where it lies
// over nothing.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "converters/common/outline_geometry.h"
#include "geometry/geometry.h"

namespace mox {

// What is drawn, in plot coordinates (y up), widened by half line widths.
struct SvgBounds {
  int32_t xmin = INT32_MAX;
  int32_t ymin = INT32_MAX;
  int32_t xmax = INT32_MIN;
  int32_t ymax = INT32_MIN;

  bool empty() const { return xmin > xmax; }
  void add(int32_t x, int32_t y, int32_t margin = 0) {
    if (x - margin < xmin) xmin = x - margin;
    if (y - margin < ymin) ymin = y - margin;
    if (x + margin > xmax) xmax = x + margin;
    if (y + margin > ymax) ymax = y + margin;
  }
  void add(const SvgBounds& b) {
    if (b.empty()) return;
    add(b.xmin, b.ymin);
    add(b.xmax, b.ymax);
  }
};

// Appends the elements of one shape per call to `out` and widens `bounds`
// by it.
class SvgShapes {
 public:
  SvgShapes(std::string& out, SvgBounds& bounds) : out_(out), bounds_(bounds) {}

  // Stroke through the points xy (x, y words) of width w plot units with
  // square caps and mitred joins (from the group); width 0 is a hairline
  // (class "hairline") of one pixel at any zoom.  Line types other than
  // solid are dashed.  A stroke that ends where it starts, round at least
  // three points, is a closed polygon, joined there instead of capped
  // twice; others are polylines.
  void stroke(const std::vector<int16_t>& xy, uint8_t width, bool dashed);
  // Polygon filled in the group colour.
  void polygon(const std::vector<int16_t>& xy);
  // Closed outlines filled together in the group colour by the non-zero
  // rule, as one path; nothing when there are none.
  void filled_outlines(const std::vector<Outline>& outlines);
  // A void, for a colour drawn as a mask (copper white, voids black): a
  // dashed outline (class "void-edge") two pixels wide on its boundary, then
  // the void in black (class "void"), which takes the outline's inner half.
  // The outer pixel vanishes on copper of the colour and shows elsewhere, so
  // a void over nothing is seen.
  void cut_out(const std::vector<int16_t>& xy);
  // Filled rectangle between two opposite corners.
  void box(Point a, Point b);
  // A marker at each point, the aperture in the tooltip.
  void flash(uint8_t aperture, uint8_t orientation, const std::vector<int16_t>& xy);
  // The strokes of a text, as hairlines in one group whose title is the
  // string (code page 866); nothing for a text without strokes.
  void text(std::string_view cp866, const std::vector<std::vector<int16_t>>& strokes);

 private:
  // " points=..." of the first `count` points of xy into out_.
  void points(const std::vector<int16_t>& xy, size_t count, int32_t margin);

  std::string& out_;
  SvgBounds& bounds_;
};

// Decimal digits of v appended to out.
void append_int(std::string& out, int64_t v);
// Code page 866 text as UTF-8, escaped for XML; control bytes are dropped.
void append_cp866_escaped(std::string& out, std::string_view cp866);
// UTF-8 text escaped for XML.
void append_escaped(std::string& out, std::string_view text);

}  // namespace mox
