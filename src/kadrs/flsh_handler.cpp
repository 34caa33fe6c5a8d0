// flsh_handler.cpp - the FLSH kadr flashes an aperture at its points.
#include "kadrs/handlers.h"
#include "plot/dump.h"
#include "run/run.h"

namespace mox {

void flsh_handler(Run& run, KadrView k) {
  if (run.mode() != OutputMode::Plot) {
    // Neither DXB nor the outlines have a form for a flash.
    if (run.warnings.flash++ == 0) run.console.message(" *** Warning: FLUSH kadrs ignored ***\n");
    return;
  }
  if (dump_selected(run)) dump_flsh(run.console, k);
  k.set_attr(map_flash_attr(run.frame, k.attr()));
  run.writer.write_kadr(k, true, k.first_point(), k.last_point());
}

}  // namespace mox
