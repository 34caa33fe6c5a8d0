// gerber/command.cpp - plt2gbr's options, file names, and its job on one plot.
#include "converters/gerber/command.h"

#include <cstdlib>
#include <ctime>

#include "converters/common/grid_option.h"
#include "converters/gerber/file_function.h"

#include <cstdio>
#include <memory>

#include "converters/common/tool_command.h"
#include "converters/common/tool_options.h"

namespace mox {

// The extern declaration in command.h gives this constant external linkage; without it a const at
// namespace scope would be private to this file.
const char* const kGerberVersion = "plt2gbr (mox10 tools) 1.0\n";

namespace {

// "N=FUNCTION": the value as a Gerber attribute takes it, fields apart by
// commas, none empty, no '*' or '%'.
bool parse_function(const std::string& text, int& colour, std::string& function) {
  // Splits at the first '=', so "1=Copper,L1,Top" gives colour 1 and "Copper,L1,Top", and any
  // later '=' stays in the function.
  const size_t eq = text.find('=');
  int64_t c = 0;
  if (eq == std::string::npos || !parse_bounded(std::string_view(text).substr(0, eq), 0, 255, c))
    return false;
  function = text.substr(eq + 1);
  if (function.empty() || function.front() == ',' || function.back() == ',' ||
      function.find(",,") != std::string::npos)
    return false;
  for (char ch : function) {
    // As unsigned, bytes from 128 up, such as UTF-8 text, pass the control character test, which a
    // negative char would fail.
    const unsigned char u = static_cast<unsigned char>(ch);
    if (ch == '*' || ch == '%' || u < 32 || u == 127) return false;
  }
  colour = static_cast<int>(c);
  return true;
}

constexpr OutputNaming kGerberNaming{".gbr", ".plt", true};

// Converts one plot in two steps: read() builds the run and keeps it in run_, and write() puts out
// its files, so write() depends on a read() that returned true.
class GerberJob : public ConversionJob {
 public:
  explicit GerberJob(const GerberCommand& command) : options_(command.options) {}

  bool read(InputFile& input, const ToolInput& in) override {
    // A copy, because the progress and creation date belong to one run while the command's options
    // are shared.
    GerberOptions options = options_;
    options.progress = &in.progress();
    options.creation_date = gerber_creation_date();
    run_ = gerber_from_plot(input, options);
    // Warnings go out before the fault check, so they are seen even when the plot fails.
    in.report(run_.warnings);
    if (!run_.fault.empty()) {
      in.report(run_.fault);
      return false;
    }
    return true;
  }

  bool write(OutputSet& outputs, const std::string& stem, const ToolInput& in) override {
    // Standard output can hold one Gerber file only; a run of no files is refused here as well.
    if (stem == "-" && run_.files.size() != 1) {
      std::string colours;
      for (const GerberLayerFile& f : run_.files)
        colours += (colours.empty() ? "" : ", ") + std::to_string(f.colour);
      std::fprintf(stderr,
                   "plt2gbr: standard output: takes one colour, and the plot draws in colours %s"
                   " (choose one with --colours, or name a stem with -o)\n",
                   colours.c_str());
      return false;
    }
    for (const GerberLayerFile& f : run_.files) {
      std::ostream* out = outputs.open(stem == "-" ? "-" : gerber_file_name(stem, f.colour));
      if (!out) return false;
      if (!f.write(*out)) {
        in.report("colour " + std::to_string(f.colour) + " could not be completed (its spool failed)");
        return false;
      }
    }
    return true;
  }

