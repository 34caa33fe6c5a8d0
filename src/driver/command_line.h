// command_line.h - the words of the command line and of the prompt line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mox {

struct Run;

// Splits a typed line at runs of bytes of value 0x20 or below.
std::vector<std::string> split_prompt_line(std::string_view line);

// Parses the words in order into the run's options.  File names given
// earlier are dropped first; options stay set.  Errors and -H end the run.
void parse_words(Run& run, const std::vector<std::string>& words);

// The help text, 23 lines.
extern const char* const kHelpText;

// The message of any fault in the words, the scale included.
extern const char* const kCommandLineError;

}  // namespace mox
