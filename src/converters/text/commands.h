// text/commands.h - the tools of the plot text form:
//   plt2txt [options] INPUT...   a plot as plot text, or its summary
//   pltasm [options] INPUT...    plot text assembled into a plot
#pragma once

#include "converters/common/converter_main.h"

namespace mox {

struct TextCommand {
  bool summary = false;  // --summary
  bool json = false;     // --json
};

ConverterTool plot_text_tool(TextCommand& command);
ConverterTool assembler_tool();

}  // namespace mox
