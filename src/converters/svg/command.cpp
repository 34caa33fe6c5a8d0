// svg/command.cpp - options, file names and their faults for plt2svg.
#include "converters/svg/command.h"

#include <cctype>

#include "converters/common/tool_options.h"

namespace mox {

const char* const kSvgUsage =
    "usage: plt2svg [options] IN.plt [OUT.svg]\n"
    "  Draws a plot file as an SVG picture (default OUT: IN with \".svg\").\n"
    "  \"-\" as IN reads standard input (OUT then defaults to standard\n"
    "  output); \"-\" as OUT writes standard output.\n"
    "options:\n"
    "  --colours LIST  draw only these colours, e.g. 1,3 or 1-4,7\n"
    "  --width N       width of the picture in pixels (default 1024)\n"
    "  -h, --help      print this text\n"
    "  --version       print the version\n";

const char* const kSvgVersion = "plt2svg (mox10 tools) 1.0\n";

namespace {

constexpr int32_t kMaxWidth = 100000;

}  // namespace

bool parse_svg_command(const std::vector<std::string>& words, SvgCommand& command,
                       std::string& error) {
  command = SvgCommand{};
  std::vector<std::string> names;
  bool options_ended = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    std::string value;
    if (options_ended || word == "-" || word.empty() || word[0] != '-') {
      names.push_back(word);
    } else if (word == "--") {
      options_ended = true;
    } else if (word == "-h" || word == "--help") {
      command.help = true;
    } else if (word == "--version") {
      command.version = true;
    } else if (is_option(word, "--colours") || is_option(word, "--colors")) {
      const std::string name = word.compare(0, 8, "--colors") == 0 ? "--colors" : "--colours";
      if (!option_value(words, i, name, value)) {
        error = name + " needs a list of colour numbers";
        return false;
      }
      if (!parse_colour_list(value, command.options.colours)) {
        error = "bad colour list \"" + value + "\" (numbers 0 to 255, e.g. 1,3 or 1-4)";
        return false;
      }
    } else if (is_option(word, "--width")) {
      if (!option_value(words, i, "--width", value)) {
        error = "--width needs a number of pixels";
        return false;
      }
      int64_t width = 0;
      if (!parse_bounded(value, 1, kMaxWidth, width)) {
        error = "bad width \"" + value + "\" (1 to 100000 pixels)";
        return false;
      }
      command.options.width_px = static_cast<int32_t>(width);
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
    command.output = names[0] == "-" ? "-" : svg_output_name(names[0]);
  return true;
}

std::string svg_output_name(const std::string& input) {
  const size_t slash = input.rfind('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  if (input.size() >= base + 5) {
    std::string ext = input.substr(input.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".plt") return input.substr(0, input.size() - 4) + ".svg";
  }
  return input + ".svg";
}

}  // namespace mox
