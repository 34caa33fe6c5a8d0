// text/plot_summary.h - what a user wants to know of a plot before plotting
// or converting it: its windows, the extent of its points, kadrs per type
// and colour, the apertures of its flashes, its TEXT strings, and the kadrs
// a run would drop (outside the window, unknown, too long, broken).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "converters/common/progress.h"
#include "platform/file_io.h"

namespace mox {

struct PlotSummary {
  uint64_t bytes = 0;
  uint64_t kadrs = 0;
  std::vector<std::array<int16_t, 4>> windows;  // x0, y0, x1, y1 of each WINDOW kadr
  bool drawn = false;                           // any point seen
  int32_t extent[4] = {0, 0, 0, 0};             // x0, y0, x1, y1 of every point
  std::map<std::pair<uint16_t, uint8_t>, uint64_t> per_type_colour;  // (type, colour)
  std::map<uint8_t, uint64_t> apertures;        // FLSH kadrs per aperture
  std::vector<std::string> texts;               // as the plot text form writes them
  uint64_t outside = 0, unknown = 0, too_long = 0, broken = 0;
};

// Reads the plot once; memory grows with its TEXT strings only.
PlotSummary summarise_plot(InputFile& input, Progress* progress = nullptr);

// The summary as lines for a reader, and as one JSON object (one line).
std::string summary_text(const PlotSummary& s, const std::string& name);
std::string summary_json(const PlotSummary& s, const std::string& name);

}  // namespace mox
