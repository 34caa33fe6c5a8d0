// dxf/units.h - lengths of a DXF drawing: nanometres held as integers,
// written as exact decimal millimetres.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "converters/common/grid_option.h"

namespace mox {

// Nanometres in one millimetre: every length of the drawing is a whole
// number of nanometres, so a 25 um grid writes 0.025 mm steps exactly.
constexpr int64_t kNanometresPerMm = 1000000;

// Appends value / 10^decimals as a decimal without float noise: no
// trailing zeros, no "-0", "0" for zero ("0.025", "-12.5", "3").
void append_fixed(std::string& out, int64_t value, int decimals);

// Nanometres as millimetres ("0.025").
inline void append_mm(std::string& out, int64_t nm) { append_fixed(out, nm, 6); }

// A length in millimetres rounded to whole nanometres; values beyond the
// int64 range are clamped (never reached by a plot's coordinates).
int64_t nm_from_mm(double mm);

}  // namespace mox
