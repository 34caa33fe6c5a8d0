// svg/copper_picture.cpp - a pass over the plot, then a pass of the copper
// painter a colour, one path a colour (even-odd: an island's holes are
// open), framed by the window.
#include "converters/svg/copper_picture.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "converters/common/palette.h"
#include "converters/common/skipped_kadrs.h"
#include "converters/common/tool_options.h"
#include "converters/copper/copper_plot.h"
#include "converters/copper/table_apertures.h"
#include "plot/kadr_reader.h"
#include "plot/kadr_rule.h"
#include "plot/kadr_types.h"

namespace mox {

namespace {

// The copper's markup held in memory before it goes to a temporary file.
constexpr size_t kCopperMarkupInMemory = size_t{4} << 20;

// A tick count as plot units with up to three decimals.
void append_units(std::string& out, int64_t ticks) {
  char text[32];
  const int64_t m = ticks < 0 ? -ticks : ticks;
  // The remainder is padded to three digits, which is a true decimal only with 1000 ticks to a
  // unit: then -250 gives "-0.250" and 3000 gives "3". The sign is printed apart because the whole
  // part of -250 is 0.
  if (m % kTicksPerUnit == 0)
    std::snprintf(text, sizeof text, "%s%lld", ticks < 0 ? "-" : "",
                  static_cast<long long>(m / kTicksPerUnit));
  else
    std::snprintf(text, sizeof text, "%s%lld.%03lld", ticks < 0 ? "-" : "",
                  static_cast<long long>(m / kTicksPerUnit),
                  static_cast<long long>(m % kTicksPerUnit));
  out += text;
}

void append_contour(std::string& d, const CopperPath& path) {
  for (size_t i = 0; i < path.size(); ++i) {
    d += i == 0 ? 'M' : 'L';
    append_units(d, path[i].X);
    d += ' ';
    append_units(d, -path[i].Y);  // y up in the plot, down in the picture
  }
  // Z draws the closing edge, so the path need not repeat its first point. At 1000 ticks a unit,
  // the points 0,0 then 1000,0 then 1000,1000 give "M0 0L1 0L1 -1Z".
  d += 'Z';
}

std::string millimetres(double mm) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4fmm", mm);
  return text;
}

struct Frame {
  int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // plot units
  bool set = false;
  void add(int64_t x, int64_t y) {
    // The first point sets both corners; otherwise the zeros of a new frame would stretch it to
    // the origin. Later points may come in any order, so a window with swapped corners still ends
    // with x0 <= x1.
    if (!set) {
      x0 = x1 = x;
      y0 = y1 = y;
      set = true;
      return;
    }
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
};

}  // namespace

// The first pass settles the plot unit, the window and the colours that draw, and tallies what is
// skipped. The painter then reads the input again for the copper. The head is made last, because
// without a window its size comes from the copper painted.
SvgCopperRun svg_copper(InputFile& input, const SvgCopperOptions& options) {
  SvgCopperRun run;
  KadrReader reader;
  reader.restart(input);
  KadrFrame frame;
  bool painting = false;
  CopperSettings settings;
  int64_t unit_nm = options.grid_nm;
  Frame window;
  uint8_t colour = 0;
  uint64_t kadrs = 0, known = 0;
  bool scale_changed = false;
  const Aperture* fallback = options.default_aperture ? &*options.default_aperture : nullptr;
  SkippedKadrs unknown, broken, too_long;
  std::bitset<256> plot_colours;
  while (reader.next(frame)) {
    ++kadrs;
    if (frame.too_long()) {
      // Only the type is taken from an overlong kadr. It can count towards known, so the input may
      // still pass as a plot, but it neither marks a colour nor fixes the plot unit.
      const uint16_t type = reader.header_word(frame, 0);
      too_long.note(type, frame.position);
      if (!kadr_name(type).empty()) ++known;
      continue;
    }
    KadrView k = reader.view(frame);
    if (!kadr_name(k.type()).empty()) ++known;
    // Counted as the picture of the strokes counts them, for the same warnings.
    const KadrRule* rule = find_kadr_rule(k.type());
    if (k.type() == kadr::WINDOW) {
    } else if (!rule) {
      unknown.note(k.type(), frame.position);
    } else if (!fits_rule(*rule, k.payload_length())) {
      broken.note(k.type(), frame.position);
    } else if (k.type() != kadr::COLOR && k.type() != kadr::EOPOLY) {
      // Marks the colour in force for a kadr that fits its rule. A COLOR kadr alone marks nothing,
      // so a colour that is chosen but never drawn in does not reach the painter.
      plot_colours.set(colour);
    }
    if (k.type() == kadr::WINDOW) {
      // Only the first WINDOW with four words frames the picture; later ones can still matter for
      // their scale below.
      if (k.payload_length() >= 4 && !window.set) {
        window.add(k.word(0), k.word(1));
        window.add(k.word(2), k.word(3));
      }
      if (k.payload_length() >= 6) {
        // A scale word of 0 counts as 1. With the grid at 25000 nm, a scale of 4 makes a plot unit
        // of 100000 nm.
        const int64_t unit = options.grid_nm * std::max<uint16_t>(1, k.uword(5));
        // Before painting starts, a later WINDOW simply replaces the unit. Afterwards the unit
        // stays, since one picture has one scale, and the difference is only remembered for a
        // warning.
        if (painting && unit != unit_nm) scale_changed = true;
        if (!painting) unit_nm = unit;
      }
      continue;
    }
    if (k.type() == kadr::COLOR) colour = k.w();
    // The copper's plot unit is fixed at the first kadr after the WINDOW.
    if (!painting) {
      painting = true;
      settings.unit_um = static_cast<double>(unit_nm) / 1000;
      settings.chord_tolerance_um = static_cast<double>(options.chord_tolerance_nm) / 1000;
      // One grid step expressed in plot units: 25000 / 100000 gives 0.25 at scale 4, so a hairline
      // keeps its physical width whatever the scale.
      settings.hairline_units = static_cast<double>(options.grid_nm) / static_cast<double>(unit_nm);
    }
  }
  // An input without a single kadr is not a fault here; it goes on to give an empty picture.
  if (kadrs > 0 && known == 0) {
    run.fault = "not a plot file (no kadr of a known type)";
    return run;
  }
  if (unknown.count) run.warnings.push_back(skipped_line(unknown, "skipped", "of unknown type"));
  if (broken.count)
    run.warnings.push_back(
        skipped_line(broken, "skipped", "of a wrong length for the type", ", as the processor does"));
  if (too_long.count)
    run.warnings.push_back(skipped_line(too_long, "skipped", "longer than 32767 words"));
  if (const uint64_t trailing = input.length() % kUnitBytes)
    run.warnings.push_back("the last " + std::to_string(trailing) +
                           " bytes, less than a whole unit, ignored");
  // With all colours allowed, as when none are chosen, an empty overlap only means that the plot
  // draws nothing, and no warning is due.
  if (!options.colours.all() && (plot_colours & options.colours).none())
    run.warnings.push_back("none of the colours chosen with --colours is in the plot" +
                           (plot_colours.any() ? ", which draws in colours " + colour_list(plot_colours)
                                               : std::string(", which draws nothing")));
  if (scale_changed)
    run.warnings.push_back("the scale word changes between WINDOW kadrs: the copper is drawn at "
                           "the first one's plot unit");
  // The markup of a colour's copper goes to a spool, so a large board's
  // picture is not held in memory whole.
  run.body = std::make_shared<MarkupSpool>(kCopperMarkupInMemory);
  Frame drawn;
  if (painting) {
    // A colour at a time, the plot read again for each: only one colour's
    // copper is held.
    const CopperNotes n = paint_each_colour(
        input, settings,
        copper_apertures(options.apertures, fallback, static_cast<double>(unit_nm) / 1e6),
        plot_colours & options.colours, false, [&](uint8_t c, CopperPainter& painter) {
          const std::vector<CopperRegion> regions = painter.regions(c);
          if (regions.empty()) return;
          const std::string cs = std::to_string(c);
          run.body->append("<g id=\"colour-" + cs + "\" class=\"colour\" data-colour=\"" + cs +
                           "\"><title>colour " + cs + "</title>\n<path fill=\"" +
                           palette_colour(c) + "\" fill-rule=\"evenodd\" stroke=\"none\" d=\"");
          std::string d;
          auto contour = [&](const CopperPath& path) {
            append_contour(d, path);
            // Tested after each contour, so d can exceed 64 KB by the length of one contour. What
            // is left goes out after the loop, before the path's closing quote.
            if (d.size() > (size_t{1} << 16)) {
              run.body->append(d);
              d.clear();
            }
          };
          for (const CopperRegion& r : regions) {
            // The holes go into the same path as their outer contour, as the even-odd rule needs;
            // it works whichever way round the contours run.
            contour(r.outer);
            for (const CopperPath& hole : r.holes) contour(hole);
            // The outer contours are enough for the frame, as holes lie inside them. The division
            // drops the fraction towards zero, and the unit on either side makes up for it: at
            // 1000 ticks a unit, -1500 becomes -1 and adds -2 to 0, which covers -1.5.
            for (const CopperPoint& p : r.outer) {
              drawn.add(p.X / kTicksPerUnit - 1, p.Y / kTicksPerUnit - 1);
              drawn.add(p.X / kTicksPerUnit + 1, p.Y / kTicksPerUnit + 1);
            }
          }
          run.body->append(d);
          run.body->append("\"/>\n</g>\n");
        });
    if (n.missing_apertures.any()) {
      std::string list;
      for (size_t a = 0; a < 256; ++a)
        if (n.missing_apertures[a]) list += (list.empty() ? "" : ", ") + std::to_string(a);
      run.warnings.push_back("no aperture for the FLSH aperture number(s) " + list +
                             ": those flashes are not drawn (name them with --apertures)");
    }
  }
  // The plot's window comes first, then the bounds of the copper, then a single unit square, so an
  // empty picture still has a frame.
  const Frame f = window.set ? window : drawn.set ? drawn : Frame{0, 0, 1, 1, true};
  // A window without width or height is widened to one unit, because a viewBox with a zero side is
  // not rendered.
  const int64_t w = std::max<int64_t>(1, f.x1 - f.x0), h = std::max<int64_t>(1, f.y1 - f.y0);
  const double mm = static_cast<double>(unit_nm) / 1e6;
  // Contours are written with y negated, so the top edge is -y1. A window from 0,0 to 400,300
  // gives "0 -300 400 300", and at 100000 nm a unit the picture is 40.0000mm wide.
  const std::string view = std::to_string(f.x0) + " " + std::to_string(-f.y1) + " " +
                           std::to_string(w) + " " + std::to_string(h);
  run.head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + millimetres(w * mm) +
            "\" height=\"" + millimetres(h * mm) + "\" viewBox=\"" + view + "\">\n"
            "<rect class=\"background\" x=\"" + std::to_string(f.x0) + "\" y=\"" +
            std::to_string(-f.y1) + "\" width=\"" + std::to_string(w) + "\" height=\"" +
            std::to_string(h) + "\" fill=\"" + (options.dark ? kSvgBackground : "#ffffff") +
            "\"/>\n";
  run.tail = "</svg>\n";
  return run;
}

bool SvgCopperRun::write(std::ostream& out) const {
  out << head;
  // body is null in a run that ended in a fault. When the spool cannot be copied back, the head is
  // already in the stream and the closing tag is left out, so the caller must not keep that
  // output.
  if (body && !body->copy(0, body->size(), out)) return false;
  out << tail;
  return true;
}

}  // namespace mox
