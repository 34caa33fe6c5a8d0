// kadr_copper.cpp - each drawing kadr type turned into copper pieces.
//
// Lines and rectangle outlines are bands (line_band); arcs and circles are
// true arcs at their width (arc_band); polygons and voids are filled as
// drawn; flashes take their aperture, turned by the kadr's orientation;
// texts are the strokes of the plot's own stroke font, zero-width lines.
#include "converters/copper/kadr_copper.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "converters/copper/arc_band.h"
#include "converters/copper/copper_pieces.h"
#include "converters/copper/line_band.h"
#include "platform/stroke_font.h"
#include "plot/kadr_types.h"
#include "plot/text_settings.h"
#include "plot/text_strokes.h"

namespace mox {

namespace {

constexpr double kDegree = std::numbers::pi / 180;

// A zero-width line paints one grid step, but never less than two ticks: the
// two sides of a band, each rounded to a tick, then never touch (where a
// plot's unit is huge, a grid step is less than a tick, and a ring of
// hairline whose sides fall on one another stalls Clipper).
double line_width(uint8_t w, const CopperSettings& s) {
  return w ? w : std::max(s.hairline_units, 2.0 / kTicksPerUnit);
}

Point group_point(KadrView k, int32_t g, int32_t offset) {
  return {k.word(g + offset), k.word(g + offset + 1)};
}

void points_of(KadrView k, std::vector<Point>& out) {
  out.clear();
  for (int32_t i = 0; i < k.point_count(); ++i) out.push_back(k.point(i));
}

CopperPath polygon_of(KadrView k) {
  CopperPath p;
  p.reserve(static_cast<size_t>(k.point_count()));
  for (int32_t i = 0; i < k.point_count(); ++i) {
    const Point q = k.point(i);
    p.push_back(tick_point(q.x, q.y));
  }
  return p;
}

// ARC_3: the radius is the distance of the start point, the end point
// gives only the end angle; an end at the start's angle makes a full turn.
void arc_3(KadrView k, const CopperSettings& s, CopperPaths& out) {
  const double w = line_width(k.w(), s), tol = s.tolerance_units();
  for (int32_t g = 0; g + 6 <= k.payload_length(); g += 6) {
    const Point c = group_point(k, g, 0), a = group_point(k, g, 2), b = group_point(k, g, 4);
    const double ax = a.x - c.x, ay = a.y - c.y, bx = b.x - c.x, by = b.y - c.y;
    const double start = std::atan2(ay, ax);
    double end = std::atan2(by, bx);
    if (end <= start) end += 2 * std::numbers::pi;
    add_arc_band(out, c.x, c.y, std::hypot(ax, ay), start, end - start, w, tol);
  }
}

// ARC: whole-degree angles; an end not beyond the start is one turn
// further, so equal angles draw a full turn.  A negative radius draws the
// points on the far side of the centre.
void arc(KadrView k, const CopperSettings& s, CopperPaths& out) {
  const double w = line_width(k.w(), s), tol = s.tolerance_units();
  for (int32_t g = 0; g + 6 <= k.payload_length(); g += 6) {
    const Point c = group_point(k, g, 0);
    int32_t r = k.word(g + 2), a = k.word(g + 4), b = k.word(g + 5);
    if (b <= a) b += 360;
    if (r < 0) {
      r = -r;
      a += 180;
      b += 180;
    }
    add_arc_band(out, c.x, c.y, r, a * kDegree, (b - a) * kDegree, w, tol);
  }
}

void circles(KadrView k, const CopperSettings& s, CopperPaths& out) {
  const double w = line_width(k.w(), s), tol = s.tolerance_units();
  for (int32_t g = 0; g + 6 <= k.payload_length(); g += 6) {
    const Point c = group_point(k, g, 0);
    add_arc_band(out, c.x, c.y, std::abs(int32_t{k.word(g + 2)}), 0, 2 * std::numbers::pi, w, tol);
  }
}

void round_voids(KadrView k, const CopperSettings& s, CopperPaths& out) {
  for (int32_t g = 0; g + 4 <= k.payload_length(); g += 4) {
    const Point c = group_point(k, g, 0);
    add_disc(out, c.x, c.y, std::abs(int32_t{k.word(g + 2)}), s.tolerance_units());
  }
}

// The closed line of five points the processor makes of a RECT.
void rect_outlines(KadrView k, const CopperSettings& s, CopperPaths& out,
                   std::vector<Point>& xy) {
  for (int32_t g = 0; g + 4 <= k.payload_length(); g += 4) {
    const Point a = group_point(k, g, 0), b = group_point(k, g, 2);
    xy.assign({a, {a.x, b.y}, b, {b.x, a.y}, a});
    add_line_band(out, xy, line_width(k.w(), s));
  }
}

void filled_rects(KadrView k, CopperPaths& out) {
  for (int32_t g = 0; g + 4 <= k.payload_length(); g += 4) {
    const Point a = group_point(k, g, 0), b = group_point(k, g, 2);
    add_piece(out, {tick_point(a.x, a.y), tick_point(a.x, b.y), tick_point(b.x, b.y),
                    tick_point(b.x, a.y)});
  }
}

void flashes(KadrView k, const CopperSettings& s, const CopperApertures& apertures,
             KadrCopper& out) {
  const std::optional<FlashShape>& a = apertures[k.t()];
  if (!a) {
    out.flashes_without_aperture += static_cast<uint32_t>(k.point_count());
    return;
  }
  const FlashShape shape = turned(*a, static_cast<uint8_t>(k.w() & 0x03));
  for (int32_t i = 0; i < k.point_count(); ++i) {
    const Point p = k.point(i);
    add_flash(out.paint, shape, p.x, p.y, s.tolerance_units());
  }
}

// The strokes the processor makes of a text at the default text settings:
// lines of the settings' width, zero, so hairlines.
void text(KadrView k, const CopperSettings& s, CopperPaths& out) {
  const TextSettings settings{};
  const double w = line_width(static_cast<uint8_t>(settings.TextLineWidth), s);
  trace_text(read_text_kadr(k), settings, builtin_stroke_font(),
             [&](const std::vector<Point>& stroke) { add_line_band(out, stroke, w); });
}

}  // namespace

void kadr_copper(KadrView k, const CopperSettings& settings, const CopperApertures& apertures,
                 KadrCopper& out, std::vector<Point>& scratch) {
  switch (k.type()) {
    case kadr::LINE:
      points_of(k, scratch);
      add_line_band(out.paint, scratch, line_width(k.w(), settings));
      break;
    case kadr::POLY: add_polygon(out.paint, polygon_of(k)); break;
    case kadr::PVOID: add_polygon(out.clear, polygon_of(k)); break;
    case kadr::CVOID: round_voids(k, settings, out.clear); break;
    case kadr::ARC_3: arc_3(k, settings, out.paint); break;
    case kadr::ARC: arc(k, settings, out.paint); break;
    case kadr::CIRC: circles(k, settings, out.paint); break;
    case kadr::RECT: rect_outlines(k, settings, out.paint, scratch); break;
    case kadr::FREC: filled_rects(k, out.paint); break;
    case kadr::FLSH: flashes(k, settings, apertures, out); break;
    case kadr::TEXT: text(k, settings, out.paint); break;
    default: break;
  }
}

bool kadr_reach(KadrView k, const CopperSettings& settings, const CopperApertures& apertures,
                ClipperLib::IntRect& box) {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool first = true;
  auto add = [&](double x, double y, double reach) {
    if (first) {
      x0 = x - reach, y0 = y - reach, x1 = x + reach, y1 = y + reach;
      first = false;
      return;
    }
    x0 = std::min(x0, x - reach), y0 = std::min(y0, y - reach);
    x1 = std::max(x1, x + reach), y1 = std::max(y1, y + reach);
  };
  const double w = line_width(k.w(), settings);
  switch (k.type()) {
    case kadr::LINE:
    case kadr::RECT:  // a mitre reaches at most ten widths beyond its corner
      for (int32_t i = 0; i < k.point_count(); ++i) add(k.point(i).x, k.point(i).y, 11 * w + 1);
      break;
    case kadr::POLY:
    case kadr::FREC:
      for (int32_t i = 0; i < k.point_count(); ++i) add(k.point(i).x, k.point(i).y, 1);
      break;
    case kadr::FLSH: {
      const std::optional<FlashShape>& a = apertures[k.t()];
      if (!a) return false;
      const double reach = std::max(a->width, a->height) + 1;
      for (int32_t i = 0; i < k.point_count(); ++i) add(k.point(i).x, k.point(i).y, reach);
      break;
    }
    case kadr::ARC:
    case kadr::CIRC:
    case kadr::ARC_3:
      for (int32_t g = 0; g + 6 <= k.payload_length(); g += 6) {
        const Point c = group_point(k, g, 0);
        double r = std::abs(int32_t{k.word(g + 2)});
        if (k.type() == kadr::ARC_3) {
          const Point a = group_point(k, g, 2);
          r = std::hypot(double(a.x) - c.x, double(a.y) - c.y);
        }
        add(c.x, c.y, r + 2 * w + 1);  // the square ends reach half a width along
      }
      break;
    default: return false;
  }
  if (first) return false;
  box = {to_ticks(x0), to_ticks(y0), to_ticks(x1), to_ticks(y1)};  // top: the smallest y
  return true;
}

}  // namespace mox
