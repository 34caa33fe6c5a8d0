// text_handler.cpp - the TEXT kadr.  Its strokes come from the character
// generator; until that service is in place a text is listed and dropped,
// and the run says so once.
#include "kadrs/handlers.h"
#include "plot/dump.h"
#include "run/run.h"

namespace mox {

void text_handler(Run& run, KadrView k) {
  if (dump_selected(run)) dump_text(run.console, k);
  if (run.warnings.text++ == 0)
    run.console.message(" *** Warning: TEXT kadrs not vectorised, ignored ***\n");
}

}  // namespace mox
