// common/palette.h - the fixed colours of a plot picture: one per colour number,
// the background, and the window frame.
#pragma once

#include <cstdint>
#include <string>

namespace mox {

// Background of the picture, seen wherever no copper is left, as in voids.
inline constexpr const char* kSvgBackground = "#101418";
// The window frame, a quiet line behind the drawing.
inline constexpr const char* kSvgFrameColour = "#5a6470";
// Legend text.
inline constexpr const char* kSvgLegendText = "#d8dee6";

// "#rrggbb" of a colour number.  The first sixteen are picked by hand to be
// told apart on the dark background; the others walk round the hue circle
// by the golden angle, so neighbouring numbers never look alike.
std::string palette_colour(uint8_t colour);

}  // namespace mox
