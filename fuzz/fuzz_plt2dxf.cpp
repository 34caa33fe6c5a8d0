// fuzz_plt2dxf.cpp - the DXF drawing of any bytes.
#include <cstdint>
#include <vector>

#include "converters/dxf/kadrs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mox::DxfReport report;
  mox::dxf_from_plot(std::vector<uint8_t>(data, data + size), {}, &report);
  return 0;
}
