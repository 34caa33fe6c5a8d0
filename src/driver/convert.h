// convert.h - the main pass over the plot input.
#pragma once

#include "platform/file_io.h"

namespace mox {

struct Run;

// What the main pass found in its input.
struct MainPassResult {
  bool known_kadr = false;  // a kadr of a known type: the input is a plot
  bool any_byte = false;    // the input held at least one byte
};

// Reads every kadr of the input, checks it and hands it to its handler;
// after the last one finishes the contours and the output, and warns of
// kadrs that could not be written.
// A regular file is mapped and its kadrs taken where they lie, unless the
// pass moves points (-M, -R, -V); any other input is read.
MainPassResult convert_kadrs(Run& run, InputFile& input);
// The same pass over kadrs read in blocks: for inputs that cannot be
// mapped (pipes, devices), and the measure of the mapped pass.
MainPassResult convert_kadrs_by_reading(Run& run, InputFile& input);

}  // namespace mox
