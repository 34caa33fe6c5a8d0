// tool_parse.h - a converter's command line parsed as its main parses it.
#pragma once

#include <string>
#include <vector>

#include "converters/common/converter_main.h"

namespace mox::test {

inline bool parse_with(const ConverterTool& tool, const std::vector<std::string>& words,
                       ConverterCommand& command, std::string& error) {
  return parse_converter_command(words, tool.naming, tool.option, command, error);
}

// The output of the first input, as the run names it.
inline std::string first_output(const ConverterTool& tool, const ConverterCommand& command) {
  std::string error;
  return output_of(command, tool.naming, 0, error);
}

}  // namespace mox::test
