// svg/command.h - the command line of the plot picture tool:
//   plt2svg [options] IN.plt [OUT.svg]
#pragma once

#include <string>
#include <vector>

#include "converters/svg/picture.h"

namespace mox {

struct SvgCommand {
  bool help = false;
  bool version = false;
  std::string input;   // "-" is standard input
  std::string output;  // "-" is standard output
  SvgOptions options;
};

// The usage text printed by -h and after a command-line error.
extern const char* const kSvgUsage;
// The line printed by --version.
extern const char* const kSvgVersion;

// Parses the words after the program name.  False with a one-line message
// in `error` for a faulty command line.  A plot read from standard input
// is drawn to standard output unless OUT is named.
bool parse_svg_command(const std::vector<std::string>& words, SvgCommand& command,
                       std::string& error);

// The picture beside the plot: ".plt" (any case) replaced by ".svg", or
// ".svg" appended to any other name.
std::string svg_output_name(const std::string& input);

}  // namespace mox
