// common/outline_geometry.cpp - the signed area of closed outlines.
#include "converters/common/outline_geometry.h"

#include <cstddef>

namespace mox {

int64_t twice_signed_area(const Outline& o) {
  int64_t sum = 0;
  for (size_t i = 0; i + 1 < o.size(); ++i)
    sum += int64_t{o[i].x} * o[i + 1].y - int64_t{o[i + 1].x} * o[i].y;
  return sum;
}

}  // namespace mox
