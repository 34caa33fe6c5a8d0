// common/skipped_kadrs.cpp - the warning line of kadrs passed over.
#include "converters/common/skipped_kadrs.h"

#include <cstdio>
#include <string_view>

#include "plot/kadr_types.h"

namespace mox {

// Turns a tally of passed-over kadrs into one warning line, with kadr_words naming the first kadr
// by type or, when the type has no name, by four hex digits.
std::string kadr_words(uint16_t type) {
  const std::string_view name = kadr_name(type);
  if (!name.empty()) return std::string(name) + " kadr";
  char text[16];
  std::snprintf(text, sizeof text, "kadr %.4x", type);
  return text;
}

std::string skipped_line(const SkippedKadrs& s, const std::string& verb, const std::string& what,
                         const std::string& tail) {
  // A count of 1 drops "the first:", since the place given is the only one.
  const std::string where = kadr_words(s.first_type) + " at byte " + std::to_string(s.first_position);
  return verb + " " + std::to_string(s.count) + (s.count == 1 ? " kadr " : " kadrs ") + what +
         tail + (s.count == 1 ? " (" : " (the first: ") + where + ")";
}

}  // namespace mox
