// svg/command.cpp - plt2svg's options, and its job on one plot.
#include "converters/svg/command.h"

#include <memory>

#include "converters/common/grid_option.h"
#include "converters/common/tool_command.h"
#include "converters/common/tool_options.h"

namespace mox {

// Turns the command line of plt2svg into options and runs each plot through one of two drawings,
// the painted copper or the pen strokes. Parsing only records what was asked for; the prepare step
// then chooses the drawing, refuses options that clash and gets the aperture table ready. A job
// reads a plot into the result of the chosen drawing and afterwards writes that result out. Each
// job copies the options when it is constructed, so the choice has to be made by then.
const char* const kSvgVersion = "plt2svg (mox10 tools) 1.0\n";

namespace {

constexpr int32_t kMaxWidth = 100000;
constexpr OutputNaming kSvgNaming{".svg", ".plt", false};

// "X0,Y0,X1,Y1" in plot units, X0 <= X1 and Y0 <= Y1.
bool parse_window(const std::string& text, int32_t view[4]) {
  size_t from = 0;
  for (int i = 0; i < 4; ++i) {
    // The fourth field runs to the end of the text, so in "0,0,10,10,5" it is "10,5" and
    // parse_bounded() has to judge it whole.
    const size_t comma = i < 3 ? text.find(',', from) : text.size();
    if (comma == std::string::npos) return false;
    int64_t v = 0;
    if (!parse_bounded(std::string_view(text).substr(from, comma - from), -32768, 32767, v))
      return false;
    // The numbers are stored as they are read: "1,2,x,4" returns false with view[0] and view[1]
    // already changed. The caller therefore sets view_set only after a true result.
    view[i] = static_cast<int32_t>(v);
    from = comma + 1;
  }
  return view[0] <= view[2] && view[1] <= view[3];
}

class SvgJob : public ConversionJob {
 public:
  explicit SvgJob(const SvgOptions& options) : options_(options) {}

  bool read(InputFile& input, const ToolInput& in) override {
    if (options_.copper) {
      SvgCopperOptions copper = options_.copper_options;
      // --colours is parsed into the shared options, while svg_copper() looks only at its own set;
      // without this copy the choice would not reach the copper.
      copper.colours = options_.colours;
      copper_ = svg_copper(input, copper);
      if (!copper_.fault.empty()) {
        in.report(copper_.fault);
        return false;
      }
      in.report(copper_.warnings);
      return true;
    }
    // The progress has to be in options_ before the picture is made from them on the next line. A
    // new picture for each read keeps one plot's markup out of the next.
    options_.progress = &in.progress();
    picture_ = std::make_unique<SvgPicture>(options_);
    picture_->draw_plot(input);
    const SvgReport& r = picture_->report();
    // This test comes before the warnings, so an input turned down here gets none of them.
    if (!in.is_plot(r.is_plot())) return false;
    in.report(svg_warnings(r));
    if (picture_->markup_bytes() >= kSvgWarnBytes)
      in.report("the picture takes some " + std::to_string(picture_->markup_bytes() / 1000000) +
                " MB; draw fewer colours (--colours LIST) or a part of the plot"
                " (--window X0,Y0,X1,Y1)");
    return true;
  }

  // Needs a read() that returned true on the same job: picture_ stays null until a plot is read as
  // strokes, and copper_ stays empty until one is read as copper.
  bool write(OutputSet& outputs, const std::string& output, const ToolInput& in) override {
    if (options_.copper) {
      std::ostream* out = outputs.open(output);
      if (!out) return false;
      return copper_.write(*out);
    }
    return write_document(outputs, output, in, *picture_, "picture");
  }

