// common/tool_options.cpp - option words, bounded numbers and colour lists.
#include "converters/common/tool_options.h"

#include "converters/common/grid_option.h"

#include <charconv>

namespace mox {

// Recognises and decodes command-line options, leaving the index on the last word used so that the
// caller's loop can step on. Each take_ function tests its names with is_option, fetches the text
// with option_value, then parses it, answering NotMine before touching anything if the word is
// another option. The "=" is part of the prefix compared, so "--gridded" does not match "--grid".
bool is_option(const std::string& word, const std::string& name) {
  return word == name || word.compare(0, name.size() + 1, name + "=") == 0;
}

bool option_value(const std::vector<std::string>& words, size_t& i, const std::string& name,
                  std::string& value) {
  const std::string& word = words[i];
  // "--grid=" counts as a value that is present but empty; callers must judge that themselves.
  if (word.size() > name.size() && word.compare(0, name.size() + 1, name + "=") == 0) {
    value = word.substr(name.size() + 1);
    return true;
  }
  if (i + 1 >= words.size()) return false;
  // The next word is taken whatever it looks like, even if it starts with dashes.
  value = words[++i];
  return true;
}

bool parse_bounded(std::string_view text, int64_t low, int64_t high, int64_t& value) {
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, value);
  // `at == end` rejects trailing text such as "12x". The range is checked after `value` is
  // written, so "300" against 0 to 255 returns false but leaves 300 there.
  return ec == std::errc() && at == end && !text.empty() && value >= low && value <= high;
}

bool parse_colour_list(std::string_view list, std::bitset<256>& colours) {
  // Earlier contents are dropped even when the list proves bad: "1,x" returns false with colour 1
  // set.
  colours.reset();
  if (list.empty()) return false;
  size_t start = 0;
  // `<=` gives a trailing comma one more, empty item: for "1,", start becomes 2, equal to the
  // size, and the empty item is refused. For "1", start also becomes 2, past the size of 1, and
  // the loop ends.
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) comma = list.size();
    const std::string_view item = list.substr(start, comma - start);
    // Splitting at the first dash makes "-4" fail on its empty low end and "1-2-3" on its high end
    // "2-3".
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

OptionTaken take_colours_option(const std::vector<std::string>& words, size_t& i,
                                std::bitset<256>& colours, bool& chosen, std::string& error) {
  const std::string& word = words[i];
  if (!is_option(word, "--colours") && !is_option(word, "--colors")) return OptionTaken::NotMine;
  // Keeps the spelling typed, since option_value matches and cuts by the name's exact length. The
  // first eight characters of "--colours" are "--colour", so the two cannot be confused.
  const std::string name = word.compare(0, 8, "--colors") == 0 ? "--colors" : "--colours";
  std::string value;
  if (!option_value(words, i, name, value)) {
    error = name + " needs a list of colour numbers";
    return OptionTaken::Faulty;
  }
  if (!parse_colour_list(value, colours)) {
    error = "bad colour list \"" + value + "\" (numbers 0 to 255, e.g. 1,3 or 1-4)";
    return OptionTaken::Faulty;
  }
  chosen = true;
  return OptionTaken::Taken;
}

OptionTaken take_grid_option(const std::vector<std::string>& words, size_t& i, int64_t& grid_nm,
                             std::string& error) {
  if (!is_option(words[i], "--grid")) return OptionTaken::NotMine;
  std::string value;
  if (!option_value(words, i, "--grid", value)) {
    error = "--grid needs a length, e.g. 25um";
    return OptionTaken::Faulty;
  }
  return parse_grid(value, grid_nm, error) ? OptionTaken::Taken : OptionTaken::Faulty;
}

OptionTaken take_aperture_option(const std::vector<std::string>& words, size_t& i,
                                 std::string& file, std::optional<Aperture>& default_aperture,
                                 std::string& error) {
  const std::string& word = words[i];
  std::string value;
  if (is_option(word, "--apertures")) {
    // An empty name is refused because prepare_aperture_table takes one to mean that no table was
    // asked for.
    if (!option_value(words, i, "--apertures", value) || value.empty()) {
      error = "--apertures needs a file name";
      return OptionTaken::Faulty;
    }
    file = value;
    return OptionTaken::Taken;
  }
  if (!is_option(word, "--default-aperture")) return OptionTaken::NotMine;
  if (!option_value(words, i, "--default-aperture", value)) {
    error = "--default-aperture needs a shape, e.g. \"circle 40\"";
    return OptionTaken::Faulty;
  }
  // Parsed into a local, so a bad shape leaves the previous default in place.
  Aperture a;
  std::string why;
  if (!ApertureTable::parse_shape(value, a, why)) {
    error = "bad --default-aperture \"" + value + "\": " + why;
    return OptionTaken::Faulty;
  }
  default_aperture = a;
  return OptionTaken::Taken;
}

// Writes each run of neighbouring colours as one item: for 1, 2, 3 and 7, `last` reaches 3, giving
// "1-3", and then "7" follows. An empty set gives an empty string, which parse_colour_list
// refuses.
std::string colour_list(const std::bitset<256>& colours) {
  std::string list;
  for (size_t c = 0; c < colours.size(); ++c) {
    if (!colours[c]) continue;
    size_t last = c;
    while (last + 1 < colours.size() && colours[last + 1]) ++last;
    if (!list.empty()) list += ',';
    list += std::to_string(c);
    if (last > c) list += '-' + std::to_string(last);
    // Resumes after the run, or its later members would be listed again.
    c = last;
  }
  return list;
}

}  // namespace mox
