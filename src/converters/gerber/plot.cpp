// gerber/plot.cpp - one pass over the plot: the window and its scale, the
// colour of each kadr, the layer it draws into, and what the run reports.
#include "converters/gerber/plot.h"

#include <array>
#include <cstdio>
#include <memory>
#include <set>

#include "converters/copper/copper_plot.h"
#include "converters/copper/table_apertures.h"
#include "converters/gerber/copper_layer.h"
#include "converters/gerber/kadrs.h"
#include "converters/common/skipped_kadrs.h"
#include "plot/kadr_reader.h"
#include "plot/kadr_rule.h"
#include "plot/kadr_types.h"

namespace mox {

namespace {

// Turns a plot into one Gerber layer per drawn colour, with warnings or a fault for the run. While
// reading, it keeps the current colour, window and plot unit, and each kadr is taken under what
// was set before it. For strokes and outlines the kadrs go straight into their colour's layer; for
// copper the first pass only gathers colours and settings, and the input is painted afterwards,
// colour by colour. The result is asked for after the reading and points into the layers, which
// the returned run keeps alive.
std::string number_list(const std::set<int>& numbers) {
  std::string list;
  for (int n : numbers) list += (list.empty() ? "" : ", ") + std::to_string(n);
  return list;
}

std::string millimetres_text(int64_t nm) {
  char text[40];
  std::snprintf(text, sizeof text, "%.3f mm", static_cast<double>(nm) / 1e6);
  return text;
}

class PlotReader {
 public:
  // The table and the fallback point into the caller's options, which have to outlive read() and
  // result(). Until a WINDOW gives a scale, a plot unit is one grid step.
  explicit PlotReader(const GerberOptions& options) : options_(options) {
    apertures_.table = &options_.apertures;
    apertures_.fallback = options_.default_aperture ? &*options_.default_aperture : nullptr;
    units_.grid_nm = options_.grid_nm;
    units_.unit_nm = options_.grid_nm;
  }

  void read(InputFile& input) {
    KadrReader reader;
    reader.restart(input);
    KadrFrame frame;
    while (reader.next(frame)) {
      if (options_.progress) options_.progress->at(frame.position);
      ++kadrs_;
      if (frame.too_long()) {
        // The kadr is skipped, but its type is still looked up: a known one counts as a sign that
        // the input is a plot.
        const uint16_t type = reader.header_word(frame, 0);
        if (!kadr_name(type).empty()) ++known_;
        too_long_.note(type, frame.position);
        continue;
      }
      take(reader.view(frame), frame.position);
    }
    trailing_ = static_cast<uint32_t>(input.length() % kUnitBytes);
    // Without this, outlines still waiting to be filled would be missing from the files. For
    // copper no layer exists yet at this point.
    for (auto& layer : layers_)
      if (layer) layer->flush(units_);
    if (painting_) copper_layers(input);
  }

  GerberRun result() {
    GerberRun run;
    // An input without a single kadr passes this test and ends at the last fault, that nothing is
    // drawn.
    if (kadrs_ > 0 && known_ == 0) {
      run.fault = "not a plot file (no kadr of a known type)";
      return run;
    }
    // Gathered before the faults below, so that a run which fails there still carries its
    // warnings.
    warnings(run.warnings);
    if (copper_scale_changed_) {
      run.fault = "the scale word changes between WINDOW kadrs after drawing began: the copper "
                  "has one plot unit (draw with --strokes, or convert the parts apart)";
      return run;
    }
    if (!notes_.missing_apertures.empty()) {
      run.fault = "no aperture for the FLSH aperture number" +
                  std::string(notes_.missing_apertures.size() == 1 ? " " : "s ") +
                  number_list(notes_.missing_apertures) +
                  " (name them in the --apertures table, or give --default-aperture)";
      return run;
    }
    for (int c = 0; c < 256; ++c) {
      if (!layers_[c]) continue;
      const GerberWriter& w = layers_[c]->writer();
      if (w.extent() > kGerberMaxNanometres) {
        run.fault = "colour " + std::to_string(c) + " reaches " + millimetres_text(w.extent()) +
                    " from the origin, more than the 999999 mm a Gerber file can hold "
                    "(choose a finer --grid)";
        // Files already listed for lower colours are dropped, so this fault does not come with a
        // partial set.
        run.files.clear();
        return run;
      }
      GerberFileInfo info;
      const auto f = options_.functions.find(c);
      info.function = f != options_.functions.end() ? f->second : default_file_function(c);
      info.x2_commands = options_.x2_commands;
      info.creation_date = options_.creation_date;
      info.same_coordinates = true;
      info.comment = "colour " + std::to_string(c) + " of the plot at a plot unit of " +
                     millimetres_text(first_unit_nm_);
      run.files.push_back({c, info, &w});
    }
    if (run.files.empty()) run.fault = "the plot draws nothing in the chosen colours: no file written";
    return run;
  }

