// fuzz_dispatch.cpp - a whole run of the plot processor on any bytes, in
// every mode: the first byte chooses the options, the rest is the plot.
#include <cstdint>
#include <string>
#include <vector>

#include "driver/run_sequence.h"
#include "fuzz_input.h"

namespace {

const std::vector<std::vector<std::string>> kModes = {
    {"out.plt"},                    // plot output
    {"out.plt", "-Q"},              // pen-travel sort
    {"out.dxb", "-A"},              // DXB
    {"out.plt", "-J"},              // outlines
    {"out.plt", "-K", "-Z"},        // hiding and hatching
    {"out.plt", "-N"},              // numbering and the coordinate table
    {"out.pcp", "-F"},              // PCB database
    {"out.plt", "-D"},              // listing
    {"out.plt", "-DD"},             // listing of generated kadrs too
    {"out.plt", "-J", "-V"},        // outlines in converted units
    {"out.pcp", "-K", "-Z15x", "-N", "-F", "-M"},
    {"out.plt", "-R", "-S2", "-T100"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<std::string>& mode = kModes[data[0] % kModes.size()];
  mox::fuzz::write_file("in.plt", data + 1, size - 1);
  std::vector<std::string> args{"in.plt"};
  args.insert(args.end(), mode.begin(), mode.end());
  mox::fuzz::QuietConsole quiet;
  mox::fuzz::UnsyncedFiles files;
  const int status = mox::run_mox10(args, quiet.console(), files);
  // A run ends as a success or a fatal error, never anything else.
  if (status != 0 && status != 255) __builtin_trap();
  return 0;
}
