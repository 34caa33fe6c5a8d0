// arc_band.cpp - rings, annular sectors and their square ends.
#include "converters/copper/arc_band.h"

#include <cmath>
#include <numbers>

#include "converters/copper/arc_points.h"
#include "converters/copper/copper_pieces.h"

namespace mox {

namespace {

constexpr double kTurn = 2 * std::numbers::pi;

// The sector of radius r from `start` over `sweep`, with its centre.
void sector(CopperPaths& out, double cx, double cy, double r, double start, double sweep,
            double tolerance) {
  CopperPath p{tick_point(cx, cy)};
  append_arc(p, cx, cy, r, start, sweep, tolerance);
  add_piece(out, std::move(p));
}

// The square end at the point of the arc at angle a: the radial band's
// cross-section pushed half the width along `along` (the tangent out of the
// arc).
void square_end(CopperPaths& out, double cx, double cy, double r, double a, double h,
                double along) {
  const double ux = std::cos(a), uy = std::sin(a);
  // The tangent of travel is (-uy, ux); `along` is +1 beyond the end and -1
  // behind the start.
  const double tx = -uy * along * h, ty = ux * along * h;
  const double px = cx + r * ux, py = cy + r * uy;
  add_piece(out, {tick_point(px + h * ux, py + h * uy), tick_point(px + h * ux + tx, py + h * uy + ty),
                  tick_point(px - h * ux + tx, py - h * uy + ty),
                  tick_point(px - h * ux, py - h * uy)});
}

}  // namespace

void add_disc(CopperPaths& out, double cx, double cy, double r, double tolerance) {
  if (r <= 0) return;
  add_piece(out, circle_path(cx, cy, r, tolerance));
}

void add_arc_band(CopperPaths& out, double cx, double cy, double r, double start, double sweep,
                  double width, double tolerance) {
  if (width <= 0 || sweep <= 0) return;
  const double h = width / 2;
  const double turns = sweep / kTurn;
  const bool whole_turns = std::fabs(turns - std::round(turns)) < 1e-12;
  if (sweep >= kTurn - 1e-12) {
    // The ring: the inner circle is its hole.
    if (r > h)
      add_piece_with_hole(out, circle_path(cx, cy, r + h, tolerance),
                          circle_path(cx, cy, r - h, tolerance));
    else
      add_disc(out, cx, cy, r + h, tolerance);
    if (whole_turns) return;
    square_end(out, cx, cy, r, start, h, -1);
    square_end(out, cx, cy, r, start + sweep, h, 1);
    return;
  }
  if (r > h) {
    CopperPath p;
    append_arc(p, cx, cy, r + h, start, sweep, tolerance);
    append_arc(p, cx, cy, r - h, start + sweep, -sweep, tolerance);
    add_piece(out, std::move(p));
  } else {
    // Narrower than the width: the band crosses the centre, and its inner
    // edge sweeps the opposite side.
    sector(out, cx, cy, r + h, start, sweep, tolerance);
    if (h > r) sector(out, cx, cy, h - r, start + std::numbers::pi, sweep, tolerance);
  }
  square_end(out, cx, cy, r, start, h, -1);
  square_end(out, cx, cy, r, start + sweep, h, 1);
}

}  // namespace mox
