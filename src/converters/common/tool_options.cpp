// common/tool_options.cpp - option words, bounded numbers and colour lists.
#include "converters/common/tool_options.h"

#include <charconv>

namespace mox {

bool is_option(const std::string& word, const std::string& name) {
  return word == name || word.compare(0, name.size() + 1, name + "=") == 0;
}

bool option_value(const std::vector<std::string>& words, size_t& i, const std::string& name,
                  std::string& value) {
  const std::string& word = words[i];
  if (word.size() > name.size() && word.compare(0, name.size() + 1, name + "=") == 0) {
    value = word.substr(name.size() + 1);
    return true;
  }
  if (i + 1 >= words.size()) return false;
  value = words[++i];
  return true;
}

bool parse_bounded(std::string_view text, int64_t low, int64_t high, int64_t& value) {
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && at == end && !text.empty() && value >= low && value <= high;
}

bool parse_colour_list(std::string_view list, std::bitset<256>& colours) {
  colours.reset();
  if (list.empty()) return false;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) comma = list.size();
    const std::string_view item = list.substr(start, comma - start);
    const size_t dash = item.find('-');
    int64_t low = 0, high = 0;
    if (dash == std::string_view::npos) {
      if (!parse_bounded(item, 0, 255, low)) return false;
      high = low;
    } else if (!parse_bounded(item.substr(0, dash), 0, 255, low) ||
               !parse_bounded(item.substr(dash + 1), 0, 255, high) || high < low) {
      return false;
    }
    for (int64_t c = low; c <= high; ++c) colours.set(static_cast<size_t>(c));
    start = comma + 1;
  }
  return true;
}

}  // namespace mox
