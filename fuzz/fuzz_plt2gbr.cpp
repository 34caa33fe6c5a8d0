// fuzz_plt2gbr.cpp - the Gerber files of any bytes: the painted copper, and
// the draws with closed outlines filled (--outlines).
#include <cstdint>
#include <cstdlib>

#include "converters/gerber/plot.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mox::fuzz::write_file("in.plt", data, size);
  mox::InputFile input;
  if (!input.open("in.plt")) std::abort();
  mox::gerber_from_plot(input, mox::GerberOptions{});
  mox::GerberOptions outlines;
  outlines.drawing = mox::GerberOptions::Drawing::Outlines;
  mox::InputFile again;
  if (!again.open("in.plt")) std::abort();
  mox::gerber_from_plot(again, outlines);
  return 0;
}
