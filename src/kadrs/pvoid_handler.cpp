// pvoid_handler.cpp - the PVOID kadr, a polygon cut out of a filled area.
#include "driver/run.h"
#include "kadrs/closed_line.h"
#include "kadrs/handlers.h"
#include "plot/dump.h"

namespace mox {

void pvoid_handler(Run& run, KadrView k) {
  if (dump_selected(run, k)) dump_drawing(run, k);
  if (plot_output(run)) {
    run.writer.write_kadr(k, true, k.first_point(), k.last_point());
    return;
  }
  emit_closed_line(run, k);
}

}  // namespace mox
