// fuzz_plt2svg.cpp - the SVG picture of any bytes.
#include <cstdint>
#include <vector>

#include "converters/svg/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mox::SvgReport report;
  mox::svg_from_plot(std::vector<uint8_t>(data, data + size), {}, &report);
  return 0;
}
