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
  // The C library sizes a buffer it allocates itself by the file's block
  // (4 KB), whatever size is asked for: the listing's block is handed in,
  // and outlives every write to it (both streams are flushed before main
  // returns).
  std::vector<char> listing_block;
  if (!isatty(fileno(stderr))) std::setvbuf(stderr, nullptr, _IOFBF, 1 << 16);
  if (!isatty(fileno(stdout))) {
    listing_block.resize(1 << 20);
    std::setvbuf(stdout, listing_block.data(), _IOFBF, listing_block.size());
  }
  mox::install_interrupt_cleanup();
  std::vector<std::string> args(argv + 1, argv + argc);
  mox::Console console;
  const int status = mox::run_mox10(args, console);
  std::fflush(stdout);
  std::fflush(stderr);
  return status;
}
