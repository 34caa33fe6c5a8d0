// arc_polyline.cpp - an arc approximated by a polyline kadr and handed on.
#include "kadrs/arc_polyline.h"

#include "run/run.h"
#include "geometry/geometry.h"

namespace mox {

void emit_arc_polyline(Run& run, KadrBuilder& out, KadrHandler handler, Point centre,
                       int16_t r, int32_t a, int32_t b) {
  const int64_t step = arc_step(r, run.options.scale_num, run.options.scale_den);
  // Room for every point at once; the points are stored straight into it.
  uint8_t* to = out.payload_room(2 * arc_point_count(a, b, step));
  uint8_t* const first = to;
  auto put = [&to](int16_t x, int16_t y) {
    store_point(to, x, y);
    to += 4;
  };
  if (const int16_t* offsets = run.circles.find(r))
    walk_arc(centre, a, b, step,
             [offsets](int32_t turn) { return Point{offsets[turn + 90], offsets[turn]}; }, put);
  else
    walk_arc(centre, a, b, step, [r](int32_t turn) { return circle_offset_in_turn(r, turn); },
             put);
  out.set_payload_length(static_cast<int32_t>((to - first) / 2));
  emit_kadr(run, handler, out.view());
}

}  // namespace mox
