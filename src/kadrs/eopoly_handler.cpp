// eopoly_handler.cpp - the EOPOLY kadr ends a filled polygon.
#include "driver/run.h"
#include "kadrs/handlers.h"
#include "plot/dump.h"

namespace mox {

void eopoly_handler(Run& run, KadrView k) {
  if (dump_selected(run, k)) dump_eopoly(run);
  // In DXB and contour runs the polygon already became a closed LINE kadr.
  if (plot_output(run)) run.writer.write_kadr(k, false);
}

}  // namespace mox
