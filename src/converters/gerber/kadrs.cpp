// gerber/kadrs.cpp - each drawing kadr's payload turned into Gerber draws,
// arcs, regions and flashes, at the exact size of the plot unit.
#include "converters/gerber/kadrs.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "converters/copper/outline_fill.h"
#include "platform/stroke_font.h"
#include "plot/kadr_types.h"
#include "plot/text_strokes.h"

namespace mox {

namespace {

// Paints kadrs into a layer's writer, choosing by type and reading coordinates from the payload in
// fixed groups of words. Plot points become nanometres by an exact integer product, while points
// computed on arcs or by the fill are rounded. Solid zero-width lines may be held back: they are
// chained into closed outlines, gathered in a batch and filled together at the next flush, which
// has to come before a void, before a change of units and at the end. Strokes and flashes count on
// dark polarity, so whatever clears sets it back.
GerberPoint at_unit(Point p, const GerberUnits& u) {
  return {int64_t{p.x} * u.unit_nm, int64_t{p.y} * u.unit_nm};
}

Point group_point(KadrView k, int32_t group_start, int32_t offset) {
  return {k.word(group_start + offset), k.word(group_start + offset + 1)};
}

// The cosine and sine of whole degrees, exact at the quarter turns so that
// arcs from the axes end on whole units.
void unit_vector(int64_t degrees, double& c, double& s) {
  // The remainder of a negative number is negative in C++, so a turn is added and the remainder
  // taken again: -90 gives 270, which picks entry 3, cosine 0 and sine -1.
  const int64_t d = ((degrees % 360) + 360) % 360;
  if (d % 90 == 0) {
    static constexpr double kC[] = {1, 0, -1, 0}, kS[] = {0, 1, 0, -1};
    c = kC[d / 90];
    s = kS[d / 90];
    return;
  }
  const double r = static_cast<double>(d) * std::numbers::pi / 180.0;
  c = std::cos(r);
  s = std::sin(r);
}

GerberPoint on_circle(GerberPoint centre, double radius_nm, double c, double s) {
  return {centre.x + std::llround(radius_nm * c), centre.y + std::llround(radius_nm * s)};
}

// Whether the points span no area: a region of them paints nothing.
bool flat(const std::vector<Point>& p) {
  for (size_t i = 2; i < p.size(); ++i) {
    // Twice the signed area of the triangle made by the first two points and point i. Coordinates
    // are widened first: two spans of 65535 multiply to about 4.29e9, too much for a signed 32-bit
    // number.
    const int64_t cross = (int64_t{p[1].x} - p[0].x) * (int64_t{p[i].y} - p[0].y) -
                          (int64_t{p[i].x} - p[0].x) * (int64_t{p[1].y} - p[0].y);
    if (cross != 0) return false;
  }
  // All on one line through the first two; if those are equal, look on.
  if (p.size() > 2 && p[0] == p[1]) {
    // With equal first points each product above is zero wherever the others lie, so the test
    // starts again one point later.
    std::vector<Point> rest(p.begin() + 1, p.end());
    return flat(rest);
  }
  return true;
}

// Takes a length in millimetres or in plot units: 20 units of 25000 nm make 500000 nm, half a
// millimetre. It is clamped before rounding, from below so that a zero, negative or NaN length
// still gives a positive size, and from above so that llround stays in range.
std::string length_mm(const ApertureLength& l, int64_t unit_nm) {
  const double nm = l.millimetres ? l.value * 1e6 : l.value * static_cast<double>(unit_nm);
  const double clamped = std::fmin(std::fmax(nm, 1.0), 1e15);
  return gerber_millimetres(std::llround(clamped));
}

// Brings the angle into one turn, then trims the trailing zeros and a bare point: -90 gives "270",
// 22.5 gives "22.5", and 0 gives "0", the text by which aperture_template() knows to leave the
// rotation out.
std::string degrees_text(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0) d += 360.0;
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", d);
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

std::string aperture_template(const Aperture& a, int64_t unit_nm) {
  switch (a.shape) {
    case ApertureShape::Circle:
      return "C," + length_mm(a.x, unit_nm);
    case ApertureShape::Rectangle:
      return "R," + length_mm(a.x, unit_nm) + "X" + length_mm(a.y, unit_nm);
    case ApertureShape::Obround:
      return "O," + length_mm(a.x, unit_nm) + "X" + length_mm(a.y, unit_nm);
    case ApertureShape::Polygon: {
      std::string t = "P," + length_mm(a.x, unit_nm) + "X" + std::to_string(a.vertices);
      const std::string rotation = degrees_text(a.rotation);
      if (rotation != "0") t += "X" + rotation;
      return t;
    }
  }
  // Reached only by a shape value that no case above names; it is taken as a circle.
  return "C," + length_mm(a.x, unit_nm);
}

// A draw of zero length with a round aperture paints a disc as wide as the line. As in stroke(),
// width 0 means one grid step, whatever the scale of the plot unit.
void GerberLayer::dot(GerberPoint at, uint8_t width, const GerberUnits& u) {
  writer_.select(writer_.circle_aperture(width ? width * u.unit_nm : u.grid_nm));
  writer_.move(at);
  writer_.line_to(at);
}

void GerberLayer::stroke(const std::vector<Point>& points, uint8_t width, const GerberUnits& u) {
  if (points.empty()) return;
  writer_.select(writer_.circle_aperture(width ? width * u.unit_nm : u.grid_nm));
  writer_.move(at_unit(points[0], u));
  // A single point still needs a draw, since a move alone paints nothing.
  if (points.size() == 1) writer_.line_to(at_unit(points[0], u));
  for (size_t i = 1; i < points.size(); ++i) writer_.line_to(at_unit(points[i], u));
}

// A filled polygon closed from its last point back to its first.
void GerberLayer::region(const std::vector<Point>& points, bool dark, const GerberUnits& u) {
  // Tested before anything is written, so a polygon without area leaves no empty region and no
  // changed polarity behind.
  if (points.size() < 3 || flat(points)) return;
  writer_.polarity(dark);
  writer_.begin_region();
  writer_.move(at_unit(points[0], u));
  for (size_t i = 1; i < points.size(); ++i) writer_.line_to(at_unit(points[i], u));
  if (points.back() != points.front()) writer_.line_to(at_unit(points[0], u));
  writer_.end_region();
  // Strokes, dots and flashes do not set the polarity themselves, so it has to be dark again after
  // a clear region.
  writer_.polarity(true);
}

// Gives the run to the chainer and collects the outlines it has closed. Those with an area wait in
// batch_, because they are filled together and one outline may be the hole of another;
// draw_outlines() writes them.
void GerberLayer::outline_run(KadrView k, const GerberUnits& u) {
  points_.clear();
  for (int32_t i = 0; i < k.point_count(); ++i) points_.push_back(k.point(i));
  chainer_.add_run(points_);
  for (Outline& o : chainer_.take_closed()) {
    if (encloses_nothing(o)) {
      stroke(o, 0, u);  // a closed line round no area
    } else {
      batch_.push_back(std::move(o));
    }
  }
}

// The held outlines filled together by the non-zero rule: each island dark,
// then its holes clear, an island in a hole after that hole.
void GerberLayer::draw_outlines(const GerberUnits& u) {
  if (batch_.empty()) return;
  const double per_tick = static_cast<double>(u.unit_nm) / kTicksPerUnit;
  // Writes one contour in nanometres. Points that round onto the one before are merged and a
  // repeated closing point is removed, so the size test counts real corners; with fewer than three
  // it returns before a region is opened.
  auto contour = [&](const CopperPath& path, bool dark) {
    std::vector<GerberPoint> at;
    for (const CopperPoint& p : path) {
      const GerberPoint g{std::llround(static_cast<double>(p.X) * per_tick),
                          std::llround(static_cast<double>(p.Y) * per_tick)};
      if (at.empty() || g != at.back()) at.push_back(g);
    }
    if (at.size() > 1 && at.back() == at.front()) at.pop_back();
    if (at.size() < 3) return;
    writer_.polarity(dark);
    writer_.begin_region();
    writer_.move(at[0]);
    for (size_t i = 1; i < at.size(); ++i) writer_.line_to(at[i]);
    writer_.line_to(at[0]);
    writer_.end_region();
    writer_.polarity(true);
  };
  for (const FilledIsland& island : fill_outlines(batch_)) {
    contour(island.outer, true);
    for (const CopperPath& hole : island.holes) contour(hole, false);
  }
  batch_.clear();
}

// Closed outlines go first. The chains that never closed have no inside to fill, so they are drawn
// as lines one grid step wide.
void GerberLayer::flush(const GerberUnits& u) {
  draw_outlines(u);
  for (const Outline& open : chainer_.take_open()) stroke(open, 0, u);
}

void GerberLayer::arc(Point centre, int16_t radius, int32_t start_deg, int32_t end_deg,
                      uint8_t width, const GerberUnits& u) {
  const GerberPoint c = at_unit(centre, u);
  int64_t a = start_deg, b = end_deg;
  // An end at or below the start gets one more turn: 350 to 10 becomes 350 to 370, a sweep of 20
  // degrees, and equal angles become a full circle.
  if (b <= a) b += 360;
  int64_t r = radius;
  if (r < 0) {  // a negative radius puts the arc on the other side
    r = -r;
    a += 180;
    b += 180;
  }
  const double r_nm = static_cast<double>(r) * static_cast<double>(u.unit_nm);
  double ca, sa, cb, sb;
  // Still not past the start after the added turn, as with 400 to 10, where the end becomes 370.
  if (b <= a) {  // the processor draws a single point, at the end angle
    unit_vector(b, cb, sb);
    dot(on_circle(c, r_nm, cb, sb), width, u);
    return;
  }
  if (r == 0) {
    dot(c, width, u);
    return;
  }
  unit_vector(a, ca, sa);
  const GerberPoint start = on_circle(c, r_nm, ca, sa);
  GerberPoint end = start;  // a turn or more: the full circle
  // A smaller sweep gets its own end point. Otherwise the end stays exactly the start, the same
  // way circle() asks for a full turn.
  if (b - a < 360) {
    unit_vector(b, cb, sb);
    end = on_circle(c, r_nm, cb, sb);
  }
  writer_.select(writer_.circle_aperture(width ? width * u.unit_nm : u.grid_nm));
  writer_.move(start);
  writer_.arc_to(end, c, true);
}

// The radius is the distance of the start point; the end point gives only
// the direction in which the arc ends.  Counter-clockwise; an end in the
// start's own direction is a full circle.
void GerberLayer::arc_3(Point centre, Point start, Point end, uint8_t width,
                        const GerberUnits& u) {
  const int64_t sx = int64_t{start.x} - centre.x, sy = int64_t{start.y} - centre.y;
  int64_t ex = int64_t{end.x} - centre.x, ey = int64_t{end.y} - centre.y;
  const GerberPoint c = at_unit(centre, u);
  if (sx == 0 && sy == 0) {
    dot(c, width, u);
    return;
  }
  if (ex == 0 && ey == 0) ey = 1;  // the zero vector points up, at 90 degrees
  const GerberPoint s = at_unit(start, u);
  GerberPoint e = s;
  // Parallel by the cross product and not opposite by the dot product. The end is then left equal
  // to the start, since a computed one could round to a neighbouring nanometre and give a tiny arc
  // instead of a circle.
  const bool same_way = sx * ey - sy * ex == 0 && sx * ex + sy * ey > 0;
  if (!same_way) {
    const double r_nm = std::hypot(static_cast<double>(sx), static_cast<double>(sy)) *
                        static_cast<double>(u.unit_nm);
    const double len = std::hypot(static_cast<double>(ex), static_cast<double>(ey));
    // The end's direction is scaled to the start's radius: with centre (0,0), start (10,0) and end
    // (0,5) in plot units, the arc ends at (0,10).
    e = on_circle(c, r_nm, static_cast<double>(ex) / len, static_cast<double>(ey) / len);
  }
  writer_.select(writer_.circle_aperture(width ? width * u.unit_nm : u.grid_nm));
  writer_.move(s);
  writer_.arc_to(e, c, true);
}

void GerberLayer::circle(Point centre, int16_t radius, uint8_t width, const GerberUnits& u) {
  const GerberPoint c = at_unit(centre, u);
  // Widened before abs, so that -32768 has a positive counterpart. The sign of the radius makes no
  // difference to a full circle.
  const int64_t r = std::abs(int64_t{radius}) * u.unit_nm;
  if (r == 0) {
    dot(c, width, u);
    return;
  }
  writer_.select(writer_.circle_aperture(width ? width * u.unit_nm : u.grid_nm));
  const GerberPoint start{c.x + r, c.y};
  writer_.move(start);
  writer_.arc_to(start, c, true);
}

// A round void: a clear region of two half circles.
void GerberLayer::clear_circle(Point centre, int16_t radius, const GerberUnits& u) {
  const int64_t r = std::abs(int64_t{radius}) * u.unit_nm;
  if (r == 0) return;
  const GerberPoint c = at_unit(centre, u);
  const GerberPoint east{c.x + r, c.y}, west{c.x - r, c.y};
  writer_.polarity(false);
  writer_.begin_region();
  writer_.move(east);
  writer_.arc_to(west, c, true);
  writer_.arc_to(east, c, true);
  writer_.end_region();
  writer_.polarity(true);
}

void GerberLayer::flash(KadrView k, const GerberUnits& u, const GerberApertures& apertures,
                        GerberLayerNotes& notes) {
  const uint8_t number = k.t();
  const Aperture* a = apertures.table ? apertures.table->find(number) : nullptr;
  if (!a) {
    // With neither a table entry nor a fallback the number goes into the set and the whole kadr
    // paints nothing; the plot reader later turns the set into a fault.
    if (!apertures.fallback) {
      notes.missing_apertures.insert(number);
      return;
    }
    a = apertures.fallback;
  }
  // The low two bits of w are the orientation. The result is a separate aperture, so the table's
  // own entry stays unturned for later flashes.
  const Aperture turned = oriented(*a, static_cast<uint8_t>(k.w() & 0x03));
  writer_.select(writer_.aperture(aperture_template(turned, u.unit_nm)));
  for (int32_t i = 0; i < k.point_count(); ++i) writer_.flash(at_unit(k.point(i), u));
}

// The strokes the processor makes of a text, at the default text settings.
void GerberLayer::text(KadrView k, const GerberUnits& u) {
  const TextKadr t = read_text_kadr(k);
  const TextSettings settings{};
  const uint8_t width = static_cast<uint8_t>(settings.TextLineWidth);
  trace_text(t, settings, builtin_stroke_font(),
             [&](const std::vector<Point>& s) { stroke(s, width, u); });
}

void GerberLayer::draw(KadrView k, const GerberUnits& u, const GerberApertures& apertures,
                       GerberLayerNotes& notes) {
  const int32_t n = k.payload_length();
  const uint16_t type = k.type();
  // Voids cut what came before them, the outlines held back included.
  if (type == kadr::PVOID || type == kadr::CVOID) flush(u);
  switch (type) {
    case kadr::LINE:
      if (k.t() != 0) ++notes.dashed;
      // Only solid lines of width 0 can be runs of an outline. Wider or dashed ones are stroked at
      // once, and so is every line when filling is off.
      if (k.w() == 0 && k.t() == 0 && fill_outlines_) {
        outline_run(k, u);
        break;
      }
      points_.clear();
      for (int32_t i = 0; i < k.point_count(); ++i) points_.push_back(k.point(i));
      stroke(points_, k.w(), u);
      break;
    case kadr::POLY:
    case kadr::PVOID:
      points_.clear();
      for (int32_t i = 0; i < k.point_count(); ++i) points_.push_back(k.point(i));
      region(points_, type == kadr::POLY, u);
      break;
    case kadr::FLSH:
      flash(k, u, apertures, notes);
      break;
    case kadr::ARC_3:
      if (k.t() != 0) ++notes.dashed;
      // Six words a group: centre, start and end. The bound leaves out an incomplete group at the
      // end.
      for (int32_t g = 0; g + 6 <= n; g += 6)
        arc_3(group_point(k, g, 0), group_point(k, g, 2), group_point(k, g, 4), k.w(), u);
      break;
    case kadr::ARC:
      if (k.t() != 0) ++notes.dashed;
      // Words 0 and 1 are the centre, 2 the radius, 4 and 5 the start and end angles in degrees;
      // word 3 is not read.
      for (int32_t g = 0; g + 6 <= n; g += 6)
        arc(group_point(k, g, 0), k.word(g + 2), k.word(g + 4), k.word(g + 5), k.w(), u);
      break;
    case kadr::CIRC:
      if (k.t() != 0) ++notes.dashed;
      // Groups lie six words apart although only the first three are used.
      for (int32_t g = 0; g + 6 <= n; g += 6) circle(group_point(k, g, 0), k.word(g + 2), k.w(), u);
      break;
    case kadr::CVOID:
      for (int32_t g = 0; g + 4 <= n; g += 4) clear_circle(group_point(k, g, 0), k.word(g + 2), u);
      break;
    case kadr::RECT:
      if (k.t() != 0) ++notes.dashed;
      for (int32_t g = 0; g + 4 <= n; g += 4) {
        const Point a = group_point(k, g, 0), b = group_point(k, g, 2);
        // Two opposite corners give the loop. The first is repeated to draw the fourth side, while
        // FREC below leaves its closing edge to region().
        stroke({a, {a.x, b.y}, b, {b.x, a.y}, a}, k.w(), u);
      }
      break;
    case kadr::FREC:
      for (int32_t g = 0; g + 4 <= n; g += 4) {
        const Point a = group_point(k, g, 0), b = group_point(k, g, 2);
        region({a, {a.x, b.y}, b, {b.x, a.y}}, true, u);
      }
      break;
    case kadr::TEXT:
      text(k, u);
      break;
    default:
      break;
  }
}

}  // namespace mox
