// copper_reference.cpp - the simple rule, the fill of the model's regions,
// the comparison, and the boards.
#include "support/copper_reference.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "base/word16.h"
#include "platform/stroke_font.h"
#include "plot/kadr.h"
#include "plot/kadr_types.h"
#include "plot/text_settings.h"
#include "plot/text_strokes.h"

namespace mox::test {

namespace {

// Each drawing kadr becomes one or more point tests with a bounding box, and reference_copper
// samples them at pixel centres in board order, so a later shape overwrites an earlier one.
// shapes_of picks the test for each kadr type, sending straight lines, frames and text strokes
// through the same band. raster_regions brings the model's regions to the same kind of raster, and
// compare_away_from_edges then counts where two rasters disagree away from edges. plot_bytes turns
// kadrs into the bytes that paint_board and the text case read back. The boards at the end supply
// the input.
constexpr double kPi = std::numbers::pi;

struct V {
  double x, y;
};
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y}; }
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y}; }
V operator*(V a, double s) { return {a.x * s, a.y * s}; }
double dot(V a, V b) { return a.x * b.x + a.y * b.y; }
double norm(V a) { return std::hypot(a.x, a.y); }
// The vector must not be zero, as the division would give NaN; band_shape drops repeated points so
// that no segment of a band has zero length.
V unit(V a) { return a * (1 / norm(a)); }
// A quarter turn counter-clockwise with y up: (1, 0) becomes (0, 1).
V left(V a) { return {-a.y, a.x}; }

// A shape of the rule: its box, and whether a point lies in it.
struct Shape {
  // True sets the pixels inside the shape, false clears them, which is how a void works.
  bool paint;
  // The box must enclose every point that the test accepts, because pixels beyond it, but for a
  // small slack, are not tried. It may be too large at no cost but time.
  double x0, y0, x1, y1;
  std::function<bool(V)> inside;
};

// The band of a line: every segment's rectangle (half the width beyond
// the ends of an open line), and at every corner the part of both strips
// ahead of the first segment and behind the second (the mitre), cut at
// the chord between the outer corners when the mitre is longer than ten
// widths; a straight turn back gets a square end beyond it.
struct Band {
  std::vector<V> p;
  // The same points as p in whole units, kept so that in_corner can tell a straight run from a
  // turn exactly, without rounding.
  std::vector<Point> ip;
  bool ring = false;
  double h = 0;

