// color_handler.cpp - the COLOR kadr switches the pen; in contour runs it
// first turns the lines of the colour just ended into outlines.
#include "kadrs/contour_flush.h"
#include "kadrs/handlers.h"
#include "plot/dump.h"
#include "run/run.h"

namespace mox {

void color_handler(Run& run, KadrView k) {
  const uint16_t colour = k.w();
  if (dump_selected(run)) dump_color(run.console, k);
  if (run.mode() == OutputMode::Collecting) flush_contours(run);
  run.current_colour = colour;
  if (run.dxb_form())
    run.dxb.new_layer(colour);
  else
    run.writer.write_kadr(k, false);
}

}  // namespace mox
