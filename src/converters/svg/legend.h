// svg/legend.h - the key below a plot picture: one swatch and label per colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mox {

struct SvgLegendEntry {
  uint8_t colour;
  std::string label;  // UTF-8, already escaped for XML
};

// Pixel height of the legend of n entries in a picture of the given width;
// 0 for no entries.
int32_t svg_legend_height(size_t entries, int32_t width_px);

// The legend's markup, its top edge at y = top (pixels).
std::string svg_legend(const std::vector<SvgLegendEntry>& entries, int32_t width_px,
                       int32_t top);

}  // namespace mox