  // t is the distance along the segment from a and s the offset across it; before and beyond
  // lengthen the rectangle at its two ends.
  bool in_segment(V q, size_t a, size_t b, double before, double beyond) const {
    const V d = unit(p[b] - p[a]);
    const double t = dot(q - p[a], d), s = dot(q - p[a], left(d));
    return t >= -before && t <= norm(p[b] - p[a]) + beyond && std::fabs(s) <= h;
  }
  bool in_corner(V q, size_t a, size_t b, size_t c) const {
    const V d1 = unit(p[b] - p[a]), d2 = unit(p[c] - p[b]), r = q - p[b];
    // The cross product of the two segments, in 64 bits because coordinate differences can reach
    // 65535 and their products overflow 32 bits. Zero means that the path goes straight on or
    // turns straight back.
    const int64_t cr = (int64_t{ip[b].x} - ip[a].x) * (int64_t{ip[c].y} - ip[b].y) -
                       (int64_t{ip[b].y} - ip[a].y) * (int64_t{ip[c].x} - ip[b].x);
    if (cr == 0) {
      // Going straight on leaves no gap between the two rectangles. Turning back adds a piece half
      // a width long beyond the corner, across the full width.
      if (dot(d1, d2) > 0) return false;
      return std::fabs(dot(r, left(d1))) <= h && dot(r, d1) >= 0 && dot(r, d1) <= h;
    }
    // The mitre is the overlap of both strips; the next test keeps the part past the end of the
    // first segment and before the start of the second.
    if (std::fabs(dot(r, left(d1))) > h || std::fabs(dot(r, left(d2))) > h) return false;
    if (dot(r, d1) < 0 || dot(r, d2) > 0) return false;
    // For unit directions, half the length of their sum is the cosine of half the turn, and the
    // mitre is the width divided by it. With width 14, the fold 600,40 760,40 640,70 gives about
    // 0.122, a mitre of some 8.2 widths, which is kept; the fold 600,100 760,100 620,110 gives
    // about 0.036, or 28 widths, which is cut.
    const double cos_half = norm(d1 + d2) / 2;
    if (cos_half * 10 >= 1) return true;
    // The difference d1 - d2 points out of the corner along its bisector. Both outer corners lie h
    // * cos_half from the vertex in that direction, so this is the chord between them.
    return dot(r, unit(d1 - d2)) <= h * cos_half;
  }
  bool contains(V q) const {
    const size_t n = p.size();
    // A line whose points all coincide has no direction and paints an upright square as wide as
    // the line.
    if (n == 1) return std::fabs(q.x - p[0].x) <= h && std::fabs(q.y - p[0].y) <= h;
    // A ring has no ends: the last point joins the first, and every point, the start included, is
    // a corner.
    if (ring) {
      for (size_t i = 0; i < n; ++i) {
        if (in_segment(q, i, (i + 1) % n, 0, 0)) return true;
        if (in_corner(q, (i + n - 1) % n, i, (i + 1) % n)) return true;
      }
      return false;
    }
    // Only the first segment is lengthened backwards and only the last one forwards; a line of two
    // points gets both from its single segment.
    for (size_t i = 0; i + 1 < n; ++i)
      if (in_segment(q, i, i + 1, i == 0 ? h : 0, i + 2 == n ? h : 0)) return true;
    for (size_t i = 1; i + 1 < n; ++i)
      if (in_corner(q, i - 1, i, i + 1)) return true;
    return false;
  }
};

// Repeated neighbours are dropped first, since a segment of no length has no direction to build a
// band on. An empty list gives a shape that contains nothing.
Shape band_shape(const std::vector<Point>& points, double width) {
  auto band = std::make_shared<Band>();
  band->h = width / 2;
  for (Point q : points)
    if (band->ip.empty() || q != band->ip.back()) band->ip.push_back(q);
  // A ring: back at the start round three distinct points at least.
  if (points.size() >= 4 && points.front() == points.back()) {
    // Counting distinct points keeps a path that only runs to and fro between two points open,
    // with square ends. A frame of no height is such a path: five points, but two distinct ones.
    std::vector<Point> distinct;
    for (Point q : points)
      if (std::find(distinct.begin(), distinct.end(), q) == distinct.end()) distinct.push_back(q);
    band->ring = distinct.size() >= 3;
  }
  // contains wraps round from the last point to the first, so keeping the closing point would add
  // a segment of zero length.
  if (band->ring) band->ip.pop_back();
  for (Point q : band->ip) band->p.push_back({double(q.x), double(q.y)});
  // The box starts inside out so that the first point sets it; with no points it stays so and the
  // pixel loops visit nothing.
  Shape s{true, 1e9, 1e9, -1e9, -1e9, nullptr};
  // The tip of the longest mitre is five widths from its vertex, so for width 20 it reaches 100
  // units and the box allows 220.
  const double reach = 11 * width;  // a mitre is at most ten widths long
  for (V q : band->p) {
    s.x0 = std::min(s.x0, q.x - reach);
    s.y0 = std::min(s.y0, q.y - reach);
    s.x1 = std::max(s.x1, q.x + reach);
    s.y1 = std::max(s.y1, q.y + reach);
  }
  // The test holds a share of the band, which therefore lives as long as any copy of the shape.
  s.inside = [band](V q) { return band->contains(q); };
  return s;
}

