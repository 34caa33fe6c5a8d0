// common/skipped_kadrs.h - the kadrs a converter passed over for one reason,
// counted, and the warning line that names them.
#pragma once

#include <cstdint>
#include <string>

namespace mox {

// Kadrs passed over for one reason: how many, and where the first was.
struct SkippedKadrs {
  uint64_t count = 0;
  uint16_t first_type = 0;
  int64_t first_position = 0;  // byte offset in the plot file
  void note(uint16_t type, int64_t position) {
    if (count++ == 0) {
      first_type = type;
      first_position = position;
    }
  }
};

// "LINE kadr" for a known type, "kadr 8123" for another.
std::string kadr_words(uint16_t type);

// "skipped 2 kadrs of unknown type (the first: kadr 8123 at byte 16)";
// `tail` follows `what`.
std::string skipped_line(const SkippedKadrs& s, const std::string& verb, const std::string& what,
                         const std::string& tail = "");

}  // namespace mox
