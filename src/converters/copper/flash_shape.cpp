// flash_shape.cpp - circles, rectangles, obrounds and regular polygons.
#include "converters/copper/flash_shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "converters/copper/arc_band.h"
#include "converters/copper/arc_points.h"
#include "converters/copper/copper_pieces.h"

namespace mox {

// Turns an aperture into filled outlines around a flash point. The caller takes the oriented copy
// from turned once per kadr, then passes it to add_flash for each flash point, which appends to
// the caller's list. The two share no state. Circles, and obrounds with equal sides, go to
// add_disc; other shapes are built here point by point or arc by arc and go to add_piece.
FlashShape turned(const FlashShape& shape, uint8_t quarter_turns) {
  FlashShape t = shape;
  const int turns = quarter_turns & 3;
  if (shape.kind == FlashKind::Rectangle || shape.kind == FlashKind::Obround) {
    if (turns & 1) std::swap(t.width, t.height);
  } else if (shape.kind == FlashKind::Polygon) {
    // Rotation 300 with 3 turns gives 570, stored as 210.
    t.rotation = std::fmod(shape.rotation + 90.0 * turns, 360.0);
  }
  return t;
}

void add_flash(CopperPaths& out, const FlashShape& shape, double x, double y,
               double tolerance) {
  const double hw = shape.width / 2, hh = shape.height / 2;
  // Circles and polygons use the width alone, so height is tested only in the cases that read it.
  if (hw <= 0) return;
  switch (shape.kind) {
    case FlashKind::Circle:
      add_disc(out, x, y, hw, tolerance);
      return;
    case FlashKind::Rectangle:
      if (hh <= 0) return;
      add_piece(out, {tick_point(x - hw, y - hh), tick_point(x + hw, y - hh),
                      tick_point(x + hw, y + hh), tick_point(x - hw, y + hh)});
      return;
    case FlashKind::Obround: {
      if (hh <= 0) return;
      const double pi = std::numbers::pi;
      CopperPath p;
      if (hw > hh) {
        // Straight along x, ends of the height's radius.
        const double s = hw - hh;
        // Width 60 and height 20 give s = 20: the caps are centred 20 either side of x, and
        // joining the arc ends makes the straight sides.
        append_arc(p, x + s, y, hh, -pi / 2, pi, tolerance);
        append_arc(p, x - s, y, hh, pi / 2, pi, tolerance);
      } else if (hh > hw) {
        const double s = hh - hw;
        append_arc(p, x, y + s, hw, 0, pi, tolerance);
        append_arc(p, x, y - s, hw, pi, pi, tolerance);
      } else {
        add_disc(out, x, y, hw, tolerance);
        return;
      }
      add_piece(out, std::move(p));
      return;
    }
    case FlashKind::Polygon: {
      const int32_t n = std::clamp(shape.vertices, 3, 12);
      CopperPath p;
      for (int32_t i = 0; i < n; ++i) {
        const double a = (shape.rotation + 360.0 * i / n) * std::numbers::pi / 180;
        p.push_back(tick_point(x + hw * std::cos(a), y + hw * std::sin(a)));
      }
      add_piece(out, std::move(p));
      return;
    }
  }
}

}  // namespace mox