// The band of an arc: on the radial line through the point, within half
// the width of the arc (on either side of the centre), plus the square ends.
Shape arc_shape(V c, double r, double start, double sweep, double width) {
  const double h = width / 2;
  // The small tolerance lets a sweep that rounding left just short of a full turn still count as a
  // ring, which has no end squares.
  const bool ring = sweep >= 2 * kPi - 1e-9;
  // Measures the angle counter-clockwise from the start, brought into 0 to a full turn. With start
  // 300 and sweep 120 degrees, the angle 10 gives -290, then 70, and is within.
  auto within = [=](double angle) {
    if (ring) return true;
    double a = std::fmod(angle - start, 2 * kPi);
    if (a < 0) a += 2 * kPi;
    return a <= sweep;
  };
  // The square lies past the end, away from the arc: along is -1 at the start and 1 at the end,
  // turning the tangent outwards each time.
  auto end_square = [=](V q, double a, double along) {
    const V u{std::cos(a), std::sin(a)}, t = left(u) * along;
    const V e = c + u * r;
    const double across = dot(q - e, u), out = dot(q - e, t);
    return std::fabs(across) <= h && out >= 0 && out <= h;
  };
  // A corner of an end square reaches at most r plus about 1.41 half widths along either axis, so
  // r plus the whole width encloses it.
  Shape s{true, c.x - r - width, c.y - r - width, c.x + r + width, c.y + r + width, nullptr};
  s.inside = [=](V q) {
    const V d = q - c;
    const double dist = norm(d), phi = std::atan2(d.y, d.x);
    if (within(phi) && std::fabs(dist - r) <= h) return true;
    // When half the width exceeds the radius, the band runs through the centre and out on the
    // other side. With radius 10 and width 40 it goes on for 10 units beyond the centre, where the
    // arc's own angle is half a turn away.
    if (within(phi + kPi) && dist + r <= h) return true;
    if (ring) return false;
    return end_square(q, start, -1) || end_square(q, start + sweep, 1);
  };
  return s;
}

Shape disc_shape(V c, double r, bool paint) {
  return {paint, c.x - r, c.y - r, c.x + r, c.y + r, [=](V q) { return norm(q - c) <= r; }};
}

// Inside by the non-zero winding rule.
Shape polygon_shape(std::vector<V> p, bool paint) {
  Shape s{paint, 1e9, 1e9, -1e9, -1e9, nullptr};
  for (V q : p) {
    s.x0 = std::min(s.x0, q.x);
    s.y0 = std::min(s.y0, q.y);
    s.x1 = std::max(s.x1, q.x);
    s.y1 = std::max(s.y1, q.y);
  }
  s.inside = [p](V q) {
    // Each edge counts the end on one side of its y range only, so a vertex level with the point
    // is not counted twice, and level edges are not counted at all. Upward edges with the point on
    // their left add one and downward edges with it on their right take one off. The last point
    // joins the first.
    int winding = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      const V a = p[i], b = p[(i + 1) % p.size()];
      const double side = (b.x - a.x) * (q.y - a.y) - (q.x - a.x) * (b.y - a.y);
      if (a.y <= q.y && b.y > q.y && side > 0) ++winding;
      if (a.y > q.y && b.y <= q.y && side < 0) --winding;
    }
    return winding != 0;
  };
  return s;
}

