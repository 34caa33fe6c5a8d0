// dxf/command.cpp - options, file names and their faults for plt2dxf.
#include "converters/dxf/command.h"

#include "converters/dxf/units.h"
#include "converters/common/tool_options.h"

namespace mox {

const char* const kDxfUsage =
    "usage: plt2dxf [options] IN.plt [OUT.dxf]\n"
    "  Converts a plot file into a DXF drawing in millimetres (default OUT:\n"
    "  IN with \".dxf\"). \"-\" as IN reads standard input (OUT then defaults\n"
    "  to standard output); \"-\" as OUT writes standard output.\n"
    "options:\n"
    "  --grid LENGTH             one plot unit at scale word 1 (default 25um;\n"
    "                            e.g. 5um, 0.01mm, 1mil)\n"
    "  --apertures FILE          the aperture table of the flashes\n"
    "  --default-aperture SHAPE  the shape of apertures the table lacks,\n"
    "                            e.g. \"circle 40\"\n"
    "  --colours LIST            convert only these colours, e.g. 1,3 or 1-4,7\n"
    "  --no-fill                 leave closed hairline outlines unfilled\n"
    "  -h, --help                print this text\n"
    "  --version                 print the version\n";

const char* const kDxfVersion = "plt2dxf (mox10 tools) 1.0\n";

bool parse_dxf_command(const std::vector<std::string>& words, DxfCommand& command,
                       std::string& error) {
  command = DxfCommand{};
  std::vector<std::string> names;
  bool options_ended = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    std::string value;
    auto needs = [&](const std::string& name, const char* what) {
      if (option_value(words, i, name, value)) return true;
      error = name + " needs " + what;
      return false;
    };
    if (options_ended || word == "-" || word.empty() || word[0] != '-') {
      names.push_back(word);
    } else if (word == "--") {
      options_ended = true;
    } else if (word == "-h" || word == "--help") {
      command.help = true;
    } else if (word == "--version") {
      command.version = true;
    } else if (word == "--no-fill") {
      command.fill = false;
    } else if (is_option(word, "--grid")) {
      if (!needs("--grid", "a length, e.g. 25um")) return false;
      if (!parse_grid(value, command.grid_nm, error)) return false;
    } else if (is_option(word, "--colours") || is_option(word, "--colors")) {
      const std::string name = word.compare(0, 8, "--colors") == 0 ? "--colors" : "--colours";
      if (!needs(name, "a list of colour numbers")) return false;
      if (!parse_colour_list(value, command.colours)) {
        error = "bad colour list \"" + value + "\" (numbers 0 to 255, e.g. 1,3 or 1-4)";
        return false;
      }
      command.colours_chosen = true;
    } else if (is_option(word, "--apertures")) {
      if (!needs("--apertures", "a file name")) return false;
      if (value.empty()) {
        error = "--apertures needs a file name";
        return false;
      }
      command.apertures = value;
    } else if (is_option(word, "--default-aperture")) {
      if (!needs("--default-aperture", "a shape, e.g. \"circle 40\"")) return false;
      Aperture a;
      std::string why;
      if (!ApertureTable::parse_shape(value, a, why)) {
        error = "bad --default-aperture \"" + value + "\": " + why;
        return false;
      }
      command.default_aperture = a;
    } else {
      error = "unknown option \"" + word + "\"";
      return false;
    }
  }
  if (command.help || command.version) return true;
  if (names.empty()) {
    error = "no input file named";
    return false;
  }
  if (names.size() > 2) {
    error = "too many file names (\"" + names[2] + "\")";
    return false;
  }
  command.input = names[0];
  if (names.size() == 2)
    command.output = names[1];
  else
    command.output = names[0] == "-" ? "-" : dxf_output_name(names[0]);
  return true;
}

std::string dxf_output_name(const std::string& input) {
  const size_t slash = input.rfind('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = input.rfind('.');
  // A leading dot names a hidden file, not an extension.
  if (dot != std::string::npos && dot > base) {
    std::string name = input.substr(0, dot) + ".dxf";
    // Never the input itself.
    if (name != input) return name;
  }
  return input + ".dxf";
}

}  // namespace mox
