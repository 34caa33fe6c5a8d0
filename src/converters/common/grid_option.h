// common/grid_option.h - the --grid option of the fabrication tools: the length
// of one plot unit at scale word 1, in whole nanometres.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mox {

// The longest grid step taken: 10 mm a plot unit, so that every length of
// a plot (times a scale word up to 65535) stays far inside 64 bits.
constexpr int64_t kMaxGridNanometres = 10000000;

// Reads a grid step: a positive decimal with a unit glued on ("25um",
// "5um", "0.025mm", "1mil", "0.001in", "500nm") that comes to a whole
// number of nanometres, up to 10 mm.  False with `error` saying what
// was expected.
bool parse_grid(std::string_view text, int64_t& nanometres, std::string& error);

}  // namespace mox
