// arc_3_handler.cpp - the ARC_3 kadr: arcs by centre, start and end point.
#include "geometry/geometry.h"
#include "kadrs/arc_polyline.h"
#include "kadrs/handlers.h"
#include "plot/kadr_types.h"
#include "run/run.h"

namespace mox {

namespace {
constexpr int32_t kGroup = 6;  // xc, yc, xn, yn, xk, yk

void swap_arc_ends(KadrView& k, int32_t groups) {
  for (int32_t g = 0; g < groups; ++g) {
    const Point start = k.point(g * 3 + 1);
    k.set_point(g * 3 + 1, k.point(g * 3 + 2));
    k.set_point(g * 3 + 2, start);
  }
}
}  // namespace

void arc_3_handler(Run& run, KadrView k) {
  list_drawing(run, k);
  const int32_t groups = k.payload_length() / kGroup;
  if (swaps_arc_ends(run.frame)) swap_arc_ends(k, groups);
  if (write_as_read(run, k, k.first_point())) return;
  KadrBuilder out = generated_kadr(run);
  out.header(kadr::LINE, k.attr());
  for (int32_t g = 0; g < groups; ++g) {
    const Point c = k.point(g * 3);
    const Point n = k.point(g * 3 + 1);
    const Point e = k.point(g * 3 + 2);
    // The radius is the distance of the start point; the end point only
    // gives the end angle.
    const VectorAngle a = vector_angle(sub16(n.x, c.x), sub16(n.y, c.y));
    int32_t b = vector_angle(sub16(e.x, c.x), sub16(e.y, c.y)).angle;
    if (b <= a.angle) b += 360;
    // A polyline kadr cannot carry a larger radius; say so once.
    if (a.length_cut && run.warnings.long_radius++ == 0)
      run.console.message(" *** Warning: ARC_3 radius beyond 32767 drawn at 32767 ***\n");
    k.set_word(g * kGroup + 2, a.length);
    emit_arc_polyline(run, out, line_handler, c, a.length, a.angle, b);
  }
}

}  // namespace mox
