// mapped_kadrs.cpp - where the last kadr of a mapped plot begins.
#include "plot/mapped_kadrs.h"

namespace mox {

// The search runs back from the end, so it usually stops within the last
// kadr; a plot without a type word past its first unit is one kadr.
MappedKadrs::MappedKadrs(const uint8_t* plot, uint64_t bytes)
    : plot_(plot), end_(static_cast<size_t>(bytes / kUnitBytes * kUnitBytes)) {
  for (size_t at = end_; at > kUnitBytes;) {
    at -= kUnitBytes;
    if (is_header_word(load_u16(plot_ + at))) {
      last_ = at;
      break;
    }
  }
}

}  // namespace mox