Shape flash_shape(const FlashShape& a, uint8_t orientation, V c) {
  double w = a.width, hgt = a.height, rot = a.rotation;
  const int turns = orientation & 3;
  // An odd number of quarter turns swaps the sides of a box or an obround, while a half turn
  // changes nothing. A polygon adds the turns to its own rotation, and a circle needs neither.
  if ((a.kind == FlashKind::Rectangle || a.kind == FlashKind::Obround) && (turns & 1))
    std::swap(w, hgt);
  if (a.kind == FlashKind::Polygon) rot += 90.0 * turns;
  // This is twice the half size that the shape needs, so the box also holds a polygon at any
  // rotation.
  const double reach = std::max(w, hgt);
  Shape s{true, c.x - reach, c.y - reach, c.x + reach, c.y + reach, nullptr};
  switch (a.kind) {
    case FlashKind::Circle:
      s.inside = [=](V q) { return norm(q - c) <= w / 2; };
      break;
    case FlashKind::Rectangle:
      s.inside = [=](V q) { return std::fabs(q.x - c.x) <= w / 2 && std::fabs(q.y - c.y) <= hgt / 2; };
      break;
    case FlashKind::Obround:
      // Within the short half-size of the segment along the long side.
      s.inside = [=](V q) {
        const V d = q - c;
        // For 50 by 24 the middle segment runs 13 units each way and the round ends have radius
        // 12, which makes 25 from centre to tip. Equal sides give a segment of no length, a
        // circle.
        if (w >= hgt) {
          const double k = std::clamp(d.x, -(w - hgt) / 2, (w - hgt) / 2);
          return norm({d.x - k, d.y}) <= hgt / 2;
        }
        const double k = std::clamp(d.y, -(hgt - w) / 2, (hgt - w) / 2);
        return norm({d.x, d.y - k}) <= w / 2;
      };
      break;
    case FlashKind::Polygon: {
      const int n = a.vertices;
      // The width is the diameter through the vertices, so the sides lie nearer the centre: for 36
      // and six vertices at 18 * cos 30, about 15.6.
      const double apothem = w / 2 * std::cos(kPi / n);
      s.inside = [=](V q) {
        for (int i = 0; i < n; ++i) {
          // The point must lie on the inner side of every edge. Vertices start at rot, so the
          // first edge faces half a step further: 45 degrees for six vertices turned by 15.
          const double mid = (rot + 360.0 * (i + 0.5) / n) * kPi / 180;
          if (dot(q - c, {std::cos(mid), std::sin(mid)}) > apothem) return false;
        }
        return true;
      };
      break;
    }
  }
  return s;
}

// The caller makes sure that words i and i + 1 exist; neither is checked.
V pt(const TestKadr& k, size_t i) { return {double(k.words[i]), double(k.words[i + 1])}; }

std::vector<Point> points(const TestKadr& k, size_t from, size_t count) {
  std::vector<Point> out;
  for (size_t i = from; i < from + 2 * count; i += 2) out.push_back({k.words[i], k.words[i + 1]});
  return out;
}

std::vector<V> vpoints(const TestKadr& k) {
  std::vector<V> out;
  // A last word without a partner is left out.
  for (size_t i = 0; i + 1 < k.words.size(); i += 2) out.push_back(pt(k, i));
  return out;
}

