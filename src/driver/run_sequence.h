// run_sequence.h - one whole run of the plot processor.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/file_layer.h"

namespace mox {

// Runs the processor on the words of a command line (without the program
// name) and returns the exit status.  All output goes to the console.
// Its output files are written, synced and renamed through `files`.
int run_mox10(const std::vector<std::string>& args, Console& console,
              FileLayer& files = system_files());

}  // namespace mox
