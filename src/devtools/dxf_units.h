// dxf_units.h - lengths of a DXF drawing: nanometres held as integers,
// written as exact decimal millimetres, and the grid option that gives one
// plot unit its length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mox {

// Nanometres in one millimetre: every length of the drawing is a whole
// number of nanometres, so a 25 um grid writes 0.025 mm steps exactly.
constexpr int64_t kNanometresPerMm = 1000000;

// The longest grid step taken: 10 mm a plot unit, so that every length of
// a plot (times a scale word up to 65535) stays far inside 64 bits.
constexpr int64_t kMaxGridNanometres = 10000000;

// Appends value / 10^decimals as a decimal without float noise: no
// trailing zeros, no "-0", "0" for zero ("0.025", "-12.5", "3").
void append_fixed(std::string& out, int64_t value, int decimals);

// Nanometres as millimetres ("0.025").
inline void append_mm(std::string& out, int64_t nm) { append_fixed(out, nm, 6); }

// A length in millimetres rounded to whole nanometres; values beyond the
// int64 range are clamped (never reached by a plot's coordinates).
int64_t nm_from_mm(double mm);

// Reads a grid step: a positive decimal with a unit glued on ("25um",
// "5um", "0.025mm", "1mil", "0.001in", "500nm") that comes to a whole
// number of nanometres, up to 10 mm.  False with `error` saying what
// was expected.
bool parse_grid(std::string_view text, int64_t& nanometres, std::string& error);

}  // namespace mox
