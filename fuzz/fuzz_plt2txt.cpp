// fuzz_plt2txt.cpp - the plot text of any bytes assembles back into them.
#include <cstdint>
#include <vector>

#include "converters/text/plot_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  if (mox::assemble_plot(mox::disassemble_plot(bytes)) != bytes) __builtin_trap();
  return 0;
}
