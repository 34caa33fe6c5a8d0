// gerber/command.cpp - options, file names and their faults for plt2gbr.
#include "converters/gerber/command.h"

#include <cctype>

#include "converters/common/grid_option.h"
#include "converters/common/tool_options.h"

namespace mox {

const char* const kGerberUsage =
    "usage: plt2gbr [options] IN.plt\n"
    "  Writes one Gerber (RS-274X) file per colour of a plot: IN-c1.gbr,\n"
    "  IN-c3.gbr ... beside IN (\".plt\" left off).  \"-\" as IN reads standard\n"
    "  input and writes standard output (one colour only).\n"
    "options:\n"
    "  -o, --output STEM        write STEM-cN.gbr; \"-\": standard output\n"
    "  --colours LIST           only these colours, e.g. 1,3 or 1-4,7\n"
    "  --function N=FUNCTION    .FileFunction of colour N, e.g. 1=Copper,L1,Top\n"
    "                           (default Other,colour N); may be repeated\n"
    "  --grid LENGTH            the grid of a plot unit at scale 1 (default 25um;\n"
    "                           e.g. 5um, 0.01mm, 1mil)\n"
    "  --apertures FILE         the aperture table that FLSH kadrs name\n"
    "  --default-aperture SHAPE the aperture of a number the table lacks,\n"
    "                           e.g. \"circle 40\"\n"
    "  --no-fill                zero-width outlines stay thin lines, not regions\n"
    "  --x2-commands            file attributes as %TF commands, not G04 comments\n"
    "  -h, --help               print this text\n"
    "  --version                print the version\n";

const char* const kGerberVersion = "plt2gbr (mox10 tools) 1.0\n";

namespace {

// "N=FUNCTION": the value as a Gerber attribute takes it, fields apart by
// commas, none empty, no '*' or '%'.
bool parse_function(const std::string& text, int& colour, std::string& function) {
  const size_t eq = text.find('=');
  int64_t c = 0;
  if (eq == std::string::npos || !parse_bounded(std::string_view(text).substr(0, eq), 0, 255, c))
    return false;
  function = text.substr(eq + 1);
  if (function.empty() || function.front() == ',' || function.back() == ',' ||
      function.find(",,") != std::string::npos)
    return false;
  for (char ch : function) {
    const unsigned char u = static_cast<unsigned char>(ch);
    if (ch == '*' || ch == '%' || u < 32 || u == 127) return false;
  }
  colour = static_cast<int>(c);
  return true;
}

}  // namespace

bool parse_gerber_command(const std::vector<std::string>& words, GerberCommand& command,
                          std::string& error) {
  command = GerberCommand{};
  std::vector<std::string> names;
  bool options_ended = false;
  bool stem_given = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    std::string value;
    auto need = [&](const std::string& name, const char* what) {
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
    } else if (word == "-o" || is_option(word, "--output")) {
      if (!need(word == "-o" ? "-o" : "--output", "a file name stem")) return false;
      if (value.empty()) {
        error = "empty output stem";
        return false;
      }
      command.stem = value;
      stem_given = true;
    } else if (is_option(word, "--colours") || is_option(word, "--colors")) {
      const std::string name = word.compare(0, 8, "--colors") == 0 ? "--colors" : "--colours";
      if (!need(name, "a list of colour numbers")) return false;
      if (!parse_colour_list(value, command.options.colours)) {
        error = "bad colour list \"" + value + "\" (numbers 0 to 255, e.g. 1,3 or 1-4)";
        return false;
      }
      command.options.colours_chosen = true;
    } else if (is_option(word, "--function")) {
      if (!need("--function", "COLOUR=FUNCTION")) return false;
      int colour = 0;
      std::string function;
      if (!parse_function(value, colour, function)) {
        error = "bad --function \"" + value +
                "\" (expected COLOUR=FIELD[,FIELD...], e.g. 1=Copper,L1,Top)";
        return false;
      }
      if (!command.options.functions.emplace(colour, function).second) {
        error = "--function names colour " + std::to_string(colour) + " twice";
        return false;
      }
    } else if (is_option(word, "--grid")) {
      if (!need("--grid", "a grid such as 25um")) return false;
      if (!parse_grid(value, command.options.grid_nm, error)) return false;
    } else if (is_option(word, "--apertures")) {
      if (!need("--apertures", "a file name")) return false;
      command.apertures_file = value;
    } else if (is_option(word, "--default-aperture")) {
      if (!need("--default-aperture", "a shape such as \"circle 40\"")) return false;
      Aperture a;
      std::string why;
      if (!ApertureTable::parse_shape(value, a, why)) {
        error = "bad --default-aperture \"" + value + "\": " + why;
        return false;
      }
      command.options.default_aperture = a;
    } else if (word == "--no-fill") {
      command.options.fill_outlines = false;
    } else if (word == "--x2-commands") {
      command.options.x2_commands = true;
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
  if (names.size() > 1) {
    error = "too many file names (\"" + names[1] + "\")";
    return false;
  }
  command.input = names[0];
  if (!stem_given) command.stem = command.input == "-" ? "-" : gerber_stem(command.input);
  return true;
}

std::string gerber_stem(const std::string& input) {
  const size_t slash = input.rfind('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  if (input.size() >= base + 5) {
    std::string ext = input.substr(input.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".plt") return input.substr(0, input.size() - 4);
  }
  return input;
}

std::string gerber_file_name(const std::string& stem, int colour) {
  return stem + "-c" + std::to_string(colour) + ".gbr";
}

}  // namespace mox
