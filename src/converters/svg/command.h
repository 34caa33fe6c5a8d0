// svg/command.h - the options of the plot picture tool, and the tool:
//   plt2svg [options] INPUT...
#pragma once

#include <string>
#include <vector>

#include "converters/common/converter_main.h"
#include "converters/svg/picture.h"

namespace mox {

// The help text, and the line printed by --version.
std::string svg_usage();
extern const char* const kSvgVersion;

// One option of plt2svg at words[i] (see OptionTaken).
OptionTaken parse_svg_option(const std::vector<std::string>& words, size_t& i,
                             SvgOptions& options, std::string& error);

// Copper or strokes, from the options given; false (with the reason) where
// an option of the copper meets one that draws the strokes.
bool choose_svg_drawing(SvgOptions& options, std::string& error);

// plt2svg, drawing with `options` (filled in by its command line).
ConverterTool svg_tool(SvgOptions& options);

// A picture this size or more draws a warning naming --colours and --window.
inline constexpr uint64_t kSvgWarnBytes = 100'000'000;

}  // namespace mox
