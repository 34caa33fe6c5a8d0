// svg/picture.cpp - one pass over the plot, one group per colour, one document.
#include "converters/svg/picture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "base/run_abort.h"
#include "plot/kadr_rule.h"
#include "converters/svg/kadrs.h"
#include "converters/svg/legend.h"
#include "converters/common/palette.h"
#include "converters/common/progress.h"
#include "converters/common/tool_command.h"
#include "converters/common/tool_options.h"
#include "plot/kadr_reader.h"
#include "plot/kadr_types.h"

namespace mox {

namespace {

// Hairlines are one pixel wide at any zoom where the renderer keeps
// non-scaling strokes; where it cannot, they are one pixel wide at the
// picture's own size (a pixel in plot units), not a faint fraction of one.
// Void edges are two, as the void takes the inner one; their dashes are
// counted in the same pixels, or they would run together.
std::string hairline_style(int64_t view_width, int32_t width_px) {
  const double pixel = static_cast<double>(view_width) / width_px;
  char fallback[160];
  std::snprintf(fallback, sizeof fallback,
                ".hairline{stroke-width:%.3f}"
                ".void-edge{stroke-width:%.3f;stroke-dasharray:%.3f %.3f}",
                pixel, 2 * pixel, 6 * pixel, 4 * pixel);
  return std::string("<style>") + fallback +
         "@supports (vector-effect:non-scaling-stroke){.hairline{stroke-width:1}"
         ".void-edge{stroke-width:2;stroke-dasharray:6 4}}</style>\n";
}

}  // namespace

std::vector<std::string> svg_warnings(const SvgReport& r) {
  std::vector<std::string> lines;
  if (r.unknown.count) lines.push_back(skipped_line(r.unknown, "skipped", "of unknown type"));
  if (r.broken.count)
    lines.push_back(skipped_line(r.broken, "skipped", "of a wrong length for the type",
                                 ", as the processor does"));
  if (r.too_long.count)
    lines.push_back(skipped_line(r.too_long, "skipped", "longer than 32767 words"));
  if (r.outside.count)
    lines.push_back(skipped_line(r.outside, "drew", "with points outside the window",
                                 ", which the processor drops"));
  if (r.trailing_bytes)
    lines.push_back("the last " + std::to_string(r.trailing_bytes) +
                    " bytes, less than a whole unit, ignored");
  if (r.spool_failures) lines.push_back("the temporary file of the picture failed");
  if (r.no_chosen_colour)
    lines.push_back("none of the colours chosen with --colours is in the plot" +
                    (r.plot_colours.any()
                         ? ", which draws in colours " + colour_list(r.plot_colours)
                         : std::string(", which draws nothing")));
  return lines;
}

SvgPicture::SvgPicture(const SvgOptions& options)
    : options_(options), spool_(options.memory_limit) {
  options_.width_px = std::max<int32_t>(1, options_.width_px);
}

void SvgPicture::draw_plot(InputFile& input) {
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
  report_.trailing_bytes = static_cast<uint32_t>(input.length() % kUnitBytes);
  report_.no_chosen_colour =
      !options_.colours.all() && (report_.plot_colours & options_.colours).none();
  while (!chainers_.empty()) fill_outlines(chainers_.begin()->first);
  close_span();
}

void SvgPicture::take_kadr(KadrView k, int64_t position) {
  ++report_.kadrs;
  const uint16_t type = k.type();
  if (type == kadr::WINDOW) {
    ++report_.known;
    take_window(k);
    return;
  }
  const KadrRule* rule_of_type = find_kadr_rule(type);
  if (!rule_of_type) {
    report_.unknown.note(type, position);
    return;
  }
  ++report_.known;
  const KadrRule& rule = *rule_of_type;
  const int32_t n = k.payload_length();
  if (!fits_rule(rule, n)) {
    report_.broken.note(type, position);
    return;
  }
  if (type == kadr::COLOR) {
    colour_ = k.w();
    return;
  }
  if (type == kadr::EOPOLY) return;
  report_.plot_colours.set(colour_);
  if (!options_.colours[colour_]) return;
  if (window_set_ && outside_window(k)) report_.outside.note(type, position);
  if (options_.fill_outlines) {
    // A void cuts the outlines drawn before it, so they are filled first.
    if (type == kadr::PVOID || type == kadr::CVOID) fill_outlines(colour_);
    if (type == kadr::LINE && k.w() == 0 && k.t() == 0 && k.point_count() >= 2) {
      OutlineChainer& chainer = chainers_[colour_];
      scratch_points_.clear();
      for (int32_t i = 0; i < k.point_count(); ++i) scratch_points_.push_back(k.point(i));
      chainer.add_run(scratch_points_);
      std::vector<Outline>& held = outlines_[colour_];
      for (Outline& o : chainer.take_closed()) held.push_back(std::move(o));
    }
  }
  element_.clear();
  SvgBounds own;
  SvgShapes shapes(element_, options_.view_set ? own : drawn_);
  draw_kadr(k, shapes, scratch_);
  if (element_.empty()) return;
  if (options_.view_set) {
    const int32_t* v = options_.view;
    if (own.empty() || own.xmax < v[0] || own.xmin > v[2] || own.ymax < v[1] || own.ymin > v[3])
      return;
    drawn_.add(own);
  }
  append_to_colour(colour_);
  spool_.append(element_);
  if (type == kadr::PVOID || type == kadr::CVOID) masked_.set(colour_);
  ++report_.elements;
}

void SvgPicture::fill_outlines(uint8_t colour) {
  const auto chainer = chainers_.find(colour);
  if (chainer == chainers_.end()) return;
  std::vector<Outline> held = std::move(outlines_[colour]);
  outlines_.erase(colour);
  chainers_.erase(chainer);  // what never closed is drawn already, as lines
  if (held.empty()) return;
  element_.clear();
  SvgShapes shapes(element_, drawn_);
  shapes.filled_outlines(held);
  append_to_colour(colour);
  spool_.append(element_);
  ++report_.elements;
}

// The frame needs words 0..3; a shorter WINDOW kadr frames nothing.  Layer
// records of 8 bytes (a name of up to 6 bytes, the colour, the layer
// number) follow word 7; a partial last record is not read.
void SvgPicture::take_window(KadrView k) {
  const int32_t n = k.payload_length();
  if (n >= 4) {
    for (int i = 0; i < 4; ++i) window_[i] = k.word(i);
    window_set_ = true;
    if (window_[0] <= window_[2] && window_[1] <= window_[3]) {
      windows_.add(window_[0], window_[1]);
      windows_.add(window_[2], window_[3]);
    }
  }
  const uint8_t* b = k.bytes();
  for (int32_t w = 8; w + 4 <= n; w += 4) {
    const uint8_t* record = b + 4 + 2 * w;
    const uint8_t colour = record[6];
    if (!layer_names_[colour].empty()) continue;
    size_t len = 0;
    while (len < 6 && record[len] != 0) ++len;
    layer_names_[colour].assign(reinterpret_cast<const char*>(record), len);
  }
}

// The window test of the processor: every point a step's coordinate words
// name lies within the last window, edges included.
bool SvgPicture::outside_window(KadrView k) const {
  const KadrRule& rule = *find_kadr_rule(k.type());
  auto inside = [&](int32_t i) {
    const int16_t x = k.word(i), y = k.word(i + 1);
    return x >= window_[0] && x <= window_[2] && y >= window_[1] && y <= window_[3];
  };
  return !walk_rule(rule, k.payload_length(), inside, [](int32_t) {});
}

void SvgPicture::append_to_colour(uint8_t colour) {
  if (open_colour_ == colour) return;
  close_span();
  open_colour_ = colour;
  open_begin_ = spool_.size();
  if (spans_[colour].empty()) order_.push_back(colour);
}

void SvgPicture::close_span() {
  if (open_colour_ < 0) return;
  if (spool_.size() > open_begin_)
    spans_[static_cast<size_t>(open_colour_)].push_back({open_begin_, spool_.size()});
  open_colour_ = -1;
}

// The window frames the picture; without one, what was drawn does.
SvgBounds SvgPicture::frame() const {
  if (options_.view_set) {
    SvgBounds view;
    view.add(options_.view[0], options_.view[1]);
    view.add(options_.view[2], options_.view[3]);
    return view;
  }
  if (!windows_.empty()) return windows_;
  if (!drawn_.empty()) return drawn_;
  SvgBounds unit;
  unit.add(0, 0);
  unit.add(1, 1);
  return unit;
}

std::string SvgPicture::group_label(uint8_t colour) const {
  std::string label;
  append_int(label, colour);
  if (!layer_names_[colour].empty()) {
    label += ' ';
    append_cp866_escaped(label, layer_names_[colour]);
  }
  return label;
}

// A colour's group: its colour and the stroke style of the processor's
// outlines (square ends, mitred corners), which every shape inherits.
std::string SvgPicture::group_head(uint8_t colour) const {
  const std::string c = std::to_string(colour);
  std::string g = "<g id=\"colour-" + c + "\" class=\"colour\" data-colour=\"" + c + "\"";
  std::string layer;
  append_cp866_escaped(layer, layer_names_[colour]);
  if (!layer.empty()) g += " data-layer=\"" + layer + "\"";
  g += " color=\"" + palette_colour(colour) +
       "\" stroke=\"currentColor\" fill=\"none\" stroke-linecap=\"square\""
       " stroke-linejoin=\"miter\" stroke-miterlimit=\"10\">\n<title>colour " + c;
  if (!layer.empty()) g += ", layer " + layer;
  return g + "</title>\n";
}

namespace {

// Where the drawing sits: the frame widened by a margin, in the picture's
// coordinates (y negated), and its size in pixels.
struct ViewBox {
  int64_t x, y, w, h;
  int32_t width_px, height_px;
};

ViewBox view_box(const SvgBounds& f, int32_t width_px) {
  const int64_t w = int64_t{f.xmax} - f.xmin, h = int64_t{f.ymax} - f.ymin;
  const int64_t margin = std::max(w, h) / 40 + 1;
  ViewBox v{f.xmin - margin, -int64_t{f.ymax} - margin, w + 2 * margin, h + 2 * margin,
            width_px, 1};
  v.height_px = static_cast<int32_t>(std::max<int64_t>(1, (width_px * v.h + v.w / 2) / v.w));
  return v;
}

std::string document_head(const ViewBox& v, int32_t total_height) {
  const std::string w = std::to_string(v.width_px), h = std::to_string(total_height);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
         " width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n" +
         hairline_style(v.w, v.width_px) + "<rect class=\"background\" width=\"" + w +
         "\" height=\"" + h + "\" fill=\"" + kSvgBackground + "\"/>\n";
}

// The nested picture in plot units, and the flash marker (a ring and a
// cross sized to the frame) that flashes place.
std::string drawing_head(const ViewBox& v) {
  const std::string s = std::to_string(std::max(v.w, v.h) / 200 + 1);
  const std::string hair =
      "\" class=\"hairline\" stroke-width=\"1\" vector-effect=\"non-scaling-stroke\"/>";
  return "<svg class=\"drawing\" width=\"" + std::to_string(v.width_px) + "\" height=\"" +
         std::to_string(v.height_px) + "\" viewBox=\"" + std::to_string(v.x) + " " +
         std::to_string(v.y) + " " + std::to_string(v.w) + " " + std::to_string(v.h) +
         "\">\n<defs><g id=\"flash-mark\" fill=\"none\">"
         "<circle r=\"" + s + hair + "<path d=\"M-" + s + " 0H" + s + "M0 -" + s + "V" + s + hair +
         "</g></defs>\n";
}

// The drawing area, as the attributes of a mask's region and of the
// rectangle that shows through it.
std::string view_area(const ViewBox& v) {
  return " x=\"" + std::to_string(v.x) + "\" y=\"" + std::to_string(v.y) + "\" width=\"" +
         std::to_string(v.w) + "\" height=\"" + std::to_string(v.h) + "\"";
}

// A colour with voids is drawn as the mask of a rectangle in the colour: its
// shapes take white from the mask (the copper is kept) and its voids are
// black (cut out), so each void cuts what the colour drew before it.  The
// stroke is named again here so that it is white whether currentColor is
// resolved where it is set or where it is used.
std::string copper_mask_head(uint8_t colour, const ViewBox& v) {
  return "<mask id=\"copper-" + std::to_string(colour) + "\" maskUnits=\"userSpaceOnUse\"" +
         view_area(v) + " color=\"#fff\" stroke=\"currentColor\">\n";
}

std::string copper_mask_tail(uint8_t colour, const ViewBox& v) {
  return "</mask>\n<rect class=\"copper\"" + view_area(v) +
         " fill=\"currentColor\" stroke=\"none\" mask=\"url(#copper-" + std::to_string(colour) +
         ")\"/>\n";
}

std::string window_frame(const SvgBounds& f) {
  return "<rect class=\"window hairline\" x=\"" + std::to_string(f.xmin) + "\" y=\"" +
         std::to_string(-int64_t{f.ymax}) + "\" width=\"" +
         std::to_string(int64_t{f.xmax} - f.xmin) + "\" height=\"" +
         std::to_string(int64_t{f.ymax} - f.ymin) + "\" fill=\"none\" stroke=\"" +
         kSvgFrameColour +
         "\" stroke-dasharray=\"4 4\" stroke-width=\"1\" vector-effect=\"non-scaling-stroke\"/>\n";
}

}  // namespace

bool SvgPicture::write(std::ostream& out) {
  close_span();
  const ViewBox v = view_box(frame(), options_.width_px);
  std::vector<SvgLegendEntry> legend;
  for (uint8_t c : order_) legend.push_back({c, group_label(c)});
  out << document_head(v, v.height_px + svg_legend_height(legend.size(), v.width_px))
      << drawing_head(v);
  if (!windows_.empty()) out << window_frame(windows_);
  bool whole = true;
  for (uint8_t c : order_) {
    out << group_head(c);
    if (masked_[c]) out << copper_mask_head(c, v);
    for (const Span& span : spans_[c]) whole = spool_.copy(span.begin, span.end, out) && whole;
    if (masked_[c]) out << copper_mask_tail(c, v);
    out << "</g>\n";
  }
  out << "</svg>\n" << svg_legend(legend, v.width_px, v.height_px) << "</svg>\n";
  if (!whole) ++report_.spool_failures;
  return whole;
}

std::string svg_from_plot(const std::vector<uint8_t>& bytes, const SvgOptions& options,
                          SvgReport* report) {
  TempFile file;
  InputFile input;
  open_plot_bytes(bytes, file, input);
  SvgPicture picture(options);
  picture.draw_plot(input);
  std::ostringstream svg;
  picture.write(svg);
  if (report) *report = picture.report();
  return svg.str();
}

}  // namespace mox
