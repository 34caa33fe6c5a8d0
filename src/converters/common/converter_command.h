// common/converter_command.h - the command line every converter shares:
//   TOOL [options] INPUT...        each output beside its input
//   TOOL [options] -o OUT INPUT    one input, its output named
//   TOOL [options] -o DIR/ INPUT...  every output in DIR
//   TOOL [options] IN OUT.EXT      the old two-name form
// with -h/--help, --version, "--" ending the options and "-" for standard
// input (whose output is then standard output unless one is named).  The
// tool's own options are handed to the tool.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "converters/common/tool_options.h"

namespace mox {

// How a tool names its outputs.
struct OutputNaming {
  const char* extension = ".svg";       // of the output, with its dot
  const char* input_extension = ".plt"; // replaced by it when the input has it
  bool per_colour = false;              // the output is a stem: STEM-cN.EXT
};

struct ConverterCommand {
  bool help = false;
  bool version = false;
  std::vector<std::string> inputs;  // "-" is standard input
  std::string output;               // -o or the second name; empty: beside each input
  bool into_directory = false;      // -o DIR/ or -o an existing directory
};

using ToolOptionParser =
    std::function<OptionTaken(const std::vector<std::string>& words, size_t& i, std::string& error)>;

// Parses the words after the program name; false with a one-line reason.
bool parse_converter_command(const std::vector<std::string>& words, const OutputNaming& naming,
                             const ToolOptionParser& tool_option, ConverterCommand& command,
                             std::string& error);

// The output (or, per colour, the stem) of inputs[i]: "-" for standard
// output; empty with `error` set when the input has no name to go by.
std::string output_of(const ConverterCommand& command, const OutputNaming& naming, size_t i,
                      std::string& error);

// The name beside an input: its input extension (any case) replaced by
// the output's, or the output's appended; a stem drops the extension.
std::string output_beside(const std::string& input, const OutputNaming& naming);

// The help text of a converter: its usage lines, `what` it does, the
// command-line lines every converter shares, and its own `options` (lines
// of "  --name ARG  text\n").
std::string converter_usage(const char* tool, const OutputNaming& naming, const char* what,
                            const char* options);

// Whether a name ends with an extension, in any case.
bool has_extension(const std::string& name, const std::string& extension);

}  // namespace mox