 private:
  SvgOptions options_;
  std::unique_ptr<SvgPicture> picture_;
  SvgCopperRun copper_;
};

}  // namespace

bool choose_svg_drawing(SvgOptions& options, std::string& error) {
  options.copper = !options.strokes_asked && !options.framing_asked;
  // copper_asked holds the name of the first copper option given, for use in the message. With
  // "--width 800 --grid 10um" the strokes are chosen by --width, copper_asked is "--grid", and the
  // run is refused with both sides named.
  if (!options.copper && !options.copper_asked.empty()) {
    error = options.copper_asked + " belongs to the painted copper, not to the strokes (" +
            (options.strokes_asked ? "--strokes, --outlines" : "--width, --window") + ")";
    return false;
  }
  return true;
}

std::string svg_usage() {
  return converter_usage(
      "plt2svg", kSvgNaming, "  Draws plot files as SVG pictures.\n",
      "  --colours LIST            draw only these colours, e.g. 1,3 or 1-4,7\n"
      "  By default the painted copper, as plt2gbr and plt2dxf write it, at its\n"
      "  physical size (a 1:1 print is to scale):\n"
      "  --background light|dark   paper white or the picture's dark (default dark)\n"
      "  --apertures FILE          the aperture table that FLSH kadrs name\n"
      "  --grid LENGTH             a plot unit at scale 1 (default 25um)\n"
      "  --chord-tolerance LENGTH  arcs as chords within this (default 1um)\n"
      "  --copper                  the same as the default\n"
      "  Or the strokes of the plot, each kadr as its pen draws it:\n"
      "  --strokes                 draw the strokes, not the painted copper\n"
      "  --outlines                the same, closed zero-width outlines filled\n"
      "                            (plots of mox10 -J)\n"
      "  --width N                 width of the picture in pixels (default 1024)\n"
      "  --window X0,Y0,X1,Y1      draw only this part of the plot (plot units)\n"
      "  (--width and --window draw the strokes too)\n");
}

OptionTaken parse_svg_option(const std::vector<std::string>& words, size_t& i,
                             SvgOptions& options, std::string& error) {
  const std::string& word = words[i];
  std::string value;
  if (is_option(word, "--colours") || is_option(word, "--colors")) {
    // Keeps the spelling the user typed for the messages. Only the first eight characters are
    // compared, so --colors with more text after it still matches, while --colours differs at the
    // seventh.
    const std::string name = word.compare(0, 8, "--colors") == 0 ? "--colors" : "--colours";
    if (!option_value(words, i, name, value)) {
      error = name + " needs a list of colour numbers";
      return OptionTaken::Faulty;
    }
    if (!parse_colour_list(value, options.colours)) {
      error = "bad colour list \"" + value + "\" (numbers 0 to 255, e.g. 1,3 or 1-4)";
      return OptionTaken::Faulty;
    }
    return OptionTaken::Taken;
  }
  if (is_option(word, "--width")) {
    if (!option_value(words, i, "--width", value)) {
      error = "--width needs a number of pixels";
      return OptionTaken::Faulty;
    }
    int64_t width = 0;
    if (!parse_bounded(value, 1, kMaxWidth, width)) {
      error = "bad width \"" + value + "\" (1 to 100000 pixels)";
      return OptionTaken::Faulty;
    }
    options.width_px = static_cast<int32_t>(width);
    // Asking for a size in pixels is enough to choose the strokes, since choose_svg_drawing()
    // takes copper only when neither flag is set.
    options.framing_asked = true;
    return OptionTaken::Taken;
  }
  if (is_option(word, "--window")) {
    if (!option_value(words, i, "--window", value)) {
      error = "--window needs X0,Y0,X1,Y1";
      return OptionTaken::Faulty;
    }
    if (!parse_window(value, options.view)) {
      error = "bad window \"" + value + "\" (X0,Y0,X1,Y1 in plot units, X0 <= X1, Y0 <= Y1)";
      return OptionTaken::Faulty;
    }
    options.view_set = true;
    options.framing_asked = true;
    return OptionTaken::Taken;
  }
  // Nothing is recorded, so --copper does not override --strokes or --width: given together, the
  // strokes are drawn.
  if (word == "--copper") return OptionTaken::Taken;
  if (word == "--strokes" || word == "--outlines") {
    options.strokes_asked = true;
    // fill_outlines is not cleared by a later --strokes, so the two options give the same result
    // in either order.
    if (word == "--outlines") options.fill_outlines = true;
    return OptionTaken::Taken;
  }
  if (is_option(word, "--background")) {
    if (options.copper_asked.empty()) options.copper_asked = "--background";
    if (!option_value(words, i, "--background", value) || (value != "light" && value != "dark")) {
      error = "--background takes light or dark";
      return OptionTaken::Faulty;
    }
    options.copper_options.dark = value == "dark";
    return OptionTaken::Taken;
  }
  if (is_option(word, "--apertures")) {
    if (options.copper_asked.empty()) options.copper_asked = "--apertures";
    if (!option_value(words, i, "--apertures", value)) {
      error = "--apertures needs a file name";
      return OptionTaken::Faulty;
    }
    // Only the name is kept here; the table is made ready in the prepare step, once the whole
    // choice of drawing is known.
    options.apertures_file = value;
    return OptionTaken::Taken;
  }
  if (is_option(word, "--chord-tolerance")) {
    if (options.copper_asked.empty()) options.copper_asked = "--chord-tolerance";
    if (!option_value(words, i, "--chord-tolerance", value) ||
        !parse_grid(value, options.copper_options.chord_tolerance_nm, error)) {
      error = "bad --chord-tolerance (a length such as 1um)";
      return OptionTaken::Faulty;
    }
    return OptionTaken::Taken;
  }
  // The name is noted before the value is parsed, and the word then goes on to take_grid_option().
  // Words that matched nothing above end there too, so its result also answers for options unknown
  // here.
  if (is_option(word, "--grid") && options.copper_asked.empty()) options.copper_asked = "--grid";
  return take_grid_option(words, i, options.copper_options.grid_nm, error);
}

ConverterTool svg_tool(SvgOptions& options) {
  ConverterTool tool = converter_tool<SvgJob>("plt2svg", kSvgNaming, svg_usage(), kSvgVersion,
                                             options, parse_svg_option);
  // The lambda holds a reference to the caller's options, which must outlive the tool. The clash
  // of options is tested first, so a refused command line never gets as far as the aperture table.
  tool.prepare = [&options](RunFiles& files, std::string& error) {
    if (!choose_svg_drawing(options, error)) return false;
    return prepare_aperture_table(options.apertures_file, options.copper_options.apertures, files,
                                  error);
  };
  return tool;
}

}  // namespace mox
