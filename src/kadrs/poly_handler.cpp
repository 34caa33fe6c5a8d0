// poly_handler.cpp - the POLY kadr, a filled polygon ended by EOPOLY, with
// the vertex-limit report and the -T step check.
#include "driver/run.h"
#include "kadrs/closed_line.h"
#include "kadrs/handlers.h"
#include "plot/dump.h"

namespace mox {

namespace {

constexpr uint16_t kVertexLimitWords = 200;  // 100 vertices

// A point taken back to the plot file's coordinates and offset by the
// window corner, as the reports give it.
Point report_frame(const Run& run, Point p) {
  const Window& w = run.window;
  if (run.options.rotate) p = Point{p.y, wrap16(int32_t{w.ymax} + w.ymin - p.x)};
  if (run.options.mirror_x) p.x = wrap16(int32_t{w.xmax} + w.xmin - p.x);
  return Point{add16(p.x, w.xmin), add16(p.y, w.ymin)};
}

void report_vertex_limit(Run& run, const KadrView& k) {
  if (static_cast<uint16_t>(k.payload_length()) <= kVertexLimitWords) return;
  Point p = report_frame(run, k.first_point());
  run.console.print("\r   *** Polyline lenght %d at (%d, %d) ***\n", k.payload_length() / 2, p.x,
                    p.y);
}

void report_short_step(Run& run, int32_t d, Point from, Point to) {
  Point a = report_frame(run, from);
  Point b = report_frame(run, to);
  run.console.print("\r   Poly step %d at (%d %d, %d %d)\n", d, a.x, a.y, b.x, b.y);
}

// Every edge, the closing one included, whose true length is below the step.
void check_steps(Run& run, const KadrView& k) {
  const int32_t s = run.options.poly_step;
  const int32_t n = k.point_count();
  for (int32_t i = 0; i + 1 < n; ++i) {
    int32_t d = true_manhattan(k.point(i), k.point(i + 1));
    if (d < s) report_short_step(run, d, k.point(i), k.point(i + 1));
  }
  int32_t d = true_manhattan(k.last_point(), k.first_point());
  if (d < s) report_short_step(run, d, k.last_point(), k.first_point());
}

}  // namespace

void poly_handler(Run& run, KadrView k) {
  report_vertex_limit(run, k);
  if (dump_selected(run, k)) dump_drawing(run, k);
  if (!plot_output(run)) {
    emit_closed_line(run, k);
    return;
  }
  if (run.options.poly_step != 0) check_steps(run, k);
  run.writer.write_kadr(k, false);
}

}  // namespace mox
