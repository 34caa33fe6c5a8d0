// svg_command.cpp - options, file names and their faults for plt2svg.
#include "devtools/svg_command.h"

#include <cctype>
#include <charconv>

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

bool parse_number(std::string_view text, int32_t low, int32_t high, int32_t& value) {
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && at == end && !text.empty() && value >= low && value <= high;
}

// "1,3" or "1-4,7": colour numbers 0..255, ranges inclusive.
bool parse_colours(std::string_view list, std::bitset<256>& colours) {
  colours.reset();
  if (list.empty()) return false;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) comma = list.size();
    const std::string_view item = list.substr(start, comma - start);
    const size_t dash = item.find('-');
    int32_t low = 0, high = 0;
    if (dash == std::string_view::npos) {
      if (!parse_number(item, 0, 255, low)) return false;
      high = low;
    } else if (!parse_number(item.substr(0, dash), 0, 255, low) ||
               !parse_number(item.substr(dash + 1), 0, 255, high) || high < low) {
      return false;
    }
    for (int32_t c = low; c <= high; ++c) colours.set(static_cast<size_t>(c));
    start = comma + 1;
  }
  return true;
}

// "--name=value" or "--name value"; false when the value is missing.
bool option_value(const std::vector<std::string>& words, size_t& i, const std::string& name,
                  std::string& value) {
  const std::string& word = words[i];
  if (word.size() > name.size() && word.compare(0, name.size() + 1, name + "=") == 0) {
    value = word.substr(name.size() + 1);
    return true;
  }
  if (i + 1 >= words.size()) return false;
  value = words[++i];
  return true;
}

bool is_option(const std::string& word, const std::string& name) {
  return word == name || word.compare(0, name.size() + 1, name + "=") == 0;
}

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
      if (!parse_colours(value, command.options.colours)) {
        error = "bad colour list \"" + value + "\" (numbers 0 to 255, e.g. 1,3 or 1-4)";
        return false;
      }
    } else if (is_option(word, "--width")) {
      if (!option_value(words, i, "--width", value)) {
        error = "--width needs a number of pixels";
        return false;
      }
      if (!parse_number(value, 1, kMaxWidth, command.options.width_px)) {
        error = "bad width \"" + value + "\" (1 to 100000 pixels)";
        return false;
      }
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
