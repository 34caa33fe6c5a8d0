// kadr_copper.h - what one drawing kadr paints and what it clears.
#pragma once

#include <cstdint>
#include <vector>

#include "base/point.h"
#include "converters/copper/copper_units.h"
#include "converters/copper/flash_shape.h"
#include "plot/kadr.h"

namespace mox {

// The shapes of one kadr, as pieces for the colour's merge.
struct KadrCopper {
  CopperPaths paint;  // LINE, ARC_3, ARC, CIRC, RECT, FREC, POLY, FLSH, TEXT
  CopperPaths clear;  // PVOID, CVOID
  uint32_t flashes_without_aperture = 0;  // points of a FLSH whose aperture is missing
};

// Fills `out` with the copper of a kadr whose payload fits its type's
// length rule; other types (WINDOW, COLOR, EOPOLY, unknown) paint nothing.
// Dashed and dotted lines paint as solid ones: the pattern is a picture's,
// not the board's.  `scratch` is reused for the points of each shape.
void kadr_copper(KadrView k, const CopperSettings& settings, const CopperApertures& apertures,
                 KadrCopper& out, std::vector<Point>& scratch);

// The box (in ticks) that holds all a painting kadr paints, from its
// payload alone; false for a kadr that clears, a text, or a flash of no
// aperture.
bool kadr_reach(KadrView k, const CopperSettings& settings, const CopperApertures& apertures,
                ClipperLib::IntRect& box);

}  // namespace mox
