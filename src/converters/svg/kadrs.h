// svg/kadrs.h - the shapes of each drawing kadr, traced with the program's
// own arc geometry, so a picture shows the points the processor makes.
#pragma once

#include <cstdint>
#include <vector>

#include "converters/svg/shapes.h"
#include "plot/kadr.h"

namespace mox {

// Draws a LINE, POLY, PVOID, ARC_3, ARC, CIRC, CVOID, FREC, RECT, FLSH or
// TEXT kadr whose payload meets the length rule of its type; other types
// draw nothing.  `scratch` is reused for the points of each shape.
void draw_kadr(KadrView k, SvgShapes& shapes, std::vector<int16_t>& scratch);

}  // namespace mox
