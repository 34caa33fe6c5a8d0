// common/palette.cpp - the colour of each colour number in a plot picture.
#include "converters/common/palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace mox {

namespace {

// Bright, distinct colours for the usual layers; colour 0 (drawing before
// any COLOR kadr) is a light grey.
constexpr std::array<uint32_t, 16> kFirstColours{
    0xc8c8c8, 0xe6463c, 0x3c8cf0, 0x3cc85a, 0xf0c83c, 0xc85ad2, 0x3cd2d2, 0xf08c3c,
    0xa0dc3c, 0xf078b4, 0x8c78f0, 0x78c8a0, 0xdca078, 0x50a0c8, 0xe6e6a0, 0xb48c5a,
};

namespace {

// One channel of an HSL colour (CSS Color 4 formula).
double hsl_channel(double n, double hue, double sat, double light) {
  const double k = std::fmod(n + hue / 30.0, 12.0);
  const double a = sat * std::fmin(light, 1.0 - light);
  return light - a * std::fmax(-1.0, std::min({k - 3.0, 9.0 - k, 1.0}));
}

uint32_t golden_angle_colour(uint8_t colour) {
  const double hue = std::fmod(colour * 137.507764, 360.0);
  const double light = (colour % 3 == 0) ? 0.62 : (colour % 3 == 1 ? 0.55 : 0.70);
  uint32_t rgb = 0;
  for (double n : {0.0, 8.0, 4.0}) {
    const long c = std::lround(hsl_channel(n, hue, 0.75, light) * 255.0);
    rgb = (rgb << 8) | static_cast<uint32_t>(c < 0 ? 0 : (c > 255 ? 255 : c));
  }
  return rgb;
}

}  // namespace

}  // namespace

std::string palette_colour(uint8_t colour) {
  const uint32_t rgb = colour < kFirstColours.size() ? kFirstColours[colour]
                                                     : golden_angle_colour(colour);
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb));
  return text;
}

}  // namespace mox