 private:
  void take(KadrView k, int64_t position) {
    const uint16_t type = k.type();
    if (type == kadr::WINDOW) {
      ++known_;
      take_window(k);
      return;
    }
    const KadrRule* rule = find_kadr_rule(type);
    if (!rule) {
      unknown_.note(type, position);
      return;
    }
    // Counted before the length test, since a kadr of the wrong length still shows that the input
    // is a plot.
    ++known_;
    if (!fits_rule(*rule, k.payload_length())) {
      broken_.note(type, position);
      return;
    }
    if (type == kadr::COLOR) {
      // Holds for the kadrs that follow until the next COLOR; before the first one the colour is
      // 0.
      colour_ = k.w();
      return;
    }
    if (type == kadr::EOPOLY) return;
    // Set before the colour filter, because the warnings ask which colours the plot draws in,
    // chosen or not.
    plot_colours_.set(colour_);
    if (!options_.colours[colour_]) return;
    // Points outside are only noted; the kadr is drawn all the same.
    if (window_seen_ && outside_window(k, *rule)) outside_.note(type, position);
    // The first kadr in a chosen colour fixes the unit that the file comments name. WINDOW kadrs
    // before it may change the scale without a warning, those after it may not.
    if (!units_fixed_) {
      units_fixed_ = true;
      first_unit_nm_ = units_.unit_nm;
    }
    if (options_.drawing == GerberOptions::Drawing::Copper) {
      if (!painting_) start_painter();
      // Counted here because copper kadrs do not pass through GerberLayer::draw(), which counts
      // the dashed lines of the other drawings.
      if ((type == kadr::LINE || type == kadr::ARC || type == kadr::ARC_3 ||
           type == kadr::CIRC || type == kadr::RECT) && k.t() != 0)
        ++notes_.dashed;
      painted_.set(colour_);
      return;
    }
    auto& layer = layers_[colour_];
    // Made at first use, so a colour in which nothing is drawn has no layer and gets no file.
    if (!layer) layer = std::make_unique<GerberLayer>(options_.drawing == GerberOptions::Drawing::Outlines);
    layer->draw(k, units_, apertures_, notes_);
  }

  // The copper's settings, fixed at the first kadr that draws: the plot
  // unit is fixed from there on.
  void start_painter() {
    painting_ = true;
    copper_settings_.unit_um = static_cast<double>(units_.unit_nm) / 1000;
    copper_settings_.chord_tolerance_um = static_cast<double>(options_.chord_tolerance_nm) / 1000;
    // One grid step expressed in plot units: a grid of 25000 nm and a unit of 50000 nm give 0.5.
    copper_settings_.hairline_units =
        static_cast<double>(units_.grid_nm) / static_cast<double>(units_.unit_nm);
    painter_unit_nm_ = units_.unit_nm;
  }

  // The copper is painted a colour at a time, the plot read again for
  // each, so only one colour's copper is held; each colour's file body is
  // written (and spooled) before the next colour is painted.
  void copper_layers(InputFile& input) {
    const double mm_per_unit = static_cast<double>(painter_unit_nm_) / 1e6;
    const CopperNotes n = paint_each_colour(
        input, copper_settings_,
        copper_apertures(options_.apertures, apertures_.fallback, mm_per_unit), painted_, true,
        [&](uint8_t c, CopperPainter& painter) {
          auto& layer = layers_[c];
          // The layer serves only as the holder of its writer here; the copper arrives as finished
          // regions, so there are no outlines for it to fill.
          layer = std::make_unique<GerberLayer>(false);
          const std::vector<CopperRegion> regions = painter.regions(c);
          write_copper(layer->writer(), regions, painter.flashes(c), options_.apertures,
                       apertures_.fallback, painter_unit_nm_);
        });
    // Puts the painter's flags into the set that GerberLayer::flash() fills, so that result() has
    // one test for both ways of drawing.
    for (size_t a = 0; a < 256; ++a)
      if (n.missing_apertures[a]) notes_.missing_apertures.insert(static_cast<int>(a));
  }

  // The window test needs words 0..3, the scale word 5; a shorter WINDOW
  // keeps the scale it had and tests nothing.
  void take_window(KadrView k) {
    const int32_t n = k.payload_length();
    window_seen_ = true;
    // A WINDOW of 4 or 5 words sets new bounds, then leaves at the next test with the scale
    // unchanged.
    if (n >= 4) {
      for (int i = 0; i < 4; ++i) window_[i] = k.word(i);
      window_set_ = true;
    }
    if (n < 6) {
      short_window_ = true;
      return;
    }
    uint16_t scale = k.uword(5);
    if (scale == 0) {
      zero_scale_ = true;
      scale = 1;
    }
    // A grid of 25000 nm and a scale word of 4 make a plot unit of 100000 nm.
    const int64_t unit = options_.grid_nm * scale;
    // The copper is painted with one unit for the whole plot, so another one after drawing began
    // is a fault. A later return to the first unit does not clear the flag.
    if (painting_ && unit != painter_unit_nm_ && units_fixed_) copper_scale_changed_ = true;
    if (unit != units_.unit_nm) {
      // What is held was drawn at the old unit.
      for (auto& layer : layers_)
        if (layer) layer->flush(units_);
      if (units_fixed_) scale_changed_ = true;
      units_.unit_nm = unit;
    }
  }

