// gerber/command.h - the options of the Gerber tool, the names of the files
// it writes (one per colour), and the tool:
//   plt2gbr [options] INPUT...
#pragma once

#include <string>
#include <vector>

#include "converters/common/converter_main.h"
#include "converters/gerber/plot.h"

namespace mox {

struct GerberCommand {
  std::string apertures_file;  // --apertures, empty when none
  GerberOptions options;       // the aperture table read from its file
};

std::string gerber_usage();
extern const char* const kGerberVersion;

// One option of plt2gbr at words[i] (see OptionTaken).
OptionTaken parse_gerber_option(const std::vector<std::string>& words, size_t& i,
                                GerberCommand& command, std::string& error);

// The file of one colour: "board-c3.gbr".
// The time of the run for .CreationDate (SOURCE_DATE_EPOCH when set), in
// UTC: "2027-01-02T01:30:00+00:00".
std::string gerber_creation_date();

std::string gerber_file_name(const std::string& stem, int colour);

// plt2gbr, converting with `command` (filled in by its command line).
ConverterTool gerber_tool(GerberCommand& command);

}  // namespace mox
