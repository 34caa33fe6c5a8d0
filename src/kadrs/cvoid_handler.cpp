// cvoid_handler.cpp - the CVOID kadr: circular cut-outs, handed on as PVOID.
#include "driver/run.h"
#include "kadrs/arc_polyline.h"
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
  for (int32_t g = 0; g + 4 <= k.payload_length(); g += 4)
    emit_arc_polyline(run, out, pvoid_handler, Point{k.word(g), k.word(g + 1)}, k.word(g + 2), 0,
                      360);
}

}  // namespace mox
