// circ_handler.cpp - the CIRC kadr: circles, handed on as full ARC kadrs.
#include "kadrs/handlers.h"
#include "plot/kadr_types.h"
#include "run/run.h"

namespace mox {

void circ_handler(Run& run, KadrView k) {
  if (listed_and_written_as_read(run, k, k.first_point())) return;
  KadrBuilder out = generated_kadr(run);
  out.header(kadr::ARC, k.attr());
  for (int32_t g = 0; g + 6 <= k.payload_length(); g += 6) {
    out.clear_payload();
    out.push(k.word(g));      // x
    out.push(k.word(g + 1));  // y
    out.push(k.word(g + 2));  // r
    out.push(k.word(g + 3));  // carried into the ARC group
    out.push(0);
    out.push(360);
    emit_kadr(run, arc_handler, out.view());
  }
}

}  // namespace mox
