// text_handler.cpp - the TEXT kadr.  Its strokes come from the character
// generator; until that service is in place a text is listed and dropped,
// and the run says so once.
#include "driver/run.h"
#include "kadrs/handlers.h"
#include "plot/dump.h"

namespace mox {

void text_handler(Run& run, KadrView k) {
  if (dump_selected(run, k)) dump_text(run, k);
  if (run.warnings.text++ == 0)
    run.console.message(" *** Warning: TEXT kadrs not vectorised, ignored ***\n");
}

}  // namespace mox
