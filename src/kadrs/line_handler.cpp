// line_handler.cpp - the LINE kadr, the common currency of all geometry:
// the one place that feeds the contour store or writes DXB items.
#include "contour/contour_store.h"
#include "driver/run.h"
#include "kadrs/handlers.h"
#include "plot/dump.h"

namespace mox {

void line_handler(Run& run, KadrView k) {
  if (run.options.contour_mode > 0) {
    collect_line(run, k);
    return;
  }
  if (dump_selected(run, k)) dump_drawing(run, k);
  if (run.options.dxb_output) {
    if (k.t() != 0 && run.warnings.linetype++ == 0)
      run.console.message(" *** Warning:  DOTTED/DASHED linetype converted to SOLID ***\n");
    run.dxb.line(k);
    return;
  }
  // A hairline is drawn back to its start; a wide line ends at its end.
  Point exit = k.w() != 0 ? k.last_point() : k.first_point();
  run.writer.write_kadr(k, true, k.first_point(), exit);
}

}  // namespace mox
