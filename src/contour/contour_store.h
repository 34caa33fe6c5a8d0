// contour_store.h - the lines of one colour, collected for the contour engine.
#pragma once

#include <cstdint>
#include <vector>

#include "plot/kadr.h"

namespace mox {

struct Run;

struct ContourStore {
  // Each collected LINE kadr, whole.
  std::vector<std::vector<uint8_t>> lines;
};

// Takes a LINE kadr while lines are being collected (contour_mode 1).
void collect_line(Run& run, const KadrView& k);
// Turns the lines of the colour just ended into outlines and writes them.
void flush_contours(Run& run);

}  // namespace mox
