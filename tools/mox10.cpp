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
  // listing on standard output).  The listing is gathered by the console
  // and leaves in large blocks of its own, which the C library writes on
  // without copying them into the small buffer of standard output.
  if (!isatty(fileno(stderr))) std::setvbuf(stderr, nullptr, _IOFBF, 1 << 16);
  mox::install_interrupt_cleanup();
  std::vector<std::string> args(argv + 1, argv + argc);
  mox::Console console;
  const int status = mox::run_mox10(args, console);
  std::fflush(stdout);
  std::fflush(stderr);
  return status;
}
