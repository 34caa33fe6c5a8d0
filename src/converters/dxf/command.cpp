// dxf/command.cpp - plt2dxf's options, and its job on one plot.
#include "converters/dxf/command.h"

#include "converters/common/grid_option.h"

#include <memory>

#include "converters/common/tool_command.h"
#include "converters/common/tool_options.h"
#include "converters/dxf/kadrs.h"

namespace mox {

// Connects the command line of plt2dxf to the DXF converter. parse_dxf_option fills a DxfCommand,
// the prepare hook loads the aperture table into it, and a DxfJob built from it converts a plot in
// read and hands over the drawing in write. The job and the hook both keep pointers or references
// into that one command, so it must outlive them.
const char* const kDxfVersion = "plt2dxf (mox10 tools) 1.0\n";

namespace {

constexpr OutputNaming kDxfNaming{".dxf", ".plt", false};

// read must come before write, which dereferences the converter that read creates.
class DxfJob : public ConversionJob {
 public:
  explicit DxfJob(const DxfCommand& command) {
    options_.grid_nm = command.grid_nm;
    options_.colours = command.colours;
    options_.colours_chosen = command.colours_chosen;
    options_.fill = command.fill;
    options_.copper = command.copper;
    options_.chord_tolerance_nm = command.chord_tolerance_nm;
    if (!command.apertures.empty()) {
      // Points into the command without copying the table. It stays null when no file was named,
      // which also selects the wording about a missing aperture table.
      options_.apertures = &command.table;
      options_.apertures_name = command.apertures;
    }
    options_.default_aperture = command.default_aperture;
  }

  bool read(InputFile& input, const ToolInput& in) override {
    options_.progress = &in.progress();
    // A new converter for each plot starts with an empty report, no layers and no pending runs.
    converter_ = std::make_unique<DxfConverter>(options_);
    converter_->convert(input);
    const DxfReport& r = converter_->report();
    // The verdict comes from the report, which convert fills, so this test cannot move ahead of
    // the conversion.
    if (!in.is_plot(r.is_plot())) return false;
    // A flashed aperture with neither a table entry nor a default fails the plot, and the ordinary
    // warnings are then not reported.
    const std::string missing = dxf_missing_apertures(r, options_);
    if (!missing.empty()) {
      in.report(missing);
      return false;
    }
    in.report(dxf_warnings(r, options_));
    return true;
  }

  bool write(OutputSet& outputs, const std::string& output, const ToolInput& in) override {
    return write_document(outputs, output, in, *converter_, "drawing");
  }

 private:
  DxfOptions options_;
  std::unique_ptr<DxfConverter> converter_;
};

}  // namespace

std::string dxf_usage() {
  return converter_usage(
      "plt2dxf", kDxfNaming, "  Converts plot files into DXF drawings in millimetres.\n",
      "  --grid LENGTH             one plot unit at scale word 1 (default 25um;\n"
      "                            e.g. 5um, 0.01mm, 1mil)\n"
      "  --apertures FILE          the aperture table of the flashes\n"
      "  --default-aperture SHAPE  the shape of apertures the table lacks,\n"
      "                            e.g. \"circle 40\"\n"
      "  --colours LIST            convert only these colours, e.g. 1,3 or 1-4,7\n"
      "  --strokes                 every kadr as the entities that draw it (lines\n"
      "                            of their width), not the painted copper\n"
      "  --outlines                the plot is outlines (mox10 -J): hatch the closed\n"
      "                            hairline outlines, draw the rest as entities\n"
      "  --no-fill                 the same as --strokes\n"
      "  --chord-tolerance LENGTH  the copper's arcs as chords within this (default 1um)\n");
}

OptionTaken parse_dxf_option(const std::vector<std::string>& words, size_t& i,
                             DxfCommand& command, std::string& error) {
  if (words[i] == "--no-fill" || words[i] == "--strokes") {
    // With copper off, kadrs are drawn as entities; with fill off, closed hairline runs are not
    // hatched. Both option groups set both flags, so the last one given wins: --strokes then
    // --outlines leaves fill on and copper off.
    command.fill = false;
    command.copper = false;
    return OptionTaken::Taken;
  }
  if (words[i] == "--outlines") {
    command.fill = true;
    command.copper = false;
    return OptionTaken::Taken;
  }
  if (is_option(words[i], "--chord-tolerance")) {
    std::string value;
    if (!option_value(words, i, "--chord-tolerance", value) ||
        !parse_grid(value, command.chord_tolerance_nm, error)) {
      // Replaces whatever message parse_grid left, so a missing value and a malformed one read the
      // same.
      error = "bad --chord-tolerance (a length such as 1um)";
      return OptionTaken::Faulty;
    }
    return OptionTaken::Taken;
  }
  OptionTaken taken = take_grid_option(words, i, command.grid_nm, error);
  // The next parser is tried only on NotMine; a Faulty result falls through to the return with its
  // error intact.
  if (taken == OptionTaken::NotMine)
    taken = take_colours_option(words, i, command.colours, command.colours_chosen, error);
  if (taken == OptionTaken::NotMine)
    taken = take_aperture_option(words, i, command.apertures, command.default_aperture, error);
  return taken;
}

ConverterTool dxf_tool(DxfCommand& command) {
  ConverterTool tool = converter_tool<DxfJob>("plt2dxf", kDxfNaming, dxf_usage(), kDxfVersion,
                                              command, parse_dxf_option);
  // The path is read when the hook runs, not when the tool is built, so it sees the --apertures
  // value parsed in between.
  tool.prepare = [&command](RunFiles& files, std::string& error) {
    return prepare_aperture_table(command.apertures, command.table, files, error);
  };
  return tool;
}

}  // namespace mox
