// rect_handler.cpp - the RECT kadr: rectangle outlines.
#include "kadrs/handlers.h"
#include "plot/kadr_types.h"
#include "run/run.h"

namespace mox {

void rect_handler(Run& run, KadrView k) {
  if (listed_and_written_as_read(run, k, k.first_point())) return;
  KadrBuilder out = generated_kadr(run);
  out.header(kadr::LINE, k.attr());
  // Four words, two opposite corners, make one rectangle; a payload of 10 words gives two (g = 0
  // and 4) and its last two words are skipped.
  for (int32_t g = 0; g + 4 <= k.payload_length(); g += 4) {
    const int16_t x1 = k.word(g), y1 = k.word(g + 1), x2 = k.word(g + 2), y2 = k.word(g + 3);
    // The one LINE header serves each rectangle; without this clearing, the corners of earlier
    // ones would stay in the outline.
    out.clear_payload();
    for (Point p : {Point{x1, y1}, Point{x1, y2}, Point{x2, y2}, Point{x2, y1}, Point{x1, y1}})
      out.push(p);
    emit_kadr(run, line_handler, out.view());
  }
}

}  // namespace mox
