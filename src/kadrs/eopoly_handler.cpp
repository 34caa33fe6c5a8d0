// eopoly_handler.cpp - the EOPOLY kadr ends a filled polygon.
#include "kadrs/handlers.h"
#include "plot/dump.h"
#include "run/run.h"

namespace mox {

void eopoly_handler(Run& run, KadrView k) {
  if (dump_selected(run)) dump_eopoly(run.console);
  // In DXB and contour runs the polygon already became a closed LINE kadr.
  if (run.mode() == OutputMode::Plot) run.writer.write_kadr(k, false);
}

}  // namespace mox
