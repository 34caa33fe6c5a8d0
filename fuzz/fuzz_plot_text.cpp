// fuzz_plot_text.cpp - the text form of plot files: any text is assembled
// or refused with a line number, and what assembles disassembles into text
// that assembles back into the same bytes.
#include <cstdint>
#include <string_view>
#include <vector>

#include "converters/text/plot_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<uint8_t> bytes;
  try {
    bytes = mox::assemble_plot(text);
  } catch (const mox::PlotTextError& error) {
    if (error.line < 1) __builtin_trap();
    return 0;
  }
  if (mox::assemble_plot(mox::disassemble_plot(bytes)) != bytes) __builtin_trap();
  return 0;
}
