// point.h - a plot point in coordinate units.
#pragma once

#include <cstdint>

namespace mox {

// Signed 16-bit words, as the plot file holds them.
struct Point {
  int16_t x;
  int16_t y;
  friend bool operator==(const Point&, const Point&) = default;
};

}  // namespace mox
