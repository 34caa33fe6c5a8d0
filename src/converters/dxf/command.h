// dxf/command.h - the command line of the DXF converter:
//   plt2dxf [options] IN.plt [OUT.dxf]
#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "converters/common/aperture_table.h"

namespace mox {

struct DxfCommand {
  bool help = false;
  bool version = false;
  std::string input;   // "-" is standard input
  std::string output;  // "-" is standard output
  int64_t grid_nm = 25000;
  std::bitset<256> colours = std::bitset<256>().set();
  bool colours_chosen = false;
  bool fill = true;
  std::string apertures;  // the aperture table file, or empty
  std::optional<Aperture> default_aperture;
};

// The usage text printed by -h and after a command-line error.
extern const char* const kDxfUsage;
// The line printed by --version.
extern const char* const kDxfVersion;

// Parses the words after the program name.  False with a one-line message
// in `error` for a faulty command line.  A plot read from standard input
// is converted to standard output unless OUT is named.
bool parse_dxf_command(const std::vector<std::string>& words, DxfCommand& command,
                       std::string& error);

// The drawing beside the plot: the name's extension (after the last '.' of
// its last component) replaced by ".dxf", or ".dxf" appended when it has
// none.
std::string dxf_output_name(const std::string& input);

}  // namespace mox
