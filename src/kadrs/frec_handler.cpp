// frec_handler.cpp - the FREC kadr: filled rectangles, in every mode a POLY
// kadr and its EOPOLY.
#include "kadrs/handlers.h"
#include "base/word16.h"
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

void write_plain_frec(Run& run, const KadrView& k) {
  uint8_t poly[4 + 16];
  store_u16(poly, kadr::POLY);
  store_u16(poly + 2, kFilledPolygon);
  uint8_t end[4];
  store_u16(end, kadr::EOPOLY);
  store_u16(end + 2, 0);
  for (int32_t g = 0; g + 4 <= k.payload_length(); g += 4) {
    const int16_t x1 = k.word(g), y1 = k.word(g + 1), x2 = k.word(g + 2), y2 = k.word(g + 3);
    const int16_t words[8] = {x1, y1, x1, y2, x2, y2, x2, y1};
    for (int i = 0; i < 8; ++i) store_s16(poly + 4 + 2 * i, words[i]);
    // As poly_handler: a polygon not written takes the next EOPOLY read.
    if (!run.writer.write_kadr(poly, 8, false)) run.skip_next_eopoly = 1;
    run.writer.write_kadr(end, 0, false);
  }
}

}  // namespace mox
