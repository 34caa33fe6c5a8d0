// pcb_database.h - the PCB database form of a finished plot (-F).
//
// The database is a fixed header (text lines, a parameter block, the layer
// table of colours 1 to 17, a zero block and an origin block with the
// window corner), a catalogue of blocks and the blocks themselves.  A block
// holds drawing kadrs of one colour, copied word for word in plot order;
// the colour is the layer code of the block's catalogue entry.  WINDOW and
// COLOR kadrs are never copied.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/console.h"
#include "platform/file_io.h"
#include "plot/window.h"

namespace mox {

// What became of the plot.
struct PcbResult {
  uint16_t blocks = 0;  // blocks in the database (at most 4000)
};

// Converts the finished plot into the database, written to `database` in
// file order.  The plot must be a regular file: it is read from its start
// twice, once to lay the blocks out and once to copy them, so memory stays
// at the catalogue however large the plot is.
//
// The origin block gets the corner (xmin, ymin) of `window` when given
// (the run's window as read from its input, before -R or -V changed the
// one written into the plot); otherwise that of the plot's last WINDOW
// kadr (0, 0 without one; a missing word counts as 0).
//
// On the console (error stream):
//   " *** Warning: Kadrs before the first COLOR kadr put on colour %u ***\n",
//     once, when drawing kadrs come before any COLOR kadr: they go to the
//     blocks of the plot's first colour (colour 1 in a plot without COLOR
//     kadrs);
//   "\n *** KADR TOO LONG (%x %x) ***: [pos %ld, len %llu] skipped\n" for
//     each kadr longer than a plot may hold, which is left out.
//
// A plot that needs more than 4000 blocks ends the run with
// "\n *** PCB catalogue buffer overflow ***\n" before anything is written:
// a database that leaves kadrs out would pass for the whole board.
// A failed write of `database` ends the run through the sink (Disk FULL);
// the caller closes the sink.  A failed read of the plot ends it with the
// plot's read error.
PcbResult write_pcb_database(InputFile& plot, ByteSink& database, Console& console,
                             std::optional<Window> window = std::nullopt);

}  // namespace mox
