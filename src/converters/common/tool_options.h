// common/tool_options.h - the option words that the picture and fabrication tools
// share: "--name value" or "--name=value", bounded numbers, colour lists.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace mox
