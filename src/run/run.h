// run.h - the state of one run of the plot processor.
//
// Everything a run keeps from one kadr to the next lives here and is passed
// by reference to the handlers and the run sequence: the options, the
// generated kadrs, the transform, the colour, the warning counters, the
// writers and the contour engine.  The parts below it (writers, engine,
// transforms) take plain data and never see the run.  A test starts a
// fresh run by making a new Run.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "contour/contour_engine.h"
#include "geometry/geometry.h"
#include "output/coordinate_table.h"
#include "output/dxb_writer.h"
#include "output/plot_writer.h"
#include "platform/console.h"
#include "platform/file_layer.h"
#include "plot/kadr.h"
#include "plot/text_settings.h"
#include "plot/transform.h"
#include "run/output_mode.h"
#include "run/run_options.h"

namespace mox {

// Each warning is printed once per run; its counter says how often it
// would have been.
struct WarningCounts {
  uint32_t flash = 0;         // FLSH kadrs dropped in DXB and contour runs
  uint32_t linetype = 0;      // dotted or dashed lines drawn solid in DXB
  uint32_t short_window = 0;  // WINDOW kadrs of fewer than 8 words
  uint32_t long_radius = 0;   // ARC_3 radii beyond 32767 drawn at 32767
};

class OutputModeGuard;

struct Run {
  explicit Run(Console& console_, FileLayer& files_ = system_files())
      : console(console_), files(files_), writer(console_), dxb(writer) {}
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  Console& console;
  // Every write, close, fsync and rename of the run's output files.
  FileLayer& files;
  RunOptions options;
  TextSettings text;
  uint16_t statistics_shown = 0;

  // The OutKadrBuffer: kadrs that handlers generate, stacked from
  // out_cursor on like the nested calls that handle them.
  KadrBuffer generated;
  size_t out_cursor = 0;
  uint16_t emit_depth = 0;
  uint16_t skip_next_eopoly = 0;

  Transform frame;  // window, scale word, -M, -R, -V
  CircleOffsets circles;  // of the radii the arcs use again and again
  uint16_t current_colour = 0;
  WarningCounts warnings;

  PlotWriter writer;
  DxbWriter dxb;
  // Built when a contour option is on; its lines come back to the LINE
  // handler through the sink.
  std::unique_ptr<ContourSink> contour_sink;
  std::optional<ContourEngine> contours;
  // The coordinate table of -N, which the run sequence opens and finishes.
  CoordinateTable* table = nullptr;

  OutputMode mode() const { return mode_; }
  // The form in which kadrs are finally written: DXB or the plot.
  bool dxb_form() const { return options.dxb_output != 0; }

 private:
  friend class OutputModeGuard;
  OutputMode mode_ = OutputMode::Plot;
};

// The one way the output mode changes: for the life of the guard.
class OutputModeGuard {
 public:
  OutputModeGuard(Run& run, OutputMode mode) : run_(run), saved_(run.mode_) { run.mode_ = mode; }
  ~OutputModeGuard() { run_.mode_ = saved_; }
  OutputModeGuard(const OutputModeGuard&) = delete;
  OutputModeGuard& operator=(const OutputModeGuard&) = delete;

 private:
  Run& run_;
  OutputMode saved_;
};

}  // namespace mox
