// dxf/kadrs.cpp - each kadr's payload turned into DXF entities, read the way
// the processor reads it, in true geometry.
#include "converters/dxf/kadrs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <sstream>

#include "base/run_abort.h"
#include "converters/copper/table_apertures.h"
#include "converters/dxf/shapes.h"
#include "converters/common/tool_command.h"
#include "converters/dxf/units.h"
#include "converters/common/palette.h"
#include "platform/stroke_font.h"
#include "plot/kadr_reader.h"
#include "plot/kadr_rule.h"
#include "plot/kadr_types.h"
#include "plot/text_strokes.h"

namespace mox {

namespace {

std::string numbers_with_noun(const std::bitset<256>& set, const char* noun) {
  return std::string(noun) + (set.count() == 1 ? " " : "s ") + number_list(set);
}

// A boundary of the copper model (in ticks) as a closed DXF path in
// nanometres.
DxfPath closed_path_nm(const CopperPath& p, int64_t unit_nm) {
  const double per_tick = static_cast<double>(unit_nm) / kTicksPerUnit;
  DxfPath out;
  out.closed = true;
  for (const CopperPoint& q : p)
    out.vertices.push_back({std::llround(static_cast<double>(q.X) * per_tick),
                            std::llround(static_cast<double>(q.Y) * per_tick), 0});
  return out;
}

Point group_point(KadrView k, int32_t group_start, int32_t offset) {
  return {k.word(group_start + offset), k.word(group_start + offset + 1)};
}

// An angle of the plot (any 16-bit value) in 0..359.
int32_t normal_degrees(int32_t a) { return ((a % 360) + 360) % 360; }

double degrees_of(int32_t dx, int32_t dy) {
  const double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180.0 /
                   std::numbers::pi;
  return a < 0 ? a + 360.0 : a;
}

}  // namespace

std::string number_list(const std::bitset<256>& numbers) {
  std::string list;
  for (size_t c = 0; c < numbers.size(); ++c) {
    if (!numbers[c]) continue;
    size_t last = c;
    while (last + 1 < numbers.size() && numbers[last + 1]) ++last;
    if (!list.empty()) list += ',';
    list += std::to_string(c);
    if (last == c + 1) list += "," + std::to_string(last);
    if (last > c + 1) list += '-' + std::to_string(last);
    c = last;
  }
  return list;
}

int16_t layer_aci(uint8_t colour) {
  if (colour == 0) return 7;
  const std::string hex = palette_colour(colour);
  const unsigned rgb = static_cast<unsigned>(std::stoul(hex.substr(1), nullptr, 16));
  const double r = (rgb >> 16 & 0xff) / 255.0, g = (rgb >> 8 & 0xff) / 255.0,
               b = (rgb & 0xff) / 255.0;
  const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
  if (hi - lo < 0.15 * hi) return hi > 0.7 ? 7 : (hi > 0.45 ? 9 : 8);
  double hue = 0;
  if (hi == r)
    hue = 60.0 * std::fmod((g - b) / (hi - lo) + 6.0, 6.0);
  else if (hi == g)
    hue = 60.0 * ((b - r) / (hi - lo) + 2.0);
  else
    hue = 60.0 * ((r - g) / (hi - lo) + 4.0);
  // The ACI wheel: 24 hues of 15 degrees from 10 on; the six pure ones
  // also have the numbers 1 to 6 that everyone knows.
  const int step = static_cast<int>(std::lround(hue / 15.0)) % 24;
  static constexpr int16_t kPure[6] = {1, 2, 3, 4, 5, 6};
  if (step % 4 == 0) return kPure[step / 4];
  return static_cast<int16_t>(10 + 10 * step);
}

std::vector<std::string> dxf_warnings(const DxfReport& r, const DxfOptions& options) {
  std::vector<std::string> lines;
  if (r.unknown.count) lines.push_back(skipped_line(r.unknown, "skipped", "of unknown type"));
  if (r.broken.count)
    lines.push_back(skipped_line(r.broken, "skipped", "of a wrong length for the type"));
  if (r.too_long.count) lines.push_back(skipped_line(r.too_long, "skipped", "longer than 32767 words"));
  if (r.outside.count)
    lines.push_back(skipped_line(r.outside, "converted", "with points outside the window") +
                    ", which the processor drops");
  if (r.trailing_bytes)
    lines.push_back("the last " + std::to_string(r.trailing_bytes) +
                    " bytes, less than a whole unit, ignored");
  std::string grid;
  append_mm(grid, options.grid_nm);
  if (r.kadrs > 0 && r.windows.count == 0)
    lines.push_back("no WINDOW kadr: scale word 1 taken, one plot unit is " + grid + " mm");
  if (r.zero_scale.count)
    lines.push_back(skipped_line(r.zero_scale, "found", "of scale word 0") +
                    ": taken as scale word 1, one plot unit " + grid + " mm");
  if (r.no_scale.count)
    lines.push_back(skipped_line(r.no_scale, "found", "too short to hold a scale word") +
                    ": taken as scale word 1");
  if (r.default_apertures.any())
    lines.push_back(numbers_with_noun(r.default_apertures, "aperture") +
                    (options.apertures ? " not in " + options.apertures_name + ":" : "") +
                    " flashed with the default aperture");
  if (r.empty_apertures.any())
    lines.push_back(numbers_with_noun(r.empty_apertures, "aperture") +
                    " too small to draw at this grid: not flashed");
  if (options.colours_chosen) {
    const std::bitset<256> absent = options.colours & ~r.plot_colours;
    if (absent.any())
      lines.push_back(numbers_with_noun(absent, "colour") +
                      " chosen with --colours not in the plot, which draws " +
                      (r.plot_colours.any() ? "in " + numbers_with_noun(r.plot_colours, "colour")
                                            : std::string("nothing")));
  }
  if (r.spool_failed) lines.push_back("the temporary file of the drawing failed");
  return lines;
}

std::string dxf_missing_apertures(const DxfReport& r, const DxfOptions& options) {
  if (r.missing_apertures.none()) return "";
  const std::string which = numbers_with_noun(r.missing_apertures, "aperture");
  if (options.apertures)
    return "flashes of " + which + ", which " + options.apertures_name +
           " does not name (add them, or give --default-aperture SHAPE)";
  return "flashes of " + which +
         " and no aperture table (give --apertures FILE or --default-aperture SHAPE)";
}

DxfConverter::DxfConverter(const DxfOptions& options)
    : options_(options),
      // The copper is held a colour at a time; its entities go to disk early.
      writer_(options.copper ? std::min(options.memory_limit, size_t{4} << 20)
                             : options.memory_limit),
      unit_nm_(options.grid_nm) {}

void DxfConverter::convert(InputFile& input) {
  KadrReader reader;
  reader.restart(input);
  KadrFrame frame;
  while (reader.next(frame)) {
    if (options_.progress) options_.progress->at(frame.position);
    if (frame.too_long()) {
      const uint16_t type = reader.header_word(frame, 0);
      ++report_.kadrs;
      report_.too_long.note(type, frame.position);
      if (!kadr_name(type).empty()) ++report_.known;
      continue;
    }
    take_kadr(reader.view(frame), frame.position);
  }
  end_runs();
  report_.trailing_bytes = static_cast<uint32_t>(input.length() % kUnitBytes);
  draw_copper(input);
}

void DxfConverter::take_kadr(KadrView k, int64_t position) {
  ++report_.kadrs;
  const uint16_t type = k.type();
  if (type == kadr::WINDOW) {
    ++report_.known;
    take_window(k, position);
    return;
  }
  const KadrRule* rule = find_kadr_rule(type);
  if (!rule) {
    report_.unknown.note(type, position);
    return;
  }
  ++report_.known;
  if (!fits_rule(*rule, k.payload_length())) {
    report_.broken.note(type, position);
    return;
  }
  if (type == kadr::COLOR) {
    // The runs of a colour join only among themselves.
    if (k.w() != colour_) end_runs();
    colour_ = k.w();
    return;
  }
  if (type == kadr::EOPOLY) return;
  report_.plot_colours.set(colour_);
  if (!options_.colours[colour_]) return;
  if (window_set_ && outside_window(k)) report_.outside.note(type, position);
  if (options_.copper)
    paint(k);
  else
    draw(k);
}

// The copper's settings are fixed at the first kadr that draws, at the
// plot unit of that moment; the copper keeps it.
void DxfConverter::paint(KadrView k) {
  if (!painting_) {
    painting_ = true;
    copper_settings_.unit_um = static_cast<double>(unit_nm_) / 1000;
    copper_settings_.chord_tolerance_um = static_cast<double>(options_.chord_tolerance_nm) / 1000;
    copper_settings_.hairline_units =
        static_cast<double>(options_.grid_nm) / static_cast<double>(unit_nm_);
    painter_unit_nm_ = unit_nm_;
  }
  if (k.type() == kadr::FLSH) {
    const uint8_t a = k.t();
    const bool in_table = options_.apertures && options_.apertures->find(a);
    if (!in_table && !options_.default_aperture) report_.missing_apertures.set(a);
    if (!in_table && options_.default_aperture) report_.default_apertures.set(a);
  }
  painted_.set(colour_);
}

// Each island: a solid HATCH bounded by its outline and its holes, and
// the outline and holes again as closed polylines, on the colour's layer.
// The colours are painted one at a time, the plot read again for each, so
// only one colour's copper is held.
void DxfConverter::draw_copper(InputFile& input) {
  if (!painting_) return;
  const int64_t unit_nm = painter_unit_nm_;
  auto path = [unit_nm](const CopperPath& p) { return closed_path_nm(p, unit_nm); };
  const ApertureTable none;
  const CopperApertures apertures =
      copper_apertures(options_.apertures ? *options_.apertures : none,
                       options_.default_aperture ? &*options_.default_aperture : nullptr,
                       static_cast<double>(painter_unit_nm_) / 1e6);
  paint_each_colour(input, copper_settings_, apertures, painted_, false,
                    [&](uint8_t c, CopperPainter& painter) {
                      colour_ = c;
                      const std::string& name = layer();
                      // A boundary at a time: a board-sized island of
                      // many holes is never held whole in nanometres.
                      for (const CopperRegion& r : painter.regions(c)) {
                        writer_.begin_hatch(name, 1 + r.holes.size());
                        writer_.hatch_boundary(path(r.outer), true);
                        for (const CopperPath& hole : r.holes)
                          writer_.hatch_boundary(path(hole), false);
                        writer_.end_hatch();
                        writer_.polyline(name, path(r.outer), 0, false);
                        for (const CopperPath& hole : r.holes)
                          writer_.polyline(name, path(hole), 0, false);
                      }
                    });
  painting_ = false;
}

// Words 0..3 frame the window; word 5 is the scale word.  A later WINDOW
// sets a new scale for what follows it, as a DXB file's scale items do.
void DxfConverter::take_window(KadrView k, int64_t position) {
  report_.windows.note(k.type(), position);
  end_runs();
  const int32_t n = k.payload_length();
  if (n >= 4) {
    for (int i = 0; i < 4; ++i) window_[i] = k.word(i);
    window_set_ = true;
  }
  uint16_t scale = 1;
  if (n >= 6) {
    scale = k.uword(5);
    if (scale == 0) {
      report_.zero_scale.note(k.type(), position);
      scale = 1;
    }
  } else {
    report_.no_scale.note(k.type(), position);
  }
  unit_nm_ = options_.grid_nm * scale;
}

bool DxfConverter::outside_window(KadrView k) const {
  const KadrRule& rule = *find_kadr_rule(k.type());
  auto inside = [&](int32_t i) {
    const int16_t x = k.word(i), y = k.word(i + 1);
    return x >= window_[0] && x <= window_[2] && y >= window_[1] && y <= window_[3];
  };
  return !walk_rule(rule, k.payload_length(), inside, [](int32_t) {});
}

const std::string& DxfConverter::layer() {
  std::string& name = layer_names_[colour_];
  if (name.empty()) {
    name = std::to_string(colour_);
    writer_.add_layer(name, layer_aci(colour_));
  }
  return name;
}

// Cut-outs are grey, on a layer of their own beside their colour's.
const std::string& DxfConverter::void_layer() {
  std::string& name = void_names_[colour_];
  if (name.empty()) {
    name = std::to_string(colour_) + "-VOID";
    writer_.add_layer(name, 8);
  }
  return name;
}

DxfPath DxfConverter::path_of(const std::vector<Point>& points, bool closed) const {
  DxfPath p;
  p.closed = closed;
  size_t n = points.size();
  if (closed && n >= 2 && points.front() == points.back()) --n;
  p.vertices.reserve(n);
  for (size_t i = 0; i < n; ++i) p.vertices.push_back(vertex(points[i]));
  return p;
}

void DxfConverter::end_runs() {
  if (runs_.empty()) return;
  const JoinedRuns joined = runs_.finish(options_.fill);
  const std::string& name = layer();
  for (const HairlineRun& run : joined.open)
    writer_.polyline(name, path_of(run.points, false), 0, run.dashed);
  for (const HairlineRun& run : joined.closed)
    writer_.polyline(name, path_of(run.points, true), 0, run.dashed);
  const int64_t unit_nm = unit_nm_;
  auto path = [unit_nm](const CopperPath& p) { return closed_path_nm(p, unit_nm); };
  for (const FilledIsland& island : joined.fills) {
    std::vector<DxfPath> paths{path(island.outer)};
    for (const CopperPath& hole : island.holes) paths.push_back(path(hole));
    std::vector<const DxfPath*> boundaries;
    for (const DxfPath& p : paths) boundaries.push_back(&p);
    writer_.hatch(name, boundaries);
  }
}

void DxfConverter::draw(KadrView k) {
  const int32_t n = k.payload_length();
  switch (k.type()) {
    case kadr::LINE: draw_line(k); break;
    case kadr::POLY:
    case kadr::PVOID:
      points_.clear();
      for (int32_t i = 0; i < n / 2; ++i) points_.push_back(k.point(i));
      draw_filled(points_, k.type() == kadr::POLY ? layer() : void_layer());
      break;
    case kadr::FREC:
      for (int32_t g = 0; g + 4 <= n; g += 4) {
        const Point a = group_point(k, g, 0), b = group_point(k, g, 2);
        points_.assign({a, {a.x, b.y}, b, {b.x, a.y}});
        draw_filled(points_, layer());
      }
      break;
    case kadr::RECT:
      for (int32_t g = 0; g + 4 <= n; g += 4) {
        const Point a = group_point(k, g, 0), b = group_point(k, g, 2);
        points_.assign({a, {a.x, b.y}, b, {b.x, a.y}});
        writer_.polyline(layer(), path_of(points_, true), nm(k.w()), k.t() != 0);
      }
      break;
    case kadr::ARC: draw_arcs(k); break;
    case kadr::ARC_3: draw_arc_3s(k); break;
    case kadr::CIRC: draw_circles(k, 6, false); break;
    case kadr::CVOID: draw_circles(k, 4, true); break;
    case kadr::TEXT: draw_text(k); break;
    case kadr::FLSH: draw_flashes(k); break;
    default: break;
  }
}

// A hairline joins the runs of its colour; a wide line is a polyline of its
// width, closed when it ends where it began.
void DxfConverter::draw_line(KadrView k) {
  points_.clear();
  for (int32_t i = 0; i < k.point_count(); ++i) points_.push_back(k.point(i));
  if (k.w() == 0) {
    runs_.add(points_, k.t() != 0);
    return;
  }
  const bool closed = points_.size() >= 3 && points_.front() == points_.back();
  writer_.polyline(layer(), path_of(points_, closed), nm(k.w()), k.t() != 0);
}

// A polygon closes from its last vertex to its first; one that encloses no
// area is drawn but not filled.
void DxfConverter::draw_filled(const std::vector<Point>& points, const std::string& name) {
  const DxfPath outline = path_of(points, true);
  writer_.polyline(name, outline, 0, false);
  std::vector<Point> ring(points);
  if (ring.front() != ring.back()) ring.push_back(ring.front());
  int64_t area = 0;
  for (size_t i = 0; i + 1 < ring.size(); ++i)
    area += int64_t{ring[i].x} * ring[i + 1].y - int64_t{ring[i + 1].x} * ring[i].y;
  if (area != 0) writer_.hatch(name, {&outline});
}

void DxfConverter::draw_dot(Point p, uint8_t w) {
  DxfPath dot;
  dot.vertices = {vertex(p), vertex(p)};
  writer_.polyline(layer(), dot, nm(w), false);
}

// Hairline arcs and circles are ARC and CIRCLE entities; wide ones are
// bulged polylines of their width, CIRCLE and ARC having none.
void DxfConverter::draw_curve(Point centre, int64_t r, double start, double sweep, uint8_t w,
                              bool dashed) {
  if (r == 0 || sweep <= 0) {
    draw_dot(centre, w);
    return;
  }
  const int64_t cx = nm(centre.x), cy = nm(centre.y);
  if (w == 0) {
    if (sweep >= 360)
      writer_.circle(layer(), cx, cy, r, dashed);
    else
      writer_.arc(layer(), cx, cy, r, start, std::fmod(start + sweep, 360.0), dashed);
    return;
  }
  writer_.polyline(layer(), arc_path(cx, cy, r, start, sweep), nm(w), dashed);
}

// An end angle not beyond the start is taken a turn further, so equal
// angles are a full circle; a negative radius puts the arc on the far
// side of its centre, where the processor's points lie.
void DxfConverter::draw_arcs(KadrView k) {
  for (int32_t g = 0; g + 6 <= k.payload_length(); g += 6) {
    const int32_t n = k.word(g + 4);
    int32_t e = k.word(g + 5);
    if (e <= n) e += 360;
    const int32_t r = k.word(g + 2);
    const int32_t start = normal_degrees(n + (r < 0 ? 180 : 0));
    draw_curve(group_point(k, g, 0), nm(r < 0 ? -r : r), start, std::min(e - n, 360), k.w(),
               k.t() != 0);
  }
}

// The radius is the distance of the start point; the end point gives only
// the end angle.  A zero end vector points along +y, as the processor's
// angle of it does.
void DxfConverter::draw_arc_3s(KadrView k) {
  for (int32_t g = 0; g + 6 <= k.payload_length(); g += 6) {
    const Point c = group_point(k, g, 0), s = group_point(k, g, 2), e = group_point(k, g, 4);
    const int32_t sx = int32_t{s.x} - c.x, sy = int32_t{s.y} - c.y;
    const int32_t ex = int32_t{e.x} - c.x, ey = int32_t{e.y} - c.y;
    const double r = std::hypot(static_cast<double>(sx), static_cast<double>(sy)) *
                     static_cast<double>(unit_nm_);
    const double a = degrees_of(sx, sy);
    const double b = (ex == 0 && ey == 0) ? 90.0 : degrees_of(ex, ey);
    double sweep = b - a;
    if (sweep <= 1e-9) sweep += 360.0;
    draw_curve(c, static_cast<int64_t>(std::llround(r)), a, sweep, k.w(), k.t() != 0);
  }
}

// CIRC groups are 6 words, CVOID groups 4; a cut-out circle is a filled
// disc on the void layer.
void DxfConverter::draw_circles(KadrView k, int32_t group_words, bool cut_out) {
  for (int32_t g = 0; g + group_words <= k.payload_length(); g += group_words) {
    const Point c = group_point(k, g, 0);
    const int32_t r = k.word(g + 2);
    const int64_t radius = nm(r < 0 ? -r : r);
    if (!cut_out) {
      draw_curve(c, radius, 0, 360, k.w(), k.t() != 0);
    } else if (radius > 0) {
      const DxfPath disc = circle_path(nm(c.x), nm(c.y), radius);
      writer_.polyline(void_layer(), disc, 0, false);
      writer_.hatch(void_layer(), {&disc});
    }
  }
}

// The strokes the processor makes of a text, at the default text settings.
void DxfConverter::draw_text(KadrView k) {
  const TextKadr text = read_text_kadr(k);
  const TextSettings settings{};
  const int64_t width = nm(settings.TextLineWidth & 0xFF);
  trace_text(text, settings, builtin_stroke_font(), [&](const std::vector<Point>& stroke) {
    DxfPath p = path_of(stroke, false);
    if (p.vertices.size() == 1) p.vertices.push_back(p.vertices.front());
    writer_.polyline(layer(), p, width, false);
  });
}

// The block of an aperture at the unit in force: "APERTURE_10", and
// "APERTURE_10_2" for a second unit after a WINDOW of another scale.
const std::string* DxfConverter::aperture_block(uint8_t number) {
  const auto key = std::make_pair(number, unit_nm_);
  if (auto it = blocks_.find(key); it != blocks_.end())
    return it->second.empty() ? nullptr : &it->second;
  const Aperture* a = options_.apertures ? options_.apertures->find(number) : nullptr;
  if (!a && options_.default_aperture) {
    a = &*options_.default_aperture;
    report_.default_apertures.set(number);
  }
  std::string& name = blocks_[key];
  if (!a) {
    report_.missing_apertures.set(number);
    return nullptr;
  }
  const DxfPath shape = aperture_path(*a, unit_nm_);
  if (shape.vertices.empty()) {
    report_.empty_apertures.set(number);
    return nullptr;
  }
  const int variant = ++block_variants_[number];
  name = "APERTURE_" + std::to_string(number) + (variant > 1 ? "_" + std::to_string(variant) : "");
  writer_.begin_block(name);
  writer_.polyline("0", shape, 0, false);
  writer_.hatch("0", {&shape});
  writer_.end_block();
  return &name;
}

// Bits 0-1 of the high byte turn the aperture by quarter turns
// counter-clockwise.
void DxfConverter::draw_flashes(KadrView k) {
  const std::string* block = aperture_block(k.t());
  if (!block) return;
  const int32_t rotation = 90 * (k.w() & 0x03);
  for (int32_t i = 0; i < k.point_count(); ++i) {
    const Point p = k.point(i);
    writer_.insert(layer(), *block, nm(p.x), nm(p.y), rotation);
  }
}

bool DxfConverter::write(std::ostream& out) {
  const bool whole = writer_.write(out);
  if (!whole) report_.spool_failed = true;
  return whole;
}

std::string dxf_from_plot(const std::vector<uint8_t>& bytes, const DxfOptions& options,
                          DxfReport* report) {
  TempFile file;
  InputFile input;
  open_plot_bytes(bytes, file, input);
  DxfConverter converter(options);
  converter.convert(input);
  std::ostringstream dxf;
  converter.write(dxf);
  if (report) *report = converter.report();
  return dxf.str();
}

}  // namespace mox
