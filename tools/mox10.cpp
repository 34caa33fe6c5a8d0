// mox10.cpp - the plot file processor's entry point.
#include <string>
#include <vector>

#include "driver/run_sequence.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  mox::Console console;
  return mox::run_mox10(args, console);
}
