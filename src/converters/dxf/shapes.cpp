// dxf/shapes.cpp - arcs and aperture outlines as bulged polylines.
#include "converters/dxf/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "converters/dxf/units.h"

namespace mox {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// Takes nanometres, and divides first because nm_from_mm expects millimetres.
int64_t round_nm(double v) { return nm_from_mm(v / static_cast<double>(kNanometresPerMm)); }

}  // namespace

// Two half circles between the ends of the horizontal diameter. A bulge is the tangent of a
// quarter of the arc's angle, so 180 degrees gives tan 45 = 1.
DxfPath circle_path(int64_t cx, int64_t cy, int64_t r) {
  DxfPath p;
  p.closed = true;
  p.vertices = {{cx - r, cy, 1.0}, {cx + r, cy, 1.0}};
  return p;
}

DxfPath arc_path(int64_t cx, int64_t cy, int64_t r, double start_deg, double sweep_deg) {
  if (sweep_deg >= 360.0) {
    // Start the circle where the arc starts, so a dashed pattern or a
    // seam sits where the plot put it.
    DxfPath p;
    p.closed = true;
    for (int i = 0; i < 2; ++i) {
      const double a = (start_deg + 180.0 * i) * kDegree;
      p.vertices.push_back({cx + round_nm(r * std::cos(a)), cy + round_nm(r * std::sin(a)), 1.0});
    }
    return p;
  }
  // No piece spans more than a half circle: a sweep of 270 becomes two pieces of 135 with bulge
  // tan 33.75, about 0.668. The 1e-9 stops a rounding error just above 180 from adding a piece,
  // and the minimum of 1 avoids dividing by zero for a sweep of 0.
  const int pieces = std::max(1, static_cast<int>(std::ceil(sweep_deg / 180.0 - 1e-9)));
  const double piece = sweep_deg / pieces;
  const double bulge = std::tan(piece * kDegree / 4.0);
  DxfPath p;
  // One vertex more than there are pieces; the last starts no segment, so its bulge is 0.
  for (int i = 0; i <= pieces; ++i) {
    const double a = (start_deg + piece * i) * kDegree;
    p.vertices.push_back({cx + round_nm(r * std::cos(a)), cy + round_nm(r * std::sin(a)),
                          i < pieces ? bulge : 0.0});
  }
  return p;
}

// The outline is centred on the origin. A size that rounds to nothing gives a path without
// vertices, which callers must expect.
DxfPath aperture_path(const Aperture& a, int64_t unit_nm) {
  const double mm_per_unit = static_cast<double>(unit_nm) / static_cast<double>(kNanometresPerMm);
  // Sizes in nanometres (from plot units or from a physical length).
  const double w = a.x.in_units(mm_per_unit) * static_cast<double>(unit_nm);
  const double h = a.y.in_units(mm_per_unit) * static_cast<double>(unit_nm);
  DxfPath p;
  p.closed = true;
  const int64_t hw = round_nm(w / 2), hh = round_nm(h / 2);
  // Every shape needs a width, but the height is checked only in the shapes that use it.
  if (hw <= 0) return {};
  switch (a.shape) {
    case ApertureShape::Circle:
      return circle_path(0, 0, hw);
    case ApertureShape::Rectangle:
      if (hh <= 0) return {};
      p.vertices = {{-hw, -hh, 0}, {hw, -hh, 0}, {hw, hh, 0}, {-hw, hh, 0}};
      return p;
    case ApertureShape::Obround:
      if (hh <= 0) return {};
      // Equal halves would leave straight sides of length zero.
      if (hw == hh) return circle_path(0, 0, hw);
      if (hw > hh) {
        // Straight along x, round ends of the height's radius.
        const int64_t s = hw - hh;
        // For 300000 by 100000, s is 100000: the straight sides end at x = ±100000 and the half
        // circles of radius 50000 reach ±150000.
        p.vertices = {{-s, -hh, 0}, {s, -hh, 1.0}, {s, hh, 0}, {-s, hh, 1.0}};
      } else {
        const int64_t s = hh - hw;
        p.vertices = {{hw, -s, 0}, {hw, s, 1.0}, {-hw, s, 0}, {-hw, -s, 1.0}};
      }
      return p;
    case ApertureShape::Polygon: {
      const int n = std::clamp(a.vertices, 3, 12);
      for (int i = 0; i < n; ++i) {
        // The corners lie on a circle of diameter w, the first at the rotation angle.
        const double angle = (a.rotation + 360.0 * i / n) * kDegree;
        p.vertices.push_back({round_nm(w / 2 * std::cos(angle)), round_nm(w / 2 * std::sin(angle)), 0});
      }
      return p;
    }
  }
  return {};
}

// The shoelace sum, positive for counterclockwise vertices. Bulges are ignored, so arcs count as
// their chords and a circle of two vertices gives 0.
double twice_area(const DxfPath& path) {
  const std::vector<DxfVertex>& v = path.vertices;
  double sum = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const DxfVertex& a = v[i];
    const DxfVertex& b = v[(i + 1) % v.size()];
    sum += static_cast<double>(a.x) * static_cast<double>(b.y) -
           static_cast<double>(b.x) * static_cast<double>(a.y);
  }
  return sum;
}

}  // namespace mox
