// run_setup.cpp - a run's options settled and its parts set up for the passes.
#include "driver/run_setup.h"

#include "driver/command_line.h"
#include "base/run_abort.h"
#include "kadrs/contour_flush.h"

namespace mox {

void settle_options(Run& run) {
  RunOptions& o = run.options;
  // A database built from DXB bytes would be garbage: -F wins over -A.
  if (o.pcb_output) o.dxb_output = 0;
  // Text strokes reach the contour store as zero-width lines.
  if (o.contour_mode != 0) run.text.TextLineWidth = 0;
}

void settle_scale(Run& run) {
  RunOptions& o = run.options;
  if (!o.dxb_output && o.scale_den != 1) {
    run.console.message("\n *** Warning:  Fractional scale factor arrounded ***\n");
    o.scale_num = static_cast<uint16_t>(o.scale_num / o.scale_den);
    o.scale_den = 1;
  }
  if (o.scale_num == 0) abort_usage(kCommandLineError);
}

void prepare_passes(Run& run) {
  const RunOptions& o = run.options;
  run.frame.mirror_x = o.mirror_x != 0;
  run.frame.rotate = o.rotate != 0;
  run.frame.unit_conversion = o.unit_conversion != 0;
  run.dxb.set_plot_scale(o.scale_num, o.scale_den);
  if (o.contour_mode != 0) start_contour_engine(run);
}

}  // namespace mox