  bool outside_window(KadrView k, const KadrRule& rule) const {
    if (!window_set_) return false;
    // The index is that of an x word, with its y in the next. Points on the window's edge count as
    // inside.
    auto inside = [&](int32_t i) {
      const int16_t x = k.word(i), y = k.word(i + 1);
      return x >= window_[0] && x <= window_[2] && y >= window_[1] && y <= window_[3];
    };
    return !walk_rule(rule, k.payload_length(), inside, [](int32_t) {});
  }

  void warnings(std::vector<std::string>& lines) const {
    if (!window_seen_ && kadrs_ > 0)
      lines.push_back("no WINDOW kadr: the scale word is taken as 1 (a plot unit is one grid step)");
    if (zero_scale_) lines.push_back("a WINDOW kadr has scale word 0, taken as 1");
    if (short_window_)
      lines.push_back("a WINDOW kadr shorter than 6 words has no scale word; the scale stays");
    if (scale_changed_)
      lines.push_back("the scale word changes between WINDOW kadrs: each kadr is drawn at the "
                      "scale of the WINDOW before it");
    if (unknown_.count) lines.push_back(skipped_line(unknown_, "skipped", "of unknown type"));
    if (broken_.count)
      lines.push_back(skipped_line(broken_, "skipped", "of a wrong length for the type"));
    if (too_long_.count)
      lines.push_back(skipped_line(too_long_, "skipped", "longer than 32767 words"));
    if (outside_.count)
      lines.push_back(skipped_line(outside_, "drew",
                                   "with points outside the window, which the processor drops"));
    if (notes_.dashed)
      lines.push_back(std::to_string(notes_.dashed) +
                      (notes_.dashed == 1 ? " line" : " lines") +
                      " of a dotted or dashed type drawn solid");
    if (trailing_)
      lines.push_back("the last " + std::to_string(trailing_) +
                      " bytes, less than a whole unit, ignored");
    std::set<int> chosen_absent, named_absent;
    for (int c = 0; c < 256; ++c) {
      if (plot_colours_[c]) continue;
      // Absent colours are noted only when colours were chosen; without a choice they are no news.
      if (options_.colours_chosen && options_.colours[c]) chosen_absent.insert(c);
      if (options_.functions.count(c)) named_absent.insert(c);
    }
    // A range such as 0-255 names colours the plot need not draw in.
    if (!chosen_absent.empty() && chosen_absent.size() <= 16)
      lines.push_back(std::string(chosen_absent.size() == 1 ? "colour " : "colours ") +
                      number_list(chosen_absent) + " of --colours not drawn in the plot: no file");
    else if (!chosen_absent.empty())
      lines.push_back(std::to_string(chosen_absent.size()) +
                      " colours of --colours not drawn in the plot: no file for them");
    if (!named_absent.empty())
      lines.push_back(std::string(named_absent.size() == 1 ? "colour " : "colours ") +
                      number_list(named_absent) + " of --function not drawn in the plot");
  }

  const GerberOptions& options_;
  GerberApertures apertures_;
  GerberUnits units_;
  GerberLayerNotes notes_;
  // Indexed by colour; null until something is drawn in that colour.
  std::array<std::unique_ptr<GerberLayer>, 256> layers_;
  bool painting_ = false;
  CopperSettings copper_settings_;
  std::bitset<256> painted_;  // the colours of the kadrs that paint
  int64_t painter_unit_nm_ = 0;
  bool copper_scale_changed_ = false;
  std::bitset<256> plot_colours_;
  uint8_t colour_ = 0;
  // Lowest x, lowest y, highest x, highest y, in plot units as the kadrs give them.
  int16_t window_[4] = {0, 0, 0, 0};
  bool window_seen_ = false, window_set_ = false;
  bool zero_scale_ = false, short_window_ = false, scale_changed_ = false;
  bool units_fixed_ = false;
  // The unit at the first drawn kadr, kept because units_ may change later.
  int64_t first_unit_nm_ = 0;
  uint64_t kadrs_ = 0, known_ = 0;
  uint32_t trailing_ = 0;
  SkippedKadrs unknown_, broken_, too_long_, outside_;
};

}  // namespace

std::string default_file_function(int colour) {
  // Colour 3 gives "Other,colour 3", which file_function_fault() accepts as Other with a
  // description.
  return "Other,colour " + std::to_string(colour);
}

GerberRun gerber_from_plot(InputFile& input, const GerberOptions& options) {
  auto reader = std::make_shared<PlotReader>(options);
  reader->read(input);
  GerberRun run = reader->result();
  // The file entries point at writers inside the reader, so the run takes a share in owning it.
  // The result has to be taken first, as the move leaves `reader` empty.
  run.layers = std::move(reader);
  return run;
}

}  // namespace mox
