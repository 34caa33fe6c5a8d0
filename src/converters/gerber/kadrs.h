// gerber/kadrs.h - what each drawing kadr paints, as Gerber: strokes with a
// round aperture of the line's width, true arcs and circles, regions for
// fills and contoured outlines, clear regions for voids, flashes of the
// apertures of the aperture table.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "converters/common/aperture_table.h"
#include "converters/common/outline_chains.h"
#include "converters/gerber/writer.h"
#include "plot/kadr.h"

namespace mox {

// The size of a plot unit and of the thinnest line.
struct GerberUnits {
  int64_t unit_nm = 25000;  // one plot unit: the grid times the scale word
  int64_t grid_nm = 25000;  // a line of width 0 is one grid step wide
};

// The apertures that FLSH kadrs name, and what a flash of an unnamed one does.
struct GerberApertures {
  const ApertureTable* table = nullptr;
  const Aperture* fallback = nullptr;  // --default-aperture; none: the number is missing
};

// What the layer met that a run reports.
struct GerberLayerNotes {
  std::set<int> missing_apertures;  // aperture numbers no table names
  uint64_t dashed = 0;              // lines of a dotted or dashed type, drawn solid
};

// One colour's file while the plot is read.
class GerberLayer {
 public:
  // fill_outlines: closed zero-width outlines become regions; otherwise
  // every zero-width line is a thin stroke.
  explicit GerberLayer(bool fill_outlines) : fill_outlines_(fill_outlines) {}

  // Draws a LINE, POLY, PVOID, ARC_3, ARC, CIRC, CVOID, FREC, RECT, FLSH
  // or TEXT kadr whose payload meets the length rule of its type.
  void draw(KadrView k, const GerberUnits& units, const GerberApertures& apertures,
            GerberLayerNotes& notes);
  // Draws the outlines and chains still held; call before the units change
  // and at the end of the plot.
  void flush(const GerberUnits& units);

  const GerberWriter& writer() const { return writer_; }
  GerberWriter& writer() { return writer_; }

 private:
  void stroke(const std::vector<Point>& points, uint8_t width, const GerberUnits& units);
  void region(const std::vector<Point>& points, bool dark, const GerberUnits& units);
  void outline_run(KadrView k, const GerberUnits& units);
  void draw_outlines(const GerberUnits& units);
  void arc(Point centre, int16_t radius, int32_t start_deg, int32_t end_deg, uint8_t width,
           const GerberUnits& units);
  void arc_3(Point centre, Point start, Point end, uint8_t width, const GerberUnits& units);
  void circle(Point centre, int16_t radius, uint8_t width, const GerberUnits& units);
  void clear_circle(Point centre, int16_t radius, const GerberUnits& units);
  void flash(KadrView k, const GerberUnits& units, const GerberApertures& apertures,
             GerberLayerNotes& notes);
  void text(KadrView k, const GerberUnits& units);
  void dot(GerberPoint at, uint8_t width, const GerberUnits& units);

  GerberWriter writer_;
  OutlineChainer chainer_;
  std::vector<Outline> batch_;  // closed outlines not yet drawn
  bool fill_outlines_;
  std::vector<Point> points_;  // scratch
};

// The aperture template ("R,1.500000X0.750000") of a table aperture at a
// plot unit of `unit_nm`.
std::string aperture_template(const Aperture& a, int64_t unit_nm);

}  // namespace mox