// The shapes of one kadr, in the order they are drawn.
void shapes_of(const TestKadr& k, const CopperApertures& apertures, double hairline,
               std::vector<Shape>& out) {
  // The high byte of the attribute is a width for lines and arcs but the orientation for a flash,
  // whose low byte is the aperture number.
  const uint8_t t = static_cast<uint8_t>(k.attr), w8 = static_cast<uint8_t>(k.attr >> 8);
  const double w = w8 ? w8 : hairline;
  const size_t n = k.words.size();
  switch (k.type) {
    case kadr::LINE: out.push_back(band_shape(points(k, 0, n / 2), w)); break;
    case kadr::POLY: out.push_back(polygon_shape(vpoints(k), true)); break;
    case kadr::PVOID: out.push_back(polygon_shape(vpoints(k), false)); break;
    case kadr::FREC:
      // Any two opposite corners will do, since the winding rule accepts both directions round the
      // box. An incomplete group at the end is skipped, here and in the cases below.
      for (size_t g = 0; g + 4 <= n; g += 4) {
        const V a = pt(k, g), b = pt(k, g + 2);
        out.push_back(polygon_shape({a, {a.x, b.y}, b, {b.x, a.y}}, true));
      }
      break;
    case kadr::RECT:
      for (size_t g = 0; g + 4 <= n; g += 4) {
        const Point a{k.words[g], k.words[g + 1]}, b{k.words[g + 2], k.words[g + 3]};
        // Coming back to the first corner makes the frame a ring, so all four corners are mitred.
        out.push_back(band_shape({a, {a.x, b.y}, b, {b.x, a.y}, a}, w));
      }
      break;
    case kadr::CIRC:
      for (size_t g = 0; g + 6 <= n; g += 6)
        out.push_back(arc_shape(pt(k, g), std::abs(k.words[g + 2]), 0, 2 * kPi, w));
      break;
    case kadr::CVOID:
      for (size_t g = 0; g + 4 <= n; g += 4)
        out.push_back(disc_shape(pt(k, g), std::abs(k.words[g + 2]), false));
      break;
    case kadr::ARC:
      for (size_t g = 0; g + 6 <= n; g += 6) {
        double r = k.words[g + 2], a = k.words[g + 4], b = k.words[g + 5];
        // An end not past the start goes on into the next turn, so 45 to 45 becomes 45 to 405, a
        // full ring.
        if (b <= a) b += 360;
        // A negative radius puts each point opposite its angle: radius -20 from 0 to 120 is drawn
        // as radius 20 from 180 to 300.
        if (r < 0) r = -r, a += 180, b += 180;
        out.push_back(arc_shape(pt(k, g), r, a * kPi / 180, (b - a) * kPi / 180, w));
      }
      break;
    case kadr::ARC_3:
      for (size_t g = 0; g + 6 <= n; g += 6) {
        // The first point is the centre, and the start point sets the radius; the end point gives
        // only a direction. For 260,480 300,450 300,510 the radius is 50 and the sweep about 73.7
        // degrees. Equal start and end directions give a full circle.
        const V c = pt(k, g), s = pt(k, g + 2) - c, e = pt(k, g + 4) - c;
        const double a = std::atan2(s.y, s.x);
        double b = std::atan2(e.y, e.x);
        if (b <= a) b += 2 * kPi;
        out.push_back(arc_shape(c, norm(s), a, b - a, w));
      }
      break;
    case kadr::FLSH:
      // A flash of an aperture number without a shape paints nothing.
      if (apertures[t])
        for (size_t i = 0; i + 1 < n; i += 2)
          out.push_back(flash_shape(*apertures[t], w8 & 3, pt(k, i)));
      break;
    case kadr::TEXT: {
      // The text goes through the plot's own reader and stroke tracer, so only the bands of its
      // strokes are judged by the simple rule. They take the hairline width, not the one from the
      // attribute.
      KadrBuffer buf;
      const std::vector<uint8_t> bytes = plot_bytes({k});
      buf.reserve(bytes.size());
      std::copy(bytes.begin(), bytes.end(), buf.data());
      trace_text(read_text_kadr(KadrView(buf, 0, static_cast<int32_t>(n))), TextSettings{},
                 builtin_stroke_font(),
                 [&](const std::vector<Point>& stroke) { out.push_back(band_shape(stroke, hairline)); });
      break;
    }
    // Colour, window and end-of-polygon kadrs paint nothing themselves.
    default: break;
  }
}

}  // namespace

