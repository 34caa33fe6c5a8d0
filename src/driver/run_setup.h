// run_setup.h - a run's options settled and its parts set up for the passes.
//
// The run sequence calls these in order after the command line is read; a
// test that drives handlers directly calls them too, so it meets the run
// exactly as the passes do.
#pragma once

#include "run/run.h"

namespace mox {

// -F wins over -A, and text strokes reach the contour engine as zero-width
// lines.
void settle_options(Run& run);

// The scale of the command line: a fraction is rounded for plot output,
// and a scale of 0 (or one beyond the 16-bit scale words) is an error.
void settle_scale(Run& run);

// The transform flags, the DXB default scale and, with a contour option,
// the contour engine, from the settled options.
void prepare_passes(Run& run);

// The output mode of the main pass, for the life of the guard.
inline OutputMode main_pass_mode(const Run& run) {
  return pass_mode(run.options.contour_mode != 0, run.dxb_form());
}

}  // namespace mox
