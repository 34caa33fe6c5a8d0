// arc_handler.cpp - the ARC kadr: arcs by centre, radius and two angles.
#include "kadrs/arc_polyline.h"
#include "kadrs/handlers.h"
#include "plot/kadr_types.h"
#include "run/run.h"

namespace mox {

namespace {
constexpr int32_t kGroup = 6;  // x, y, r, carried word, n, k
constexpr int32_t kStart = 4;
constexpr int32_t kEnd = 5;

// The angles follow the drawing, as the points did.
void map_angles(const Transform& t, KadrView& k, int32_t g) {
  int16_t start = k.word(g * kGroup + kStart);
  int16_t end = k.word(g * kGroup + kEnd);
  map_arc_angles(t, start, end);
  k.set_word(g * kGroup + kStart, start);
  k.set_word(g * kGroup + kEnd, end);
}
}  // namespace

void arc_handler(Run& run, KadrView k) {
  list_drawing(run, k);
  const int32_t groups = k.payload_length() / kGroup;
  for (int32_t g = 0; g < groups; ++g) map_angles(run.frame, k, g);
  if (write_as_read(run, k, k.first_point())) return;
  KadrBuilder out = generated_kadr(run);
  out.header(kadr::LINE, k.attr());
  for (int32_t g = 0; g < groups; ++g)
    emit_arc_polyline(run, out, line_handler, k.point(g * 3), k.word(g * kGroup + 2),
                      k.word(g * kGroup + kStart), k.word(g * kGroup + kEnd));
}

}  // namespace mox
