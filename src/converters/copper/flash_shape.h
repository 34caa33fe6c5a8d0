// flash_shape.h - the copper of a flashed aperture.
//
// The model takes apertures as plain shapes in plot units; the tools fill
// the table from their aperture file at their grid.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "converters/copper/copper_units.h"

namespace mox {

enum class FlashKind : uint8_t { Circle, Rectangle, Obround, Polygon };

struct FlashShape {
  FlashKind kind = FlashKind::Circle;
  double width = 0;     // diameter (circle, polygon), or width
  double height = 0;    // rectangle and obround
  int32_t vertices = 0; // polygon: 3 to 12
  double rotation = 0;  // polygon: degrees counter-clockwise of its first vertex
};

// The apertures by the number a FLSH kadr names; none where the table has
// no entry.
using CopperApertures = std::array<std::optional<FlashShape>, 256>;

// The shape at a flash's orientation (quarter turns counter-clockwise):
// width and height swap on odd turns, a polygon turns 90 degrees a turn.
FlashShape turned(const FlashShape& shape, uint8_t quarter_turns);

// Adds the shape flashed with its centre at (x, y).  An obround is
// rounded along its longer side; a shape of no size paints nothing.
void add_flash(CopperPaths& out, const FlashShape& shape, double x, double y,
               double tolerance);

}  // namespace mox
