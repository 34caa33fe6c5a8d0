// frec_handler.cpp - the FREC kadr: filled rectangles, in every mode a POLY
// kadr and its EOPOLY.
#include "kadrs/handlers.h"
#include "plot/kadr_types.h"
#include "run/run.h"

namespace mox {

namespace {
constexpr uint16_t kFilledPolygon = 1;  // attribute word of the generated POLY
}

void frec_handler(Run& run, KadrView k) {
  list_drawing(run, k);
  for (int32_t g = 0; g + 4 <= k.payload_length(); g += 4) {
    const int16_t x1 = k.word(g), y1 = k.word(g + 1), x2 = k.word(g + 2), y2 = k.word(g + 3);
    KadrBuilder poly = generated_kadr(run);
    poly.header(kadr::POLY, kFilledPolygon);
    for (Point p : {Point{x1, y1}, Point{x1, y2}, Point{x2, y2}, Point{x2, y1}}) poly.push(p);
    emit_kadr(run, poly_handler, poly.view());
    KadrBuilder end = generated_kadr(run);
    end.header(kadr::EOPOLY, 0);
    emit_kadr(run, eopoly_handler, end.view());
  }
}

}  // namespace mox
