// fuzz_plt2svg.cpp - the SVG picture of any bytes, closed outlines filled
// (--outlines).
#include <cstdint>
#include <vector>

#include "converters/svg/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mox::SvgOptions options;
  options.fill_outlines = true;
  mox::SvgReport report;
  mox::svg_from_plot(std::vector<uint8_t>(data, data + size), options, &report);
  return 0;
}
