// transform.cpp - every point tested against the window, then mirrored,
// rotated and converted in place, so handlers see final coordinates.
#include "plot/transform.h"

#include "driver/run.h"

namespace mox {

int16_t convert_units(const Run& run, int16_t v) {
  if (!run.options.unit_conversion) return v;
  int32_t value = v;
  // Adding half the divisor rounds positive values; negative ones truncate.
  if (run.window_scale == 1) return wrap16(div_trunc(value * 209 + 2125, 4250));
  return wrap16(div_trunc(value * 209 + 425, 850));
}

static bool inside_window(const Window& w, Point p) {
  return w.xmin <= p.x && p.x <= w.xmax && w.ymin <= p.y && p.y <= w.ymax;
}

static Point transform_point(const Run& run, Point p) {
  const Window& w = run.window;
  if (run.options.mirror_x) p.x = wrap16(int32_t{w.xmax} + w.xmin - p.x);
  if (run.options.rotate) p = Point{wrap16(int32_t{w.ymax} + w.ymin - p.y), p.x};
  return Point{convert_units(run, p.x), convert_units(run, p.y)};
}

// Mirroring reverses a polygon's sense of rotation; reversing its points
// gives it back.
static void reverse_points(KadrView k, int32_t count) {
  for (int32_t i = 0, j = count - 1; i < j; ++i, --j) {
    Point a = k.point(i);
    k.set_point(i, k.point(j));
    k.set_point(j, a);
  }
}

static bool reject(const Run& run, KadrView k) {
  if (run.options.dump_level) run.console.print("*** ignore kadr %.4x ***\n", k.type());
  return false;
}

bool check_kadr(Run& run, const KadrRule& rule, KadrView k) {
  const int32_t n = k.payload_length();
  if (!fits_rule(rule, n)) return reject(run, k);
  int32_t walked_points = 0;
  auto test_and_move = [&](int32_t i) {
    Point p{k.word(i), k.word(i + 1)};
    if (!inside_window(run.window, p)) return false;
    p = transform_point(run, p);
    k.set_word(i, p.x);
    k.set_word(i + 1, p.y);
    ++walked_points;
    return true;
  };
  auto convert_length = [&](int32_t i) { k.set_word(i, convert_units(run, k.word(i))); };
  if (!walk_rule(rule, n, test_and_move, convert_length)) return reject(run, k);
  if (rule.reversed_by_mirror && run.options.mirror_x) reverse_points(k, walked_points);
  return true;
}

}  // namespace mox
