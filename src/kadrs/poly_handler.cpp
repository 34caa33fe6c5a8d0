// poly_handler.cpp - the POLY kadr, a filled polygon ended by EOPOLY, with
// the vertex-limit report and the -T step check.
#include "kadrs/closed_line.h"
#include "kadrs/handlers.h"
#include "kadrs/kadr_table.h"
#include "geometry/geometry.h"
#include "run/run.h"

namespace mox {

namespace {

void report_vertex_limit(Run& run, const KadrView& k) {
  if (static_cast<uint16_t>(k.payload_length()) <= kShortPolygonWords) return;
  const Point p = report_point(run.frame, k.first_point());
  run.console.print("\r   *** Polyline lenght %d at (%d, %d) ***\n", k.payload_length() / 2, p.x,
                    p.y);
}

void report_short_step(Run& run, int32_t d, Point from, Point to) {
  const Point a = report_point(run.frame, from);
  const Point b = report_point(run.frame, to);
  run.console.print("\r   Poly step %d at (%d %d, %d %d)\n", d, a.x, a.y, b.x, b.y);
}

// Every edge, the closing one included, whose true length is below the step.
void check_steps(Run& run, const KadrView& k) {
  const int32_t s = run.options.poly_step;
  const int32_t n = k.point_count();
  for (int32_t i = 0; i + 1 < n; ++i) {
    const int32_t d = true_manhattan(k.point(i), k.point(i + 1));
    if (d < s) report_short_step(run, d, k.point(i), k.point(i + 1));
  }
  const int32_t d = true_manhattan(k.last_point(), k.first_point());
  if (d < s) report_short_step(run, d, k.last_point(), k.first_point());
}

}  // namespace

void poly_handler(Run& run, KadrView k) {
  report_vertex_limit(run, k);
  list_drawing(run, k);
  if (run.mode() != OutputMode::Plot) {
    emit_closed_line(run, k);
    return;
  }
  if (run.options.poly_step != 0) check_steps(run, k);
  // A polygon that could not be written takes its EOPOLY with it, as one
  // dropped for leaving the window does.
  if (!run.writer.write_kadr(k, false)) run.skip_next_eopoly = 1;
}

}  // namespace mox
