// gerber/copper_layer.cpp - regions with their holes, and flashes.
#include "converters/gerber/copper_layer.h"

#include <cmath>

#include "converters/gerber/kadrs.h"

namespace mox {

namespace {

// Turns painted copper, held in ticks of a plot unit, into whole nanometres and writes it through
// the caller's GerberWriter. Polarity is set for each contour, so the regions must come ordered
// with an inner island after the hole around it, and dark is set again before the flashes. Flash
// positions are in plot units instead and need just a multiplication.
GerberPoint at_nm(const CopperPoint& p, int64_t unit_nm) {
  const double per_tick = static_cast<double>(unit_nm) / kTicksPerUnit;
  return {std::llround(static_cast<double>(p.X) * per_tick),
          std::llround(static_cast<double>(p.Y) * per_tick)};
}

void contour(GerberWriter& w, const CopperPath& path, int64_t unit_nm) {
  if (path.size() < 3) return;
  const GerberPoint first = at_nm(path[0], unit_nm);
  w.move(first);
  GerberPoint last = first;
  for (size_t i = 1; i < path.size(); ++i) {
    const GerberPoint p = at_nm(path[i], unit_nm);
    // Neighbouring corners may round to the same nanometre; the repeat is dropped so the contour
    // gets no zero-length edge.
    if (p == last) continue;
    w.line_to(p);
    last = p;
  }
  if (last != first) w.line_to(first);
}

void region(GerberWriter& w, const CopperPath& path, bool dark, int64_t unit_nm) {
  w.polarity(dark);
  w.begin_region();
  contour(w, path, unit_nm);
  w.end_region();
}

}  // namespace

void write_copper(GerberWriter& writer, const std::vector<CopperRegion>& regions,
                  const std::vector<KeptFlash>& flashes, const ApertureTable& table,
                  const Aperture* fallback, int64_t unit_nm) {
  // The numbers of all flashes are reserved before the first aperture is defined. Those below 10
  // are left out, as Gerber aperture codes start at 10.
  for (const KeptFlash& f : flashes)
    if (f.aperture >= 10) writer.reserve(f.aperture);
  for (const CopperRegion& r : regions) {
    region(writer, r.outer, true, unit_nm);
    for (const CopperPath& hole : r.holes) region(writer, hole, false, unit_nm);
  }
  writer.polarity(true);
  for (const KeptFlash& f : flashes) {
    const Aperture* a = table.find(f.aperture);
    if (!a) a = fallback;
    if (!a) continue;  // the run reports the missing number
    const std::string shape = aperture_template(oriented(*a, f.orientation), unit_nm);
    writer.select(writer.aperture(shape, f.aperture));
    writer.flash({int64_t{f.at.x} * unit_nm, int64_t{f.at.y} * unit_nm});
  }
}

}  // namespace mox
