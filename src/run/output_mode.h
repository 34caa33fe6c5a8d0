// output_mode.h - what the handlers do with the kadrs that reach them.
#pragma once

#include <cstdint>

namespace mox {

enum class OutputMode : uint8_t {
  Plot,        // kadrs written to the processed plot, drawing kadrs as read
  Dxb,         // all geometry turned into LINE kadrs, written as DXB items
  Collecting,  // all geometry turned into LINE kadrs, taken by the contour engine
  Emitting,    // the contour engine's LINE kadrs, written in the run's output form
};

// The mode of the main pass, from the options: a contour option collects,
// else -A writes DXB, else the plot.
constexpr OutputMode pass_mode(bool contours, bool dxb) {
  return contours ? OutputMode::Collecting : dxb ? OutputMode::Dxb : OutputMode::Plot;
}

}  // namespace mox