std::vector<uint8_t> plot_bytes(const Board& board) {
  std::vector<uint8_t> out;
  // Writes the low byte first whatever the byte order of the machine; -20 is 0xFFEC and goes out
  // as EC FF.
  auto word = [&out](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  for (const TestKadr& k : board) {
    word(k.type);
    word(k.attr);
    for (int16_t v : k.words) word(static_cast<uint16_t>(v));
  }
  return out;
}

void paint_board(CopperPainter& painter, const Board& board) {
  for (const TestKadr& k : board) {
    // Each kadr gets a buffer of its own that lasts only for this call of take.
    KadrBuffer buf;
    const std::vector<uint8_t> bytes = plot_bytes({k});
    buf.reserve(bytes.size());
    std::copy(bytes.begin(), bytes.end(), buf.data());
    painter.take(KadrView(buf, 0, static_cast<int32_t>(k.words.size())));
  }
}

double copper_area(const std::vector<CopperRegion>& regions) {
  double ticks = 0;
  for (const CopperRegion& r : regions) {
    // The area of a path is signed by its direction, so adding a hole takes it off as long as it
    // runs against its outer boundary.
    ticks += ClipperLib::Area(r.outer);
    for (const CopperPath& hole : r.holes) ticks += ClipperLib::Area(hole);
  }
  return ticks / (double(kTicksPerUnit) * kTicksPerUnit);
}

int64_t Raster::count() const { return std::count(px.begin(), px.end(), 1); }

Raster reference_copper(const Board& board, uint8_t colour, const CopperApertures& apertures,
                        double hairline, int32_t width, int32_t height) {
  Raster r(width, height);
  // Kadrs before the first COLOR belong to colour 0.
  uint8_t current = 0;
  std::vector<Shape> shapes;
  for (const TestKadr& k : board) {
    if (k.type == kadr::COLOR) current = static_cast<uint8_t>(k.attr >> 8);
    // Skipping the kadrs of other colours also keeps their voids from clearing this one.
    if (current != colour) continue;
    shapes.clear();
    shapes_of(k, apertures, hairline, shapes);
    for (const Shape& s : shapes) {
      // The box is widened by a pixel against rounding and cut to the raster, which set does not
      // check. A shape wholly off the raster leaves an empty range.
      const int32_t i0 = std::max<int32_t>(0, static_cast<int32_t>(std::floor(s.x0)) - 1);
      const int32_t j0 = std::max<int32_t>(0, static_cast<int32_t>(std::floor(s.y0)) - 1);
      const int32_t i1 = std::min<int32_t>(width - 1, static_cast<int32_t>(std::ceil(s.x1)) + 1);
      const int32_t j1 = std::min<int32_t>(height - 1, static_cast<int32_t>(std::ceil(s.y1)) + 1);
      // Each shape writes over what is there, so a line drawn after a void is copper again; shapes
      // must stay in board order.
      for (int32_t j = j0; j <= j1; ++j)
        for (int32_t i = i0; i <= i1; ++i)
          if (s.inside({i + 0.5, j + 0.5})) r.set(i, j, s.paint ? 1 : 0);
    }
  }
  return r;
}

Raster raster_regions(const std::vector<CopperRegion>& regions, int32_t width, int32_t height) {
  Raster r(width, height);
  std::vector<const CopperPath*> paths;
  for (const CopperRegion& region : regions) {
    paths.push_back(&region.outer);
    for (const CopperPath& hole : region.holes) paths.push_back(&hole);
  }
  std::vector<double> xs;
  for (int32_t j = 0; j < height; ++j) {
    // Paths are in ticks, so the centre of the row is scaled to them rather than the paths to
    // units.
    const double y = (j + 0.5) * kTicksPerUnit;
    xs.clear();
    for (const CopperPath* p : paths)
      for (size_t i = 0; i < p->size(); ++i) {
        const CopperPoint& a = (*p)[i];
        const CopperPoint& b = (*p)[(i + 1) % p->size()];
        const double ay = double(a.Y), by = double(b.Y);
        // Counting only one end of an edge takes a vertex on the row once and passes over level
        // edges, which would divide by zero below. Every closed path thus crosses the row an even
        // number of times.
        if ((ay <= y) == (by <= y)) continue;
        xs.push_back(double(a.X) + (y - ay) * double(b.X - a.X) / (by - ay));
      }
    // Sorted crossings pair up into filled spans: an outer boundary at 0 and 30 with a hole from
    // 10 to 20 fills 0 to 10 and 20 to 30.
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2)
      for (int32_t i = 0; i < width; ++i) {
        const double x = (i + 0.5) * kTicksPerUnit;
        if (x >= xs[k] && x < xs[k + 1]) r.set(i, j, 1);
      }
  }
  return r;
}

// The other raster must be at least as large as the reference, since at does not check its
// indices. Pixels within margin of the border are left out, as their neighbourhood would run off
// the raster.
RasterDiff compare_away_from_edges(const Raster& reference, const Raster& other, int32_t margin) {
  RasterDiff d;
  for (int32_t j = margin; j + margin < reference.height; ++j)
    for (int32_t i = margin; i + margin < reference.width; ++i) {
      const uint8_t v = reference.at(i, j);
      // With margin 2 all 25 pixels of the square must agree, so pixels near an edge, where
      // rounding may fall either way, are not judged.
      bool uniform = true;
      for (int32_t dj = -margin; dj <= margin && uniform; ++dj)
        for (int32_t di = -margin; di <= margin && uniform; ++di)
          uniform = reference.at(i + di, j + dj) == v;
      if (!uniform) continue;
      ++d.compared;
      if (other.at(i, j) == v) continue;
      // Every difference is counted, but only the first eight are described.
      if (++d.differing <= 8)
        d.first += "(" + std::to_string(i) + ", " + std::to_string(j) + "): reference " +
                   std::to_string(v) + "; ";
    }
  return d;
}

