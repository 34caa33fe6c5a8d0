// arc_handler.cpp - the ARC kadr: arcs by centre, radius and two angles.
#include "driver/run.h"
#include "kadrs/arc_polyline.h"
#include "kadrs/handlers.h"
#include "plot/dump.h"
#include "plot/kadr_types.h"

namespace mox {

namespace {
constexpr int32_t kGroup = 6;  // x, y, r, carried word, n, k
constexpr int32_t kStart = 4;
constexpr int32_t kEnd = 5;

// The angles follow the drawing: mirror first, then rotation, as the points did.
void map_angles(const Run& run, KadrView& k, int32_t g) {
  int16_t n = k.word(g * kGroup + kStart);
  int16_t e = k.word(g * kGroup + kEnd);
  if (run.options.mirror_x) {
    int16_t mirrored_start = sub16(180, e);
    e = sub16(180, n);
    n = mirrored_start;
  }
  if (run.options.rotate) {
    n = add16(n, 90);
    e = add16(e, 90);
  }
  k.set_word(g * kGroup + kStart, n);
  k.set_word(g * kGroup + kEnd, e);
}
}  // namespace

void arc_handler(Run& run, KadrView k) {
  if (dump_selected(run, k)) dump_drawing(run, k);
  const int32_t groups = k.payload_length() / kGroup;
  for (int32_t g = 0; g < groups; ++g) map_angles(run, k, g);
  if (plot_output(run)) {
    run.writer.write_kadr(k, true, k.first_point(), k.first_point());
    return;
  }
  KadrBuilder out = generated_kadr(run);
  out.header(kadr::LINE, k.attr());
  for (int32_t g = 0; g < groups; ++g)
    emit_arc_polyline(run, out, line_handler, k.point(g * 3), k.word(g * kGroup + 2),
                      k.word(g * kGroup + kStart), k.word(g * kGroup + kEnd));
}

}  // namespace mox
