// run.h - the state of one run of the plot processor.
//
// Everything a run keeps from one kadr to the next lives here and is passed
// by reference: the options, the reader and its buffer, the window, the
// colour, the warning counters and the writers.  A test starts a fresh run
// by making a new Run.
#pragma once

#include <cstdint>

#include "contour/contour_store.h"
#include "driver/run_options.h"
#include "driver/text_settings.h"
#include "output/dxb_writer.h"
#include "output/plot_writer.h"
#include "platform/console.h"
#include "plot/kadr.h"
#include "plot/kadr_reader.h"
#include "plot/window.h"

namespace mox {

// Each warning is printed once per run; its counter says how often it
// would have been.
struct WarningCounts {
  uint32_t flash = 0;       // FLSH kadrs dropped in DXB and contour runs
  uint32_t linetype = 0;    // dotted or dashed lines drawn solid in DXB
  uint32_t short_window = 0;  // WINDOW kadrs of fewer than 8 words
  uint32_t text = 0;          // TEXT kadrs dropped before text strokes exist
  uint32_t long_radius = 0;   // ARC_3 radii beyond 32767 drawn at 32767
};

struct Run {
  explicit Run(Console& console_)
      : console(console_), writer(options, console_), dxb(options, writer) {}
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  Console& console;
  RunOptions options;
  TextSettings text;
  uint16_t statistics_shown = 0;

  // Reader: the current kadr, the read-ahead header and, behind them from
  // out_cursor on, the kadrs that handlers generate.
  KadrBuffer buffer;
  KadrReader reader;
  size_t out_cursor = 0;
  uint16_t emit_depth = 0;
  uint16_t skip_next_eopoly = 0;

  Window window;
  uint16_t window_scale = 1;
  uint16_t current_colour = 0;
  WarningCounts warnings;

  PlotWriter writer;
  DxbWriter dxb;
  ContourStore contours;
};

}  // namespace mox