// --- the boards --------------------------------------------------------------

namespace {

// Width 10 and type 2 give 0x0A02.
uint16_t line_attr(uint8_t width, uint8_t type) { return static_cast<uint16_t>(width << 8 | type); }

}  // namespace

TestKadr colour_kadr(uint8_t c) { return {kadr::COLOR, static_cast<uint16_t>(c << 8), {}}; }
TestKadr line_kadr(uint8_t w, std::vector<int16_t> xy, uint8_t type) {
  return {kadr::LINE, line_attr(w, type), std::move(xy)};
}
TestKadr window_kadr(int16_t w, int16_t h) { return {kadr::WINDOW, 0, {0, 0, w, h, 0, 1, 0, 0}}; }

// A TEXT kadr: height H, left and bottom justified, orientation o.
TestKadr text_kadr(int16_t x, int16_t y, int32_t height, uint8_t o, const std::string& s) {
  // The height is split into a low part below 128 and a count of 128s: 90 gives 90 and 0, 200
  // would give 72 and 1.
  std::vector<uint8_t> bytes{o, static_cast<uint8_t>(height % 128), static_cast<uint8_t>(height / 128),
                             static_cast<uint8_t>(2 | 4 << 3)};
  bytes.insert(bytes.end(), s.begin(), s.end());
  // The closing zero is added even when the length is already a multiple of four; "Q" makes six
  // bytes with it and is padded to eight.
  bytes.push_back(0);
  while (bytes.size() % 4) bytes.push_back(0);
  TestKadr k{kadr::TEXT, 0, {x, y}};
  // The first byte of each pair goes into the low half, matching plot_bytes, so the plot holds the
  // bytes in the order built here.
  for (size_t i = 0; i < bytes.size(); i += 2)
    k.words.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
  return k;
}

TestKadr flash_kadr(uint8_t aperture, uint8_t orientation, std::vector<int16_t> xy) {
  return {kadr::FLSH, static_cast<uint16_t>(orientation << 8 | aperture), std::move(xy)};
}

namespace {

// Short forms that keep the board lists below readable.
uint16_t attr(uint8_t width) { return static_cast<uint16_t>(width << 8); }
TestKadr colour(uint8_t c) { return colour_kadr(c); }
TestKadr line(uint8_t w, std::vector<int16_t> xy, uint8_t type = 0) { return line_kadr(w, std::move(xy), type); }
TestKadr window(int16_t w, int16_t h) { return window_kadr(w, h); }
TestKadr text(int16_t x, int16_t y, int32_t height, uint8_t o, const std::string& s) {
  return text_kadr(x, y, height, o, s);
}
TestKadr flash(uint8_t aperture, uint8_t orientation, std::vector<int16_t> xy) {
  return flash_kadr(aperture, orientation, std::move(xy));
}

}  // namespace

// One obround is wide and the other tall, so both branches of its test run. A quarter turn changes
// both polygons, so a lost orientation would show.
CopperApertures copper_test_apertures() {
  CopperApertures a;
  a[10] = FlashShape{FlashKind::Circle, 30, 0, 0, 0};
  a[11] = FlashShape{FlashKind::Rectangle, 40, 20, 0, 0};
  a[12] = FlashShape{FlashKind::Obround, 50, 24, 0, 0};
  a[13] = FlashShape{FlashKind::Polygon, 36, 0, 6, 15};
  a[14] = FlashShape{FlashKind::Obround, 20, 44, 0, 0};
  a[15] = FlashShape{FlashKind::Polygon, 40, 0, 3, 0};
  return a;
}

