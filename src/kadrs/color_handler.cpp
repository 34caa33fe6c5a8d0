// color_handler.cpp - the COLOR kadr switches the pen; in contour runs it
// first turns the lines of the colour just ended into outlines.
#include "contour/contour_store.h"
#include "driver/run.h"
#include "kadrs/handlers.h"
#include "plot/dump.h"

namespace mox {

void color_handler(Run& run, KadrView k) {
  uint16_t colour = k.w();
  if (dump_selected(run, k)) dump_color(run, k);
  if (run.options.contour_mode != 0) flush_contours(run);
  run.current_colour = colour;
  if (run.options.dxb_output)
    run.dxb.new_layer(colour);
  else
    run.writer.write_kadr(k, false);
}

}  // namespace mox
