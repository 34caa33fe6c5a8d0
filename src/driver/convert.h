// convert.h - the main pass over the plot input.
#pragma once

#include "platform/file_io.h"

namespace mox {

struct Run;

// Reads every kadr of the input, checks it and hands it to its handler;
// after the last one finishes the contours and the output.
void convert_kadrs(Run& run, InputFile& input);

}  // namespace mox
