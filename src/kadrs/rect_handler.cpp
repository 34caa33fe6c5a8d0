// rect_handler.cpp - the RECT kadr: rectangle outlines.
#include "driver/run.h"
#include "kadrs/handlers.h"
#include "plot/dump.h"
#include "plot/kadr_types.h"

namespace mox {

void rect_handler(Run& run, KadrView k) {
  if (dump_selected(run, k)) dump_drawing(run, k);
  if (plot_output(run)) {
    run.writer.write_kadr(k, true, k.first_point(), k.first_point());
    return;
  }
  KadrBuilder out = generated_kadr(run);
  out.header(kadr::LINE, k.attr());
  for (int32_t g = 0; g + 4 <= k.payload_length(); g += 4) {
    int16_t x1 = k.word(g), y1 = k.word(g + 1), x2 = k.word(g + 2), y2 = k.word(g + 3);
    out.clear_payload();
    for (Point p : {Point{x1, y1}, Point{x1, y2}, Point{x2, y2}, Point{x2, y1}, Point{x1, y1}})
      out.push(p);
    emit_kadr(run, line_handler, out.view());
  }
}

}  // namespace mox
