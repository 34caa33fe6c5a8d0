// mox10.cpp - the plot file processor's entry point.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/run_sequence.h"
#include "platform/interrupt_cleanup.h"

int main(int argc, char** argv) {
  // Progress texts must show at once on a terminal; written to a file or a
  // pipe, messages are buffered (the console keeps their order with the
  // listing on standard output), and a listing leaves in large blocks.
  if (!isatty(fileno(stderr))) std::setvbuf(stderr, nullptr, _IOFBF, 1 << 16);
  if (!isatty(fileno(stdout))) std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  mox::install_interrupt_cleanup();
  std::vector<std::string> args(argv + 1, argv + argc);
  mox::Console console;
  return mox::run_mox10(args, console);
}
