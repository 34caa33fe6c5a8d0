// window.h - the frame of the drawing, as the last WINDOW kadr set it.
#pragma once

#include <cstdint>

namespace mox {

struct Window {
  int16_t xmin = 0;
  int16_t ymin = 0;
  int16_t xmax = 0;
  int16_t ymax = 0;
};

}  // namespace mox
