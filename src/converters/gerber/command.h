// gerber/command.h - the command line of the Gerber tool:
//   plt2gbr [options] IN.plt
// and the names of the files it writes, one per colour.
#pragma once

#include <string>
#include <vector>

#include "converters/gerber/plot.h"

namespace mox {

struct GerberCommand {
  bool help = false;
  bool version = false;
  std::string input;           // "-" is standard input
  std::string stem;            // files are STEM-cN.gbr; "-" is standard output
  std::string apertures_file;  // --apertures, empty when none
  GerberOptions options;       // all but the aperture table, read from its file
};

extern const char* const kGerberUsage;
extern const char* const kGerberVersion;

// Parses the words after the program name; false with a one-line message.
bool parse_gerber_command(const std::vector<std::string>& words, GerberCommand& command,
                          std::string& error);

// The stem beside the plot: IN without ".plt" (any case).
std::string gerber_stem(const std::string& input);
// The file of one colour: "board-c3.gbr".
std::string gerber_file_name(const std::string& stem, int colour);

}  // namespace mox
