// svg/kadrs.cpp - kadr payloads turned into shapes: strokes for lines, arcs,
// circles and rectangle outlines; polygons for fills; cut-outs for voids.
//
// Arcs and circles are drawn through arc_points at scale 1/1, exactly the
// points the processor gives them when it turns them into LINE kadrs; texts
// through the processor's stroke font and text layout.
#include "converters/svg/kadrs.h"

#include "base/word16.h"
#include "platform/stroke_font.h"
#include "plot/kadr_types.h"
#include "plot/text_strokes.h"

namespace mox {

namespace {

// Words [first, first + count) of the payload.
void copy_words(KadrView k, int32_t first, int32_t count, std::vector<int16_t>& out) {
  out.clear();
  for (int32_t i = 0; i < count; ++i) out.push_back(k.word(first + i));
}

Point group_point(KadrView k, int32_t group_start, int32_t offset) {
  return {k.word(group_start + offset), k.word(group_start + offset + 1)};
}

void draw_arc_3_groups(KadrView k, SvgShapes& shapes, std::vector<int16_t>& xy) {
  for (int32_t g = 0; g + 6 <= k.payload_length(); g += 6) {
    const Point c = group_point(k, g, 0), start = group_point(k, g, 2), end = group_point(k, g, 4);
    // The radius is the distance of the start point; the end point gives
    // only the end angle.
    const VectorAngle a = vector_angle(sub16(start.x, c.x), sub16(start.y, c.y));
    const VectorAngle b = vector_angle(sub16(end.x, c.x), sub16(end.y, c.y));
    xy.clear();
    arc_points(xy, c, a.length, a.angle, b.angle, 1, 1);
    shapes.stroke(xy, k.w(), k.t() != 0);
  }
}

void draw_arc_groups(KadrView k, SvgShapes& shapes, std::vector<int16_t>& xy) {
  for (int32_t g = 0; g + 6 <= k.payload_length(); g += 6) {
    xy.clear();
    arc_points(xy, group_point(k, g, 0), k.word(g + 2), k.word(g + 4), k.word(g + 5), 1, 1);
    shapes.stroke(xy, k.w(), k.t() != 0);
  }
}

// CIRC groups are 6 words, CVOID groups 4; both are full circles.
void draw_circle_groups(KadrView k, int32_t group_words, bool cut_out, SvgShapes& shapes,
                        std::vector<int16_t>& xy) {
  for (int32_t g = 0; g + group_words <= k.payload_length(); g += group_words) {
    xy.clear();
    arc_points(xy, group_point(k, g, 0), k.word(g + 2), 0, 360, 1, 1);
    if (cut_out)
      shapes.cut_out(xy);
    else
      shapes.stroke(xy, k.w(), k.t() != 0);
  }
}

// The closed outline the processor makes of a RECT: five points, the last
// the first again.
void draw_rect_groups(KadrView k, SvgShapes& shapes, std::vector<int16_t>& xy) {
  for (int32_t g = 0; g + 4 <= k.payload_length(); g += 4) {
    const Point a = group_point(k, g, 0), b = group_point(k, g, 2);
    xy.assign({a.x, a.y, a.x, b.y, b.x, b.y, b.x, a.y, a.x, a.y});
    shapes.stroke(xy, k.w(), k.t() != 0);
  }
}

void draw_frec_groups(KadrView k, SvgShapes& shapes) {
  for (int32_t g = 0; g + 4 <= k.payload_length(); g += 4)
    shapes.box(group_point(k, g, 0), group_point(k, g, 2));
}

// The strokes the processor makes of a text, at the default text settings
// and in the plot's own orientation.
void draw_text(KadrView k, SvgShapes& shapes) {
  const TextKadr text = read_text_kadr(k);
  std::vector<std::vector<int16_t>> strokes;
  trace_text(text, TextSettings{}, builtin_stroke_font(),
             [&strokes](const std::vector<Point>& stroke) {
               std::vector<int16_t>& xy = strokes.emplace_back();
               for (Point p : stroke) xy.insert(xy.end(), {p.x, p.y});
             });
  shapes.text(text.string, strokes);
}

}  // namespace

void draw_kadr(KadrView k, SvgShapes& shapes, std::vector<int16_t>& scratch) {
  const int32_t n = k.payload_length();
  switch (k.type()) {
    case kadr::LINE:
      copy_words(k, 0, n, scratch);
      shapes.stroke(scratch, k.w(), k.t() != 0);
      break;
    case kadr::POLY:
      copy_words(k, 0, n, scratch);
      shapes.polygon(scratch);
      break;
    case kadr::PVOID:
      copy_words(k, 0, n, scratch);
      shapes.cut_out(scratch);
      break;
    case kadr::FLSH:
      copy_words(k, 0, n, scratch);
      shapes.flash(k.t(), k.w() & 0x03, scratch);
      break;
    case kadr::ARC_3: draw_arc_3_groups(k, shapes, scratch); break;
    case kadr::ARC: draw_arc_groups(k, shapes, scratch); break;
    case kadr::CIRC: draw_circle_groups(k, 6, false, shapes, scratch); break;
    case kadr::CVOID: draw_circle_groups(k, 4, true, shapes, scratch); break;
    case kadr::RECT: draw_rect_groups(k, shapes, scratch); break;
    case kadr::FREC: draw_frec_groups(k, shapes); break;
    case kadr::TEXT: draw_text(k, shapes); break;
    default: break;
  }
}

}  // namespace mox
