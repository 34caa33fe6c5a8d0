// line_handler.cpp - the LINE kadr, the common currency of all geometry:
// the one place that feeds the contour engine or writes DXB items.
#include "kadrs/handlers.h"
#include "run/run.h"

namespace mox {

void line_handler(Run& run, KadrView k) {
  if (run.mode() == OutputMode::Collecting) {
    run.contours->add_line(k.points(), k.w());
    return;
  }
  list_drawing(run, k);
  if (run.dxb_form()) {
    if (k.t() != 0 && run.warnings.linetype++ == 0)
      run.console.message(" *** Warning:  DOTTED/DASHED linetype converted to SOLID ***\n");
    run.dxb.line(k);
    return;
  }
  // A hairline is drawn back to its start; a wide line ends at its end.
  const Point exit = k.w() != 0 ? k.last_point() : k.first_point();
  run.writer.write_kadr(k, true, k.first_point(), exit);
}

}  // namespace mox