// Each board sets its colour before it draws, as reference_copper would otherwise put the shapes
// in colour 0. The order within a board matters wherever a void and a fill overlap.
std::vector<TestBoard> copper_test_boards() {
  std::vector<TestBoard> boards;
  // Rings, frames, circles, folds, tracks drawn twice, corners, arcs.
  boards.push_back({"lines and arcs",
                    {window(900, 600), colour(1),
                     line(20, {40, 40, 200, 40, 200, 160, 40, 160, 40, 40}),   // a ring
                     {kadr::RECT, attr(16), {240, 40, 400, 160}},               // a frame
                     {kadr::CIRC, attr(20), {500, 100, 50, 0, 0, 0}},           // a circle
                     {kadr::CIRC, attr(24), {580, 150, 8, 0, 0, 0}},            // narrower than wide
                     line(14, {600, 40, 760, 40, 640, 70}),                     // a fold, mitred
                     line(14, {600, 100, 760, 100, 620, 110}),                  // a fold, bevelled
                     line(20, {40, 220, 200, 220, 40, 220}),                    // there and back
                     line(20, {40, 270, 200, 270, 40, 270, 200, 270}),          // three times
                     line(20, {40, 320, 200, 320}), line(20, {200, 320, 40, 320}),  // twice
                     line(18, {240, 200, 400, 200, 400, 300, 300, 380}),        // corners
                     line(12, {430, 360, 430, 360}),                            // a dot
                     line(10, {440, 200, 560, 230}, 2),                         // dashed
                     {kadr::ARC, attr(20), {500, 280, 60, 0, 30, 200}},
                     {kadr::ARC, attr(40), {650, 280, 10, 0, 0, 90}},
                     {kadr::ARC, attr(10), {780, 280, 30, 0, 45, 45}},
                     {kadr::ARC, attr(16), {860, 200, -20, 0, 0, 120}},
                     {kadr::ARC_3, attr(16), {100, 420, 160, 420, 100, 480}},
                     {kadr::ARC_3, attr(12), {260, 480, 300, 450, 300, 510}},
                     {kadr::ARC_3, attr(12), {400, 480, 440, 480, 440, 480}},
                     line(60, {620, 520, 700, 540}),
                     line(0, {720, 420, 880, 580})},
                    900, 600});
  // Fills, voids, flashes, text, and a second colour over the first.
  boards.push_back({"fills, voids, flashes and text",
                    {window(900, 600), colour(1),
                     {kadr::POLY, 0, {100, 40, 160, 200, 20, 100, 180, 100, 40, 200}},  // a star
                     {kadr::EOPOLY, 0, {}},
                     {kadr::POLY, 0, {220, 40, 300, 40, 260, 120}},
                     {kadr::EOPOLY, 0, {}},
                     {kadr::FREC, 0, {320, 40, 420, 140}},
                     {kadr::PVOID, 0, {340, 60, 400, 60, 370, 120}},
                     line(10, {330, 90, 410, 90}),                      // over the void
                     {kadr::FREC, 0, {450, 40, 550, 140}},
                     {kadr::CVOID, 0, {500, 90, 30, 0}},
                     flash(10, 0, {500, 90}),                           // a pad in the hole
                     flash(10, 0, {600, 60, 640, 60}),
                     flash(11, 0, {700, 60}), flash(11, 1, {760, 60}),
                     flash(12, 0, {600, 160}), flash(12, 1, {680, 160}),
                     flash(12, 2, {760, 160}), flash(12, 3, {840, 160}),
                     flash(13, 0, {600, 260}), flash(13, 1, {680, 260}),
                     flash(14, 0, {760, 260}), flash(15, 2, {840, 260}),
                     flash(15, 3, {840, 340}), flash(99, 0, {600, 340}),  // no such aperture
                     text(40, 300, 90, 0, "O0B8"),
                     text(500, 300, 60, 1, "Q"),
                     colour(2),
                     {kadr::FREC, 0, {320, 400, 520, 560}},
                     {kadr::CVOID, 0, {420, 480, 40, 0}},                // clears colour 2 only
                     colour(1),
                     {kadr::FREC, 0, {400, 440, 600, 520}},
                     {kadr::CIRC, attr(16), {700, 480, 50, 0, 0, 0}},
                     {kadr::PVOID, 0, {660, 440, 740, 440, 740, 520, 660, 520}},
                     {kadr::CIRC, attr(10), {700, 480, 20, 0, 0, 0}}},  // drawn after the void
                    900, 600});
  return boards;
}

}  // namespace mox::test
