// common/tool_options.h - the option words that the picture and fabrication tools
// share: "--name value" or "--name=value", bounded numbers, colour lists.
#pragma once

#include <bitset>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "converters/common/aperture_table.h"

namespace mox {

// Whether `word` is the option `name`, alone or as "name=value".
bool is_option(const std::string& word, const std::string& name);

// The value of the option at words[i]: behind its "=", or the next word
// (then i moves onto it); false when the value is missing.
bool option_value(const std::vector<std::string>& words, size_t& i, const std::string& name,
                  std::string& value);

// A whole decimal number within [low, high], nothing else in the text.
bool parse_bounded(std::string_view text, int64_t low, int64_t high, int64_t& value);

// "1,3" or "1-4,7": colour numbers 0..255, ranges inclusive.
bool parse_colour_list(std::string_view list, std::bitset<256>& colours);

// "1-3,7": the colours of a set, in the form --colours takes.
std::string colour_list(const std::bitset<256>& colours);

// A tool's own option at words[i]: Taken (i may move onto its value),
// NotMine, or Faulty with a one-line reason in `error`.
enum class OptionTaken { Taken, NotMine, Faulty };

// The options more than one tool takes, each tried at words[i]:
// --colours/--colors LIST (setting `chosen`), --grid LENGTH, and
// --apertures FILE / --default-aperture SHAPE.
OptionTaken take_colours_option(const std::vector<std::string>& words, size_t& i,
                                std::bitset<256>& colours, bool& chosen, std::string& error);
OptionTaken take_grid_option(const std::vector<std::string>& words, size_t& i, int64_t& grid_nm,
                             std::string& error);
OptionTaken take_aperture_option(const std::vector<std::string>& words, size_t& i,
                                 std::string& file, std::optional<Aperture>& default_aperture,
                                 std::string& error);

}  // namespace mox
