// arc_3_handler.cpp - the ARC_3 kadr: arcs by centre, start and end point.
#include "driver/run.h"
#include "kadrs/arc_polyline.h"
#include "kadrs/handlers.h"
#include "plot/dump.h"
#include "plot/kadr_types.h"

namespace mox {

namespace {
constexpr int32_t kGroup = 6;  // xc, yc, xn, yn, xk, yk
}

void arc_3_handler(Run& run, KadrView k) {
  if (dump_selected(run, k)) dump_drawing(run, k);
  const int32_t groups = k.payload_length() / kGroup;
  if (run.options.mirror_x) {
    // Mirroring reverses the sense of the arc: start and end change places.
    for (int32_t g = 0; g < groups; ++g) {
      Point start = k.point(g * 3 + 1);
      k.set_point(g * 3 + 1, k.point(g * 3 + 2));
      k.set_point(g * 3 + 2, start);
    }
  }
  if (plot_output(run)) {
    run.writer.write_kadr(k, true, k.first_point(), k.first_point());
    return;
  }
  KadrBuilder out = generated_kadr(run);
  out.header(kadr::LINE, k.attr());
  for (int32_t g = 0; g < groups; ++g) {
    Point c = k.point(g * 3);
    Point n = k.point(g * 3 + 1);
    Point e = k.point(g * 3 + 2);
    // The radius is the distance of the start point; the end point only
    // gives the end angle.
    VectorAngle a = vector_angle(sub16(n.x, c.x), sub16(n.y, c.y));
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
