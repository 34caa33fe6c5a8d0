// cvoid_handler.cpp - the CVOID kadr: circular cut-outs, handed on as PVOID.
#include "kadrs/arc_polyline.h"
#include "kadrs/handlers.h"
#include "plot/kadr_types.h"
#include "run/run.h"

namespace mox {

void cvoid_handler(Run& run, KadrView k) {
  if (listed_and_written_as_read(run, k, k.first_point())) return;
  KadrBuilder out = generated_kadr(run);
  out.header(kadr::PVOID, 0);
  for (int32_t g = 0; g + 4 <= k.payload_length(); g += 4)
    emit_arc_polyline(run, out, pvoid_handler, Point{k.word(g), k.word(g + 1)}, k.word(g + 2), 0,
                      360);
}

}  // namespace mox
