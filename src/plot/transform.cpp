// transform.cpp - every point tested against the window, then mirrored,
// rotated and converted in place, so handlers see final coordinates.
//
// This is the inner loop of a pass: the common kadrs (lines, polygons,
// flashes) hold nothing but points, and their words are walked in one
// tight loop over the bytes; the others follow their rule's walk.
#include "plot/transform.h"

#include <utility>

namespace mox {

int16_t convert_units(const Transform& t, int16_t v) {
  if (!t.unit_conversion) return v;
  int32_t value = v;
  // Adding half the divisor rounds positive values; negative ones truncate.
  if (t.window_scale == 1) return wrap16(div_trunc(value * 209 + 2125, 4250));
  return wrap16(div_trunc(value * 209 + 425, 850));
}

namespace {

// The two 16-bit flips about the window's centre lines.
int16_t flip_x(const Window& w, int16_t x) { return wrap16(int32_t{w.xmax} + w.xmin - x); }
int16_t flip_y(const Window& w, int16_t y) { return wrap16(int32_t{w.ymax} + w.ymin - y); }

}  // namespace

Point map_point(const Transform& t, Point p) {
  if (t.mirror_x) p.x = flip_x(t.window, p.x);
  if (t.rotate) p = Point{flip_y(t.window, p.y), p.x};
  return Point{convert_units(t, p.x), convert_units(t, p.y)};
}

Point report_point(const Transform& t, Point p) {
  const Window& w = t.window;
  if (t.rotate) p = Point{p.y, flip_y(w, p.x)};
  if (t.mirror_x) p.x = flip_x(w, p.x);
  return Point{add16(p.x, w.xmin), add16(p.y, w.ymin)};
}

void map_arc_angles(const Transform& t, int16_t& start, int16_t& end) {
  if (t.mirror_x) {
    const int16_t mirrored_start = sub16(180, end);
    end = sub16(180, start);
    start = mirrored_start;
  }
  if (t.rotate) {
    start = add16(start, 90);
    end = add16(end, 90);
  }
}

uint16_t map_flash_attr(const Transform& t, uint16_t attr) {
  if (!t.rotate) return attr;
  const uint16_t turned = static_cast<uint16_t>((((attr >> 8) + 1) & 3) << 8);
  return static_cast<uint16_t>((attr & 0xFCFF) | turned);
}

uint8_t map_text_orientation(const Transform& t, uint8_t orientation) {
  uint8_t o = orientation & 7;
  if (t.mirror_x) o ^= (o & 1) ? 6 : 4;
  if (t.rotate) o = static_cast<uint8_t>((o & 4) + ((o + 1) & 3));
  return o;
}

void map_window_frame(const Transform& t, int16_t frame[4]) {
  if (t.rotate) {
    std::swap(frame[0], frame[1]);
    std::swap(frame[2], frame[3]);
  }
  for (int i = 0; i < 4; ++i) frame[i] = convert_units(t, frame[i]);
}

// --- the kadr check ----------------------------------------------------------

namespace {

bool inside_window(const Window& w, int16_t x, int16_t y) {
  return w.xmin <= x && x <= w.xmax && w.ymin <= y && y <= w.ymax;
}

void map_all_points(const Transform& t, uint8_t* p, int32_t points) {
  // A copy: the byte stores below could alias t, and would make every
  // point load it again.
  const Transform local = t;
  for (uint8_t* end = p + 4 * static_cast<size_t>(points); p != end; p += 4) {
    const Point q = map_point(local, Point{load_s16(p), load_s16(p + 2)});
    store_s16(p, q.x);
    store_s16(p + 2, q.y);
  }
}

// Mirroring reverses a polygon's sense of rotation; reversing its points
// gives it back.
void reverse_points(KadrView k, int32_t count) {
  for (int32_t i = 0, j = count - 1; i < j; ++i, --j) {
    const Point a = k.point(i);
    k.set_point(i, k.point(j));
    k.set_point(j, a);
  }
}

// Any other rule: its walk, each step's points and an odd length word.
bool check_by_walk(const Transform& t, const KadrRule& rule, KadrView k) {
  const int32_t n = k.payload_length();
  auto inside = [&](int32_t i) { return inside_window(t.window, k.word(i), k.word(i + 1)); };
  if (!walk_rule(rule, n, inside, [](int32_t) {})) return false;
  if (!t.moves_points()) return true;
  auto move = [&](int32_t i) {
    const Point p = map_point(t, Point{k.word(i), k.word(i + 1)});
    k.set_word(i, p.x);
    k.set_word(i + 1, p.y);
    return true;
  };
  auto convert_length = [&](int32_t i) { k.set_word(i, convert_units(t, k.word(i))); };
  walk_rule(rule, n, move, convert_length);
  return true;
}

}  // namespace

void map_point_kadr(const Transform& t, const KadrRule& rule, KadrView k) {
  const int32_t points = k.point_count();
  map_all_points(t, k.bytes() + 4, points);
  if (rule.reversed_by_mirror && t.mirror_x) reverse_points(k, points);
}

namespace {

// The walk of check_and_map_points for one set of -M, -R and -V, so the
// loop holds only the steps this pass makes.
template <bool Mirror, bool Rotate, bool Convert>
PointKadr map_points_checked(const Transform& t, const KadrRule& rule, KadrView k) {
  const Window w = t.window;
  const int32_t n = k.payload_length();
  const uint16_t width = uwrap16(static_cast<uint32_t>(w.xmax - w.xmin));
  const uint16_t height = uwrap16(static_cast<uint32_t>(w.ymax - w.ymin));
  const int32_t flip_xs = int32_t{w.xmax} + w.xmin, flip_ys = int32_t{w.ymax} + w.ymin;
  const Transform local = t;  // the stores below could alias t
  bool inside = true, whole = true;
  uint8_t* p = k.bytes() + 4;
  for (uint8_t* end = p + 2 * static_cast<size_t>(n); p != end; p += 4) {
    int16_t x = load_s16(p), y = load_s16(p + 2);
    inside &= uwrap16(static_cast<uint32_t>(x - w.xmin)) <= width &&
              uwrap16(static_cast<uint32_t>(y - w.ymin)) <= height;
    // As map_point: mirrored in x, then rotated, then converted.
    if constexpr (Mirror) x = wrap16(flip_xs - x);
    if constexpr (Rotate) {
      const int16_t turned = wrap16(flip_ys - y);
      y = x;
      x = turned;
    }
    if constexpr (Convert) {
      x = convert_units(local, x);
      y = convert_units(local, y);
    }
    whole &= !is_header_word(static_cast<uint16_t>(x));
    store_s16(p, x);
    store_s16(p + 2, y);
  }
  if (!inside) return PointKadr::Refused;
  if (Mirror && rule.reversed_by_mirror) reverse_points(k, k.point_count());
  return whole ? PointKadr::Kept : PointKadr::KeptTorn;
}

}  // namespace

PointKadr check_and_map_points(const Transform& t, const KadrRule& rule, KadrView k) {
  const int32_t n = k.payload_length();
  if (!t.moves_points())
    return points_inside(t, rule, k.bytes(), n) ? PointKadr::Kept : PointKadr::Refused;
  const Window w = t.window;
  if (n < rule.minimum || n % 2 != 0 || w.xmin > w.xmax || w.ymin > w.ymax)
    return PointKadr::Refused;
  switch ((t.mirror_x ? 4 : 0) | (t.rotate ? 2 : 0) | (t.unit_conversion ? 1 : 0)) {
    case 1: return map_points_checked<false, false, true>(t, rule, k);
    case 2: return map_points_checked<false, true, false>(t, rule, k);
    case 3: return map_points_checked<false, true, true>(t, rule, k);
    case 4: return map_points_checked<true, false, false>(t, rule, k);
    case 5: return map_points_checked<true, false, true>(t, rule, k);
    case 6: return map_points_checked<true, true, false>(t, rule, k);
    default: return map_points_checked<true, true, true>(t, rule, k);
  }
}

bool check_kadr(const Transform& t, const KadrRule& rule, KadrView k) {
  if (is_point_rule(rule)) return check_point_kadr(t, rule, k);
  if (!fits_rule(rule, k.payload_length())) return false;
  return check_by_walk(t, rule, k);
}

}  // namespace mox
