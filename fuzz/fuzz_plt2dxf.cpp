// fuzz_plt2dxf.cpp - the DXF drawing of any bytes: the painted copper, and
// the entities with closed outlines hatched (--outlines).
#include <cstdint>
#include <vector>

#include "converters/dxf/kadrs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  mox::DxfReport report;
  mox::dxf_from_plot(bytes, {}, &report);
  mox::DxfOptions outlines;
  outlines.copper = false;
  mox::dxf_from_plot(bytes, outlines, &report);
  return 0;
}
