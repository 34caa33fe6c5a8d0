// flsh_handler.cpp - the FLSH kadr flashes an aperture at its points.
#include "driver/run.h"
#include "kadrs/handlers.h"
#include "plot/dump.h"

namespace mox {

void flsh_handler(Run& run, KadrView k) {
  if (!plot_output(run)) {
    // Neither DXB nor the outlines have a form for a flash.
    if (run.warnings.flash++ == 0)
      run.console.message(" *** Warning: FLUSH kadrs ignored ***\n");
    return;
  }
  if (dump_selected(run, k)) dump_flsh(run, k);
  if (run.options.rotate) {
    // The orientation, bits 0-1 of the high byte, turns a quarter with the drawing.
    uint16_t attr = k.attr();
    uint16_t turned = static_cast<uint16_t>((((attr >> 8) + 1) & 3) << 8);
    k.set_attr(static_cast<uint16_t>((attr & 0xFCFF) | turned));
  }
  run.writer.write_kadr(k, true, k.first_point(), k.last_point());
}

}  // namespace mox
