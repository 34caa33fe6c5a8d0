// table_apertures.cpp - aperture shapes and sizes in plot units.
#include "converters/copper/table_apertures.h"

namespace mox {

namespace {

// Builds the 256-entry flash table: copper_apertures looks up each number or takes the fallback,
// and shape_of converts its sizes to plot units.
FlashShape shape_of(const Aperture& a, double mm_per_unit) {
  FlashShape s;
  switch (a.shape) {
    case ApertureShape::Circle: s.kind = FlashKind::Circle; break;
    case ApertureShape::Rectangle: s.kind = FlashKind::Rectangle; break;
    case ApertureShape::Obround: s.kind = FlashKind::Obround; break;
    case ApertureShape::Polygon: s.kind = FlashKind::Polygon; break;
  }
  s.width = a.x.in_units(mm_per_unit);
  s.height = a.y.in_units(mm_per_unit);
  s.vertices = a.vertices;
  s.rotation = a.rotation;
  return s;
}

}  // namespace

CopperApertures copper_apertures(const ApertureTable& table, const Aperture* fallback,
                                 double mm_per_unit) {
  CopperApertures out;
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int n = 0; n < 256; ++n) {
    const Aperture* a = table.find(static_cast<uint8_t>(n));
    if (!a) a = fallback;
    // With no fallback the entry stays empty, and its flashes are counted instead of painted.
    if (a) out[static_cast<size_t>(n)] = shape_of(*a, mm_per_unit);
  }
  return out;
}

}  // namespace mox