 private:
  // A reference into the command, so the command must outlive the job; read() sees the options as
  // they stand when it runs.
  const GerberOptions& options_;
  GerberRun run_;
};

}  // namespace

// The text is kept by hand: a change to an option in parse_gerber_option needs the same change
// here.
std::string gerber_usage() {
  return converter_usage(
      "plt2gbr", kGerberNaming,
      "  Writes one Gerber (RS-274X) file per colour of each plot, STEM-cN.gbr\n"
      "  (standard output takes one colour only).\n",
      "  --colours LIST            only these colours, e.g. 1,3 or 1-4,7\n"
      "  --function N=FUNCTION     .FileFunction of colour N, e.g. 1=Copper,L1,Top\n"
      "                            (default Other,colour N); may be repeated\n"
      "  --grid LENGTH             the grid of a plot unit at scale 1 (default 25um;\n"
      "                            e.g. 5um, 0.01mm, 1mil)\n"
      "  --apertures FILE          the aperture table that FLSH kadrs name\n"
      "  --default-aperture SHAPE  the aperture of a number the table lacks,\n"
      "                            e.g. \"circle 40\"\n"
      "  --strokes                 draw the lines with round apertures, for plotters,\n"
      "                            not the painted copper (\"--no-fill\" says the same)\n"
      "  --outlines                the plot is outlines (mox10 -J): fill the closed\n"
      "                            zero-width outlines, draw the rest with apertures\n"
      "  --chord-tolerance LENGTH  arcs of the copper as chords within this (default 1um)\n"
      "  --x2-commands             file attributes as %TF commands, not G04 comments\n");
}

// Tries the tool's own options first, then the shared ones for grid, colours and apertures. When
// one of its own options is Faulty, `error` holds the message to show.
OptionTaken parse_gerber_option(const std::vector<std::string>& words, size_t& i,
                                GerberCommand& command, std::string& error) {
  const std::string& word = words[i];
  std::string value;
  if (word == "--no-fill" || word == "--strokes") {
    // This and --outlines set the same field, so the last one on the command line wins.
    command.options.drawing = GerberOptions::Drawing::Strokes;
    return OptionTaken::Taken;
  }
  if (word == "--outlines") {
    command.options.drawing = GerberOptions::Drawing::Outlines;
    return OptionTaken::Taken;
  }
  if (is_option(word, "--chord-tolerance")) {
    if (!option_value(words, i, "--chord-tolerance", value) ||
        !parse_grid(value, command.options.chord_tolerance_nm, error)) {
      // Replaces whatever parse_grid put into `error`, so that the message names this option.
      error = "bad --chord-tolerance \"" + value + "\" (a length such as 1um or 0.5um)";
      return OptionTaken::Faulty;
    }
    return OptionTaken::Taken;
  }
  if (word == "--x2-commands") {
    command.options.x2_commands = true;
    return OptionTaken::Taken;
  }
  if (is_option(word, "--function")) {
    if (!option_value(words, i, "--function", value)) {
      error = "--function needs COLOUR=FUNCTION";
      return OptionTaken::Faulty;
    }
    int colour = 0;
    std::string function;
    if (!parse_function(value, colour, function)) {
      error = "bad --function \"" + value +
              "\" (expected COLOUR=FIELD[,FIELD...], e.g. 1=Copper,L1,Top)";
      return OptionTaken::Faulty;
    }
    if (const std::string fault = file_function_fault(function); !fault.empty()) {
      error = "--function " + value + ": " + fault;
      return OptionTaken::Faulty;
    }
    // emplace leaves an existing entry alone and reports it, so a repeated colour is an error and
    // not a silent override.
    if (!command.options.functions.emplace(colour, function).second) {
      error = "--function names colour " + std::to_string(colour) + " twice";
      return OptionTaken::Faulty;
    }
    return OptionTaken::Taken;
  }
  // Each helper is asked only while the ones before it answered NotMine; any other answer goes
  // straight back.
  OptionTaken taken = take_grid_option(words, i, command.options.grid_nm, error);
  if (taken == OptionTaken::NotMine)
    taken = take_colours_option(words, i, command.options.colours,
                                command.options.colours_chosen, error);
  if (taken == OptionTaken::NotMine)
    taken = take_aperture_option(words, i, command.apertures_file,
                                 command.options.default_aperture, error);
  return taken;
}

std::string gerber_creation_date() {
  std::time_t now = std::time(nullptr);
  // Reproducible builds name their time in SOURCE_DATE_EPOCH.
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    char* end = nullptr;
    const long long v = std::strtoll(epoch, &end, 10);
    // Only a whole non-negative number counts: an empty text leaves `end` at `epoch`, "12x" leaves
    // it at the 'x', and in such cases the clock's time stands.
    if (end != epoch && *end == '\0' && v >= 0) now = static_cast<std::time_t>(v);
  }
  std::tm utc{};
  // gmtime_r fills the local struct, unlike gmtime with its shared buffer; UTC matches the fixed
  // +00:00 below.
  gmtime_r(&now, &utc);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S+00:00", &utc);
  return text;
}

std::string gerber_file_name(const std::string& stem, int colour) {
  return stem + "-c" + std::to_string(colour) + ".gbr";
}

ConverterTool gerber_tool(GerberCommand& command) {
  ConverterTool tool = converter_tool<GerberJob>("plt2gbr", kGerberNaming, gerber_usage(),
                                                 kGerberVersion, command, parse_gerber_option);
  // Captured by reference, so the hook works on the command as it stands when it runs; the command
  // must outlive the tool.
  tool.prepare = [&command](RunFiles& files, std::string& error) {
    return prepare_aperture_table(command.apertures_file, command.options.apertures, files, error);
  };
  return tool;
}

}  // namespace mox
