// arc_polyline.h - an arc approximated by a polyline kadr and handed on.
#pragma once

#include <cstdint>

#include "kadrs/handlers.h"

namespace mox {

// Replaces the payload of `out` by the points of the arc of radius r about
// centre from angle a to angle b, at the run's scale, and hands the kadr to
// handler through emit_kadr.  The header of `out` is kept, so a kadr of
// several groups builds each group's polyline over the previous one.
void emit_arc_polyline(Run& run, KadrBuilder& out, KadrHandler handler, Point centre,
                       int16_t r, int32_t a, int32_t b);

}  // namespace mox
