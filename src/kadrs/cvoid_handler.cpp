// cvoid_handler.cpp - the CVOID kadr: circular cut-outs, handed on as PVOID.
#include <vector>

#include "driver/run.h"
#include "kadrs/handlers.h"
#include "plot/dump.h"
#include "plot/kadr_types.h"

namespace mox {

void cvoid_handler(Run& run, KadrView k) {
  if (dump_selected(run, k)) dump_drawing(run, k);
  if (plot_output(run)) {
    run.writer.write_kadr(k, true, k.first_point(), k.first_point());
    return;
  }
  KadrBuilder out = generated_kadr(run);
  out.header(kadr::PVOID, 0);
  std::vector<int16_t> points;
  for (int32_t g = 0; g + 4 <= k.payload_length(); g += 4) {
    points.clear();
    arc_points(points, Point{k.word(g), k.word(g + 1)}, k.word(g + 2), 0, 360,
               run.options.scale_num, run.options.scale_den);
    out.clear_payload();
    for (int16_t w : points) out.push(w);
    emit_kadr(run, pvoid_handler, out.view());
  }
}

}  // namespace mox
