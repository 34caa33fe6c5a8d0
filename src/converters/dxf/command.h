// dxf/command.h - the options of the DXF converter, and the tool:
//   plt2dxf [options] INPUT...
#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "converters/common/aperture_table.h"
#include "converters/common/converter_main.h"

namespace mox {

struct DxfCommand {
  int64_t grid_nm = 25000;
  std::bitset<256> colours = std::bitset<256>().set();
  bool colours_chosen = false;
  bool fill = true;
  bool copper = true;                 // the painted copper, not the entities
  int64_t chord_tolerance_nm = 1000;
  std::string apertures;  // the aperture table file, or empty
  std::optional<Aperture> default_aperture;
  ApertureTable table;    // read from `apertures` before the first input
};

std::string dxf_usage();
extern const char* const kDxfVersion;

// One option of plt2dxf at words[i] (see OptionTaken).
OptionTaken parse_dxf_option(const std::vector<std::string>& words, size_t& i,
                             DxfCommand& command, std::string& error);

// plt2dxf, converting with `command` (filled in by its command line).
ConverterTool dxf_tool(DxfCommand& command);

}  // namespace mox
