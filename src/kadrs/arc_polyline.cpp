// arc_polyline.cpp - an arc approximated by a polyline kadr and handed on.
#include "kadrs/arc_polyline.h"

#include <vector>

#include "run/run.h"
#include "geometry/geometry.h"

namespace mox {

void emit_arc_polyline(Run& run, KadrBuilder& out, KadrHandler handler, Point centre,
                       int16_t r, int32_t a, int32_t b) {
  std::vector<int16_t> points;
  arc_points(points, centre, r, a, b, run.options.scale_num, run.options.scale_den);
  out.clear_payload();
  for (int16_t w : points) out.push(w);
  emit_kadr(run, handler, out.view());
}

}  // namespace mox
