// copper_units.h - the integer grid of the painted-copper model and its
// settings.
//
// Copper is merged by Clipper, whose coordinates are integers.  A plot unit
// is split into kTicksPerUnit ticks, so mitre points and arc points, which
// fall between units, are held to a thousandth of a unit (25 nm at 25 um a
// unit) while every coordinate of a plot stays far inside Clipper's fast
// 30-bit range.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include <polyclipping/clipper.hpp>

namespace mox {

using CopperPoint = ClipperLib::IntPoint;
using CopperPath = ClipperLib::Path;
using CopperPaths = ClipperLib::Paths;

constexpr int64_t kTicksPerUnit = 1000;

inline ClipperLib::cInt to_ticks(double units) {
  return static_cast<ClipperLib::cInt>(std::llround(units * kTicksPerUnit));
}
inline CopperPoint tick_point(double x, double y) { return {to_ticks(x), to_ticks(y)}; }
inline double to_units(ClipperLib::cInt ticks) {
  return static_cast<double>(ticks) / kTicksPerUnit;
}

// How the plot's shapes become copper.
struct CopperSettings {
  double unit_um = 25;            // one plot unit, in micrometres
  double chord_tolerance_um = 1;  // largest gap between an arc and its chords
  double hairline_units = 1;      // the width a zero-width line paints
  // A colour holding more vertices than this is merged tile by tile as it
  // is drawn, so that its memory follows its merged copper, not the plot.
  size_t tile_after_vertices = size_t{1} << 18;
  int32_t tile_units = 256;       // the side of a tile

  // The chord tolerance in plot units.
  double tolerance_units() const { return chord_tolerance_um / unit_um; }
};

}  // namespace mox
