// arc_polyline.cpp - an arc approximated by a polyline kadr and handed on.
#include "kadrs/arc_polyline.h"

#include "run/run.h"
#include "geometry/geometry.h"

namespace mox {

void emit_arc_polyline(Run& run, KadrBuilder& out, KadrHandler handler, Point centre,
                       int16_t r, int32_t a, int32_t b) {
  out.clear_payload();
  for_each_arc_point(centre, r, a, b, run.options.scale_num, run.options.scale_den,
                     [&out](int16_t x, int16_t y) { out.push_point(x, y); });
  emit_kadr(run, handler, out.view());
}

}  // namespace mox
