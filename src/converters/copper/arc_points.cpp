// arc_points.cpp - chord counts and arc vertices.
#include "converters/copper/arc_points.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mox {

namespace {

// Enough to hold 1 um on a circle of 3.3 m radius, beyond any plotter's
// bed, yet a bound on what one arc may cost: at a huge plot unit the
// tolerance falls to a tick and a circle of thousands of units would
// otherwise take tens of thousands of chords, and a plot of a hundred such
// circles minutes to merge.
constexpr int32_t kMaxChordsPerTurn = 1 << 12;

}  // namespace

int32_t chord_count(double r, double sweep, double tolerance) {
  const double turn = 2 * std::numbers::pi;
  sweep = std::fabs(sweep);
  // A chord of angle a runs r (1 - cos(a / 2)) inside the arc; a circle no
  // wider than the tolerance is a square.
  double angle = std::numbers::pi / 2;
  // Vertices are held to a tick: a finer tolerance would only add points.
  tolerance = std::max(tolerance, 1.0 / kTicksPerUnit);
  if (r > tolerance) angle = std::min(angle, 2 * std::acos(1 - tolerance / r));
  const double chords = std::ceil(sweep / angle - 1e-9);
  const double most = std::ceil(kMaxChordsPerTurn * sweep / turn);
  return static_cast<int32_t>(std::clamp(chords, 1.0, std::max(1.0, most)));
}

void append_arc(CopperPath& out, double cx, double cy, double r, double start, double sweep,
                double tolerance) {
  const int32_t n = chord_count(r, sweep, tolerance);
  for (int32_t i = 0; i <= n; ++i) {
    const double a = start + sweep * i / n;
    out.push_back(tick_point(cx + r * std::cos(a), cy + r * std::sin(a)));
  }
}

CopperPath circle_path(double cx, double cy, double r, double tolerance) {
  const double turn = 2 * std::numbers::pi;
  const int32_t n = std::max(4, chord_count(r, turn, tolerance));
  CopperPath out;
  out.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const double a = turn * i / n;
    out.push_back(tick_point(cx + r * std::cos(a), cy + r * std::sin(a)));
  }
  return out;
}

}  // namespace mox
